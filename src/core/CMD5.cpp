// MD5 message digest (RFC 1321), and the digest entry points of class_tools.
#include "core/CMD5.h"

#include "core/class_tools.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned int kInitA = 0x67452301u;
constexpr unsigned int kInitB = 0xefcdab89u;
constexpr unsigned int kInitC = 0x98badcfeu;
constexpr unsigned int kInitD = 0x10325476u;

// MD5 works on 64-byte blocks. The last block keeps 56 bytes for the message tail and padding and
// 8 for the bit count.
constexpr unsigned int kBlockSize = 64;
constexpr unsigned int kLengthOffset = 56;  // where the bit count starts in the last block
// A multiple of the block size, so while full chunks arrive, nothing stays buffered between reads.
constexpr unsigned int kFileChunk = 1024;

// n must lie in 1 to 31, since a shift by 32 is undefined. The steps below use 4 to 23.
inline unsigned int rotl(unsigned int x, unsigned int n) { return (x << n) | (x >> (32 - n)); }

// The four rounds' steps, a = b + ((a + f(b,c,d) + x + t) <<< s), written so
// that the parts that do not wait for b (the word, the constant and, in the
// second round, c & ~d) are added first: b is the result of the step just
// before, so only the last operations sit on the chain from step to step.
// F(b,c,d) = (b & c) | (~b & d) = d ^ (b & (c ^ d))
// G(b,c,d) = (b & d) | (c & ~d) = (c & ~d) + (b & d), the two never share a bit
// H(b,c,d) = b ^ c ^ d
// I(b,c,d) = c ^ (b | ~d)
#define MD5_F(a, b, c, d, x, s, t)        \
    (a) += (x) + (t);                      \
    (a) += (d) ^ ((b) & ((c) ^ (d)));      \
    (a) = rotl((a), (s)) + (b)
#define MD5_G(a, b, c, d, x, s, t)        \
    (a) += (x) + (t) + ((c) & ~(d));       \
    (a) += (b) & (d);                      \
    (a) = rotl((a), (s)) + (b)
#define MD5_H(a, b, c, d, x, s, t)        \
    (a) += (x) + (t);                      \
    (a) += (b) ^ ((c) ^ (d));              \
    (a) = rotl((a), (s)) + (b)
#define MD5_I(a, b, c, d, x, s, t)        \
    (a) += (x) + (t);                      \
    (a) += (c) ^ ((b) | ~(d));             \
    (a) = rotl((a), (s)) + (b)

// Little-endian 32-bit word at p.
inline unsigned int load_le32(const unsigned char* p) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    unsigned int word;
    // Copying instead of casting the pointer keeps this valid for unaligned input, because
    // MD5Update passes addresses inside the caller's data.
    std::memcpy(&word, p, sizeof word);
    return word;
#else
    // Each byte is widened to unsigned before its shift; otherwise a byte of 0x80 or more shifted
    // by 24 would overflow a signed int.
    return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
           (static_cast<unsigned int>(p[2]) << 16) | (static_cast<unsigned int>(p[3]) << 24);
#endif
}

// Writes the high half of each byte first, so 0x0a becomes "0a" and leading zeros are kept. out
// needs 33 bytes, the last for the NUL.
void digest_to_hex(const unsigned char digest[16], char* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    out[32] = '\0';
}

}  // namespace

void CMD5::MD5Init() {
    state[0] = kInitA;
    state[1] = kInitB;
    state[2] = kInitC;
    state[3] = kInitD;
    count[0] = count[1] = 0;
    MD5_memset(buffer, 0, sizeof buffer);
    MD5_memset(padding, 0, sizeof padding);
    // The padding begins with a single 1 bit, which is 0x80 as a byte, followed by zeros.
    padding[0] = 0x80;
}

