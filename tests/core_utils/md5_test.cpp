// MD5 digests: the CMD5 context, the text form and the file form.
#include "core/CMD5.h"
#include "core/class_tools.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Gives the reference digest the other tests compare with. The length is passed along, so NUL
// bytes inside data are hashed like any other, and the result is spelled in lowercase hex to match
// the text form.
std::string openssl_md5(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half comes first, so the byte 0xd4 becomes "d4" and not "4d".
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 15];
    }
    return hex;
}

// The engine is seeded by the caller, so a size and seed give the same bytes on every run and a
// failure can be repeated. With allow_nul false a drawn 0 becomes 1, which lets the text form,
// ending at the first NUL, hash the full length.
std::string random_bytes(size_t size, unsigned seed, bool allow_nul) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) {
        int v = static_cast<int>(rng() % 256);
        if (!allow_nul && v == 0) v = 1;
        c = static_cast<char>(v);
    }
    return out;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the template has to be a writable array and
        // not a pointer to a literal.
        char templ[] = "/tmp/core_utils_md5_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        // The single quotes keep the path one shell argument, and -r takes the files the test
        // wrote along with the folder.
        const std::string command = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string write(const std::string& name, const std::string& data) {
        const std::string path = dir_ + "/" + name;
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before the path is handed to a reader. Binary mode keeps the bytes
        // as given.
        std::ofstream(path, std::ios::binary) << data;
        return path;
    }
    std::string dir_;
};

TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(class_tools::md5(c.text), c.digest) << c.text;
}

TEST(Md5, PaddingBoundariesAgreeWithOpenSsl) {
    // MD5 appends one 0x80 byte and an eight-byte length, then works in 64-byte blocks. So 55
    // bytes just fit one block (55 + 1 + 8 = 64) and 56 need a second; 119 and 120 are the same
    // edge one block later.
    for (size_t size : {1u, 54u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u, 1000u, 4096u}) {
        const std::string data = random_bytes(size, static_cast<unsigned>(size), false);
        EXPECT_EQ(class_tools::md5(data), openssl_md5(data)) << size;
    }
}

TEST(Md5, ContextHashesPiecewiseAndResetsAfterFinal) {
    // NULs are allowed here because MD5Update is told the length and does not look for an end.
    const std::string data = random_bytes(3000, 7, true);
    // Pieces that straddle block boundaries in different ways.
    CMD5 context;
    context.MD5Init();
    size_t pos = 0;
    // The pieces add up to 828 bytes: 1 + 63 fill a block exactly, 64 is a whole aligned block,
    // and 65 leaves one byte waiting for the next call. The remaining 2172 bytes go in as one last
    // piece, starting 60 bytes into a block.
    for (size_t piece : {0u, 1u, 63u, 64u, 65u, 7u, 128u, 500u}) {
        // MD5Update takes a non-const pointer, hence the cast away from const.
        context.MD5Update(reinterpret_cast<unsigned char*>(&const_cast<std::string&>(data)[pos]),
                          static_cast<unsigned int>(piece));
        pos += piece;
    }
    std::string rest = data.substr(pos);
    context.MD5Update(reinterpret_cast<unsigned char*>(&rest[0]), static_cast<unsigned int>(rest.size()));
    unsigned char digest[16];
    context.MD5Final(digest);
    std::string hex_digest;
    for (unsigned char b : digest) {
        char two[3];
        // The width of two keeps a leading zero, so 0x0a gives "0a"; without it the digest text
        // would come out short. The third byte of the buffer holds the NUL.
        std::snprintf(two, sizeof two, "%02x", b);
        hex_digest += two;
    }
    EXPECT_EQ(hex_digest, openssl_md5(data));

    // The same context, without MD5Init, hashes the next message.
    std::string abc = "abc";
    // This only gives the known digest of "abc" if MD5Final has put the context back to its
    // starting state; any leftover length or buffered byte would change the result.
    context.MD5Update(reinterpret_cast<unsigned char*>(&abc[0]), 3);
    context.MD5Final(digest);
    char hex[33];
    // Each pair's NUL is overwritten by the next pair, and the last one lands in hex[32], which is
    // why the buffer has 33 bytes.
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_STREQ(hex, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, TextStopsAtFirstNul) {
    // The explicit length 3 is needed: built from the bare literal, the string would already end
    // before the NUL and the test would prove nothing.
    EXPECT_EQ(class_tools::md5(std::string("a\0b", 3)), class_tools::md5("a"));
    char out[40];
    // The filler makes stray writes visible. The digest takes out[0] to out[31] and its NUL
    // out[32], so out[33] is the first byte that must stay 'x'.
    std::memset(out, 'x', sizeof out);
    char text[] = "abc";
    CMD5Encrypt::EncryptData(text, out);
    EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(out[33], 'x');  // nothing written behind the terminating NUL
}

TEST_F(TempDir, FileDigestAgreesWithTextDigest) {
    for (size_t size : {0u, 55u, 56u, 64u, 1023u, 1024u, 1025u, 5000u}) {
        // No NULs in the data, since the text form would stop at the first one while the file form
        // reads on, and the two digests would differ. Size 0 covers the empty file.
        const std::string data = random_bytes(size, static_cast<unsigned>(size) + 1, false);
        const std::string path = write("f" + std::to_string(size), data);
        EXPECT_EQ(class_tools::file_md5(path), class_tools::md5(data)) << size;
    }
    // Files hash every byte, NULs included.
    const std::string binary = random_bytes(3000, 3, true);
    // With NULs in the data the text form is no use as a reference, so the file digest is compared
    // with OpenSSL's.
    EXPECT_EQ(class_tools::file_md5(write("bin", binary)), openssl_md5(binary));
}

TEST_F(TempDir, BackslashesReadAsSlashes) {
    write("x.bin", "hello");
    // The literal holds one backslash. On a POSIX system that is an ordinary file name character,
    // so the file is found only if the path is converted before opening.
    std::string windows = dir_ + "\\x.bin";
    EXPECT_EQ(class_tools::file_md5(windows), class_tools::md5("hello"));
}

TEST_F(TempDir, UnreadableFilesGiveNull) {
    // The failure result is the four-letter text "null", which cannot be mistaken for a digest of
    // 32 hex digits.
    EXPECT_EQ(class_tools::file_md5(dir_ + "/missing"), "null");
    // A folder opens but every read fails: no digest of "the bytes read so far".
    EXPECT_EQ(class_tools::file_md5(dir_), "null");
}

}  // namespace
