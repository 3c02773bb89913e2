// Digests of test bytes, worked out apart from the hall's own code.
#pragma once

#include <openssl/evp.h>

#include <string>

namespace testkit {

// MD5 of all the bytes, as 32 lower-case hex digits.
inline std::string md5_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += "0123456789abcdef"[digest[i] >> 4];
        out += "0123456789abcdef"[digest[i] & 15];
    }
    return out;
}

}  // namespace testkit
