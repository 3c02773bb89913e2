// The launch assets: 18 small files compiled into the hall (the launch
// scene's pictures, splash armature, atlas and sound; the message box's
// pictures and caption fonts), so that the launch and its message boxes can
// show themselves before any package is installed or when the common
// resource package is damaged.
//
// cppimages() writes every asset that is missing into the install folder of
// the common resource package, in table order; a file already there (put by
// an install or an update) is never overwritten. A file is written under a
// temporary name in its folder and renamed into place, so a failed write
// leaves no half-written asset behind (the partial file is deleted).
//
// Thread safety: main thread only.
#pragma once

#include <string>

struct struct_launch_asset {
    const char* name;  // relative to the common resource package's folder
    const unsigned char* data;
    int length;
};

// The compiled-in table (generated at build time).
const struct_launch_asset* launch_asset_table(int& count);

// Writes one asset unless path names an existing file. 1 when it was
// written, 0 otherwise (existing, or the folder or file could not be made).
int cppimage(std::string path, unsigned char* data, int length);

// Writes the missing assets of the table; always 0.
int cppimages();