// Takes a message in pieces of any size. It fills the buffered block first, then hashes whole
// blocks straight from input and keeps the tail. With 10 bytes buffered and 150 arriving, 54
// complete the buffer, one block is read from offset 54, and the 32 bytes from offset 118 are
// stored.
void CMD5::MD5Update(unsigned char* input, unsigned int length) {
    unsigned int index = (count[0] >> 3) & 0x3F;  // bytes already buffered
    const unsigned int bits_low = length << 3;
    count[0] += bits_low;
    // Unsigned addition wraps, so a sum smaller than what was added means a carry into the high
    // word.
    if (count[0] < bits_low) ++count[1];
    // These are the three top bits that the shift by 3 pushed out of bits_low.
    count[1] += length >> 29;

    // Free room in the buffer, from 1 to 64 bytes, as a full block is hashed at once and never
    // left waiting.
    const unsigned int part = kBlockSize - index;
    unsigned int i = 0;
    if (length >= part) {
        MD5_memcpy(&buffer[index], input, part);
        MD5Transform(state, buffer);
        // The condition holds while at least 64 bytes remain from i on.
        for (i = part; i + kBlockSize - 1 < length; i += kBlockSize) MD5Transform(state, &input[i]);
        index = 0;
    }
    // With no whole block completed, i is 0 and the input is appended at index. Otherwise the tail
    // goes to the start, over bytes already hashed.
    MD5_memcpy(&buffer[index], &input[i], length - i);
}

void CMD5::MD5Final(unsigned char* digest) {
    unsigned char bits[8];
    // The bit count must be saved before padding, because the MD5Update calls below add to count
    // as well.
    Encode(bits, count, 8);
    const unsigned int index = (count[0] >> 3) & 0x3F;
    // Pads to 56 bytes modulo 64, always by at least one byte. With 3 bytes buffered, pad is 53;
    // with 60 there is no room left for the count, so pad is 60 and an extra block is used. The
    // largest value is 64, at index 56, which is just the size of padding.
    const unsigned int pad = index < kLengthOffset ? kLengthOffset - index : kBlockSize + kLengthOffset - index;
    MD5Update(padding, pad);
    // These 8 bytes complete the block, so MD5Update runs the last transform here and state is
    // final when it is encoded.
    MD5Update(bits, 8);
    Encode(digest, state, 16);
    MD5Init();
}

