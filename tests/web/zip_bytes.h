// Zip archives written byte by byte for the download and unpack tests: the
// little-endian fields, a raw deflate, and an archive of one entry whose
// headers tell the truth.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace testzip {

inline void put16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}
inline void put32(std::string& out, unsigned long v) {
    put16(out, static_cast<unsigned>(v & 0xffff));
    put16(out, static_cast<unsigned>((v >> 16) & 0xffff));
}

// Raw deflate (no header) of data at the given level.
inline std::string deflate_raw(const std::string& data, int level = Z_BEST_COMPRESSION) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip of one entry, stored or deflated: 30 + n bytes of local header, the
// data, 46 + n bytes of central entry, 22 bytes of end record. Stored with a
// one-letter name its size is exactly 100 + the data's size.
inline std::string one_entry_zip(const std::string& name, const std::string& data, bool deflated) {
    const unsigned long crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    const std::string body = deflated ? deflate_raw(data) : data;
    const unsigned method = deflated ? 8 : 0;
    std::string out;
    put32(out, 0x04034b50);
    put16(out, 20);    // version needed
    put16(out, 0);     // flags
    put16(out, method);
    put16(out, 0);     // time
    put16(out, 0x21);  // date 1980-01-01
    put32(out, crc);
    put32(out, body.size());
    put32(out, data.size());
    put16(out, static_cast<unsigned>(name.size()));
    put16(out, 0);
    out += name;
    out += body;
    const size_t central = out.size();
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    put16(out, 0);
    put16(out, method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    put32(out, body.size());
    put32(out, data.size());
    put16(out, static_cast<unsigned>(name.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, 0);  // local header at 0
    out += name;
    const size_t central_size = out.size() - central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    put32(out, central_size);
    put32(out, central);
    put16(out, 0);
    return out;
}

}  // namespace testzip
