// Reading package manifests ("list.xml") and checking the names they give.
//
// A manifest is outside input: its root element carries "version"; below it
// "dir" elements (attribute "name") hold further elements and "file" elements
// carry "name", "md5", "src_md5" and "size", found by exact name in any
// order. Names become paths below a package's download and install folders,
// so every name is put in one form and checked before use: see
// manifest_clean_name.
//
// Thread safety: no shared state; any thread.
#pragma once

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Elements nest at most this deep (the root is level 1). The XML parser and
// every walk of a manifest recurse once per level, so a deeper document is
// refused as not well-formed before it is parsed; real packages nest a few
// folders deep.
constexpr int kMaxManifestDepth = 64;

// A parsed manifest. Parsing never throws: a text that is not well-formed
// XML, or nested deeper than kMaxManifestDepth, leaves root() null. Bytes
// before the first "<" (a byte-order mark, for example) are skipped.
class package_manifest {
public:
    bool parse(const std::string& bytes);
    // Reads a file of the file system whole and parses it; false when it
    // cannot be read or is not well-formed.
    bool parse_file(const std::string& path);
    rapidxml::xml_node<char>* root() const { return root_; }

private:
    std::vector<char> buffer_;
    std::unique_ptr<rapidxml::xml_document<char>> doc_;
    rapidxml::xml_node<char>* root_ = nullptr;
};

// True when no element of the XML text (NUL-terminated) lies deeper than
// max_depth levels, counted the way the parser reads the text: comments,
// CDATA sections, processing instructions and declarations hold no
// elements, quoted attribute values hold no markup, "/>" closes at once.
// Never recurses.
bool xml_depth_within(const char* text, int max_depth);

// The value of an attribute found by exact name, or null.
const char* manifest_attribute(const rapidxml::xml_node<char>* node, const char* name);
// True for an element named exactly `name`.
bool manifest_element_is(const rapidxml::xml_node<char>* node, const char* name);

// True when every "file" below node has its four attributes and every "dir"
// its "name", at every depth.
bool manifest_is_complete(const rapidxml::xml_node<char>* node);

// The one form of a name that the update, the unpacking and the sweep of
// unlisted files all compare: every "\\" becomes "/", and empty and "."
// levels are dropped ("sub/", "a//b" and "./a\\b" are "sub", "a/b" and
// "a/b"). False, with `out` untouched, for a name that is empty in that
// form, absolute, holds ".." or a NUL, or, for a file, names a folder too
// (a "dir" may hold inner "/" separators).
bool manifest_clean_name(const std::string& name, bool is_file, std::string& out);

// True when no existing level of base + relative below base is a symbolic
// link, so that writing or deleting there stays inside base.
bool path_stays_inside(const std::string& base, const std::string& relative);

// "size": a positive decimal number, else 0.
int manifest_size(const char* text);
// The most bytes a file's download may bring, from its manifest "size": the
// size tells the progress, and a stored manifest may understate it, so the
// bound leaves room, the larger of twice the size and the size plus
// kManifestSizeSlack; never more than cap. 0 (no usable size) gives 0, the
// download service's own bound.
constexpr uint32_t kManifestSizeSlack = 1u << 20;
uint32_t manifest_size_bound(int size, uint32_t cap);
// "version": the leading decimal digits (an optional sign first), 0 when
// there are none.
int manifest_version(const char* text);
// An archive name without its last four characters (the ".zip"); a name
// shorter than four characters is kept whole.
std::string manifest_unpacked_name(const std::string& name);