// Mixes one 64-byte block into the four words of st. It keeps no other state, so blocks must come
// in message order.
void CMD5::MD5Transform(unsigned int* st, unsigned char* block) {
    unsigned int a = st[0], b = st[1], c = st[2], d = st[3];
    unsigned int x[16];
    for (unsigned int i = 0; i < 16; ++i) x[i] = load_le32(block + 4 * i);

    // Each step changes only its first argument, so the roles of a, b, c and d move round by one
    // place per line. The macros expand to several statements and must not be the body of an
    // unbraced if or loop.
    MD5_F(a, b, c, d, x[0], 7, 0xd76aa478u);
    MD5_F(d, a, b, c, x[1], 12, 0xe8c7b756u);
    MD5_F(c, d, a, b, x[2], 17, 0x242070dbu);
    MD5_F(b, c, d, a, x[3], 22, 0xc1bdceeeu);
    MD5_F(a, b, c, d, x[4], 7, 0xf57c0fafu);
    MD5_F(d, a, b, c, x[5], 12, 0x4787c62au);
    MD5_F(c, d, a, b, x[6], 17, 0xa8304613u);
    MD5_F(b, c, d, a, x[7], 22, 0xfd469501u);
    MD5_F(a, b, c, d, x[8], 7, 0x698098d8u);
    MD5_F(d, a, b, c, x[9], 12, 0x8b44f7afu);
    MD5_F(c, d, a, b, x[10], 17, 0xffff5bb1u);
    MD5_F(b, c, d, a, x[11], 22, 0x895cd7beu);
    MD5_F(a, b, c, d, x[12], 7, 0x6b901122u);
    MD5_F(d, a, b, c, x[13], 12, 0xfd987193u);
    MD5_F(c, d, a, b, x[14], 17, 0xa679438eu);
    MD5_F(b, c, d, a, x[15], 22, 0x49b40821u);

    // From here the words are taken in another order in each round: the index grows by 5 from 1 in
    // this round, by 3 from 5 in the next and by 7 from 0 in the last, modulo 16.
    MD5_G(a, b, c, d, x[1], 5, 0xf61e2562u);
    MD5_G(d, a, b, c, x[6], 9, 0xc040b340u);
    MD5_G(c, d, a, b, x[11], 14, 0x265e5a51u);
    MD5_G(b, c, d, a, x[0], 20, 0xe9b6c7aau);
    MD5_G(a, b, c, d, x[5], 5, 0xd62f105du);
    MD5_G(d, a, b, c, x[10], 9, 0x02441453u);
    MD5_G(c, d, a, b, x[15], 14, 0xd8a1e681u);
    MD5_G(b, c, d, a, x[4], 20, 0xe7d3fbc8u);
    MD5_G(a, b, c, d, x[9], 5, 0x21e1cde6u);
    MD5_G(d, a, b, c, x[14], 9, 0xc33707d6u);
    MD5_G(c, d, a, b, x[3], 14, 0xf4d50d87u);
    MD5_G(b, c, d, a, x[8], 20, 0x455a14edu);
    MD5_G(a, b, c, d, x[13], 5, 0xa9e3e905u);
    MD5_G(d, a, b, c, x[2], 9, 0xfcefa3f8u);
    MD5_G(c, d, a, b, x[7], 14, 0x676f02d9u);
    MD5_G(b, c, d, a, x[12], 20, 0x8d2a4c8au);

    MD5_H(a, b, c, d, x[5], 4, 0xfffa3942u);
    MD5_H(d, a, b, c, x[8], 11, 0x8771f681u);
    MD5_H(c, d, a, b, x[11], 16, 0x6d9d6122u);
    MD5_H(b, c, d, a, x[14], 23, 0xfde5380cu);
    MD5_H(a, b, c, d, x[1], 4, 0xa4beea44u);
    MD5_H(d, a, b, c, x[4], 11, 0x4bdecfa9u);
    MD5_H(c, d, a, b, x[7], 16, 0xf6bb4b60u);
    MD5_H(b, c, d, a, x[10], 23, 0xbebfbc70u);
    MD5_H(a, b, c, d, x[13], 4, 0x289b7ec6u);
    MD5_H(d, a, b, c, x[0], 11, 0xeaa127fau);
    MD5_H(c, d, a, b, x[3], 16, 0xd4ef3085u);
    MD5_H(b, c, d, a, x[6], 23, 0x04881d05u);
    MD5_H(a, b, c, d, x[9], 4, 0xd9d4d039u);
    MD5_H(d, a, b, c, x[12], 11, 0xe6db99e5u);
    MD5_H(c, d, a, b, x[15], 16, 0x1fa27cf8u);
    MD5_H(b, c, d, a, x[2], 23, 0xc4ac5665u);

    MD5_I(a, b, c, d, x[0], 6, 0xf4292244u);
    MD5_I(d, a, b, c, x[7], 10, 0x432aff97u);
    MD5_I(c, d, a, b, x[14], 15, 0xab9423a7u);
    MD5_I(b, c, d, a, x[5], 21, 0xfc93a039u);
    MD5_I(a, b, c, d, x[12], 6, 0x655b59c3u);
    MD5_I(d, a, b, c, x[3], 10, 0x8f0ccc92u);
    MD5_I(c, d, a, b, x[10], 15, 0xffeff47du);
    MD5_I(b, c, d, a, x[1], 21, 0x85845dd1u);
    MD5_I(a, b, c, d, x[8], 6, 0x6fa87e4fu);
    MD5_I(d, a, b, c, x[15], 10, 0xfe2ce6e0u);
    MD5_I(c, d, a, b, x[6], 15, 0xa3014314u);
    MD5_I(b, c, d, a, x[13], 21, 0x4e0811a1u);
    MD5_I(a, b, c, d, x[4], 6, 0xf7537e82u);
    MD5_I(d, a, b, c, x[11], 10, 0xbd3af235u);
    MD5_I(c, d, a, b, x[2], 15, 0x2ad7d2bbu);
    MD5_I(b, c, d, a, x[9], 21, 0xeb86d391u);

    // Adding to the old words, instead of replacing them, chains this block to all blocks before
    // it.
    st[0] += a;
    st[1] += b;
    st[2] += c;
    st[3] += d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

// Lowest byte first on any machine: a count of 24 bits gives the byte 0x18 and then zeros.
// MD5Final uses it for both the bit count and the digest.
void CMD5::Encode(unsigned char* out, unsigned int* in, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        out[j] = static_cast<unsigned char>(in[i] & 0xFF);
        out[j + 1] = static_cast<unsigned char>((in[i] >> 8) & 0xFF);
        out[j + 2] = static_cast<unsigned char>((in[i] >> 16) & 0xFF);
        out[j + 3] = static_cast<unsigned char>((in[i] >> 24) & 0xFF);
    }
}

