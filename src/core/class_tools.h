// class_tools: the hall's static utilities.
//
// Every operation is static; the class holds no instances. Its only state is
// the z-order counter of get_index, the last identifier of get_guid, the cached
// device identifier and start count, the result buffers of the GBK and UTF-8
// conversions and the pending results of the host application.
//
// Thread safety: main thread only, unless an operation says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class class_tools {
public:
    class_tools() = delete;

    // ---- Text and encoding utilities, MD5 digests, number and gold formats,
    // ---- zero-run packing (tools_text.cpp, tools_format.cpp, tools_pack.cpp)

    // ---- Start-up, storage locations, time, identifiers and counters
    // ---- (tools_lifecycle.cpp, tools_time.cpp)

    // ---- Files and folders (tools_files.cpp)
};
