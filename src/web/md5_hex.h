// MD5 of bytes as they stream past, in the digest text the hall compares
// (32 lower-case hexadecimal digits, as class_tools::file_md5 gives it).
//
// Thread safety: one object per thread.
#pragma once

#include <cstddef>
#include <string>

#include "core/CMD5.h"

class md5_hex {
public:
    md5_hex() { context_.MD5Init(); }
    void add(const void* data, size_t size) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        while (size > 0) {
            const unsigned int n = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
            context_.MD5Update(const_cast<unsigned char*>(p), n);
            p += n;
            size -= n;
        }
    }
    // The digest; the object starts over afterwards.
    std::string finish() {
        unsigned char digest[16];
        context_.MD5Final(digest);
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned char b : digest) {
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return out;
    }

private:
    CMD5 context_;
};