// The reverse of Encode: four bytes make one word, the first byte being the lowest.
void CMD5::Decode(unsigned int* out, unsigned char* in, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; ++i, j += 4) {
        out[i] = static_cast<unsigned int>(in[j]) | (static_cast<unsigned int>(in[j + 1]) << 8) |
                 (static_cast<unsigned int>(in[j + 2]) << 16) | (static_cast<unsigned int>(in[j + 3]) << 24);
    }
}

// A zero length skips the library call, so the pointer is not used at all then. MD5_memcpy does
// the same, which matters when MD5Update has no tail left.
void CMD5::MD5_memset(unsigned char* out, int value, unsigned int length) {
    if (length > 0) std::memset(out, value, length);
}

void CMD5::MD5_memcpy(unsigned char* out, unsigned char* in, unsigned int length) {
    if (length > 0) std::memcpy(out, in, length);
}

void CMD5Encrypt::EncryptData(char* text, char* out) {
    CMD5 context;
    context.MD5Init();
    // The length comes from strlen, so hashing ends at the first NUL.
    context.MD5Update(reinterpret_cast<unsigned char*>(text), static_cast<unsigned int>(std::strlen(text)));
    unsigned char digest[16];
    context.MD5Final(digest);
    digest_to_hex(digest, out);
}

// The by-value copy provides the writable buffer that EncryptData asks for. For an empty text
// &text[0] is the terminating NUL, which gives the digest of an empty message.
std::string class_tools::md5(std::string text) {
    char out[33];
    CMD5Encrypt::EncryptData(&text[0], out);
    return out;
}

// Reads the file in fixed chunks straight from the file system. A read error
// gives "null" like a file that cannot be opened: the digest of a partly read
// file would look valid to a caller that compares digests.
std::string class_tools::file_md5(std::string path) {
    // Four letters can't equal a digest of 32 digits, so callers can tell the two apart.
    static const char kNoDigest[] = "null";
    // Works on the function's own copy; the caller's path keeps its backslashes.
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return kNoDigest;
    CMD5 context;
    context.MD5Init();
    unsigned char chunk[kFileChunk];
    size_t got;
    // fread returns 0 both at the end and on an error, so the loop alone can't tell them apart. An
    // empty file skips the loop and still gets a real digest.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        context.MD5Update(chunk, static_cast<unsigned int>(got));
    }
    // Has to be read before fclose, after which the stream may not be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return kNoDigest;
    unsigned char digest[16];
    context.MD5Final(digest);
    char out[33];
    digest_to_hex(digest, out);
    return out;
}
