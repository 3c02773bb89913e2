// MD5 (RFC 1321) context and the text digest entry point.
//
// CMD5 is a plain context: it is valid after MD5Init and is reset by
// MD5Final, so one context can hash several messages in a row. Each caller
// uses its own context; nothing is shared between contexts.
#pragma once

class CMD5 {
public:
    unsigned int state[4];      // chaining words A, B, C, D
    unsigned int count[2];      // bits hashed so far, low word first
    unsigned char buffer[64];   // bytes of the current, incomplete block
    unsigned char padding[64];  // 0x80 then 63 zero bytes, filled by MD5Init

    void MD5Init();
    void MD5Update(unsigned char* input, unsigned int length);
    // Writes 16 digest bytes and resets the context as MD5Init does.
    void MD5Final(unsigned char* digest);

    static void MD5Transform(unsigned int* state, unsigned char* block);
    // Little-endian words <-> bytes; length counts bytes, a multiple of 4.
    static void Encode(unsigned char* out, unsigned int* in, unsigned int length);
    static void Decode(unsigned int* out, unsigned char* in, unsigned int length);
    static void MD5_memset(unsigned char* out, int value, unsigned int length);
    static void MD5_memcpy(unsigned char* out, unsigned char* in, unsigned int length);
};

class CMD5Encrypt {
public:
    // Digest of the NUL-terminated text as 32 lower-case hexadecimal digits
    // and a NUL; out must hold at least 33 bytes.
    static void EncryptData(char* text, char* out);
};
