// The cipher of the TCP packet (layout in net/packet_format.h).
//
// Enciphering runs over bytes 4..len-1 of a packet (command words and body)
// in two passes that both run over the whole connection:
//   1. byte map: plain p -> send_table[(p + offset) mod 256], the offset then
//      advances by the offset step; the check byte is the negated sum of the
//      plain bytes;
//   2. word chain over the mapped bytes as little-endian uint32 words: c =
//      key XOR w, key = step(c); a short last word is completed with zero
//      bytes that are not sent.
// Deciphering undoes both in reverse order; a short last word is completed
// with the current key's bytes at the missing positions, which rebuilds the
// enciphered word the sender fed into its key step. Because the state runs on
// across packets, each side must encipher every packet it sends and decipher
// every packet in the order received.
//
// One object holds the state of one direction pair of one connection. The
// client role inserts the initial key in clear into its first packet; the
// server role takes it from the client's first packet. The fixed values live
// in net/packet_cipher_values.h.
//
// Thread safety: an object belongs to one thread at a time.
#pragma once

#include <cstdint>

namespace net {

enum class cipher_role { client, server };

class packet_cipher {
public:
    explicit packet_cipher(cipher_role role = cipher_role::client);

    // Offsets 0, both keys the default key, no packet sent or received.
    void reset();

    // Enciphers a packet of len bytes (len >= 8; header bytes 0..3 are
    // written here: size, check byte, kind byte) in place and returns the
    // length to send: len, or len + 4 for a client's first packet, which then
    // carries the key at offset 8. Returns 0, changing nothing, when len is
    // below 8 or the result would not fit in capacity or in 2048 bytes.
    unsigned int encrypt(uint8_t* packet, unsigned int len, unsigned int capacity);

    // Deciphers a whole received packet of len bytes in place. Returns its
    // plain length: len, or len - 4 for a client's first packet in the server
    // role (the key is removed, the body moves to offset 8 and the size field
    // is rewritten). Returns -1 when the check byte does not match or a first
    // packet is too short to hold its key; the state has then advanced and the
    // connection cannot continue.
    int decrypt(uint8_t* packet, int len);

    uint8_t map_send_byte(uint8_t plain);
    uint8_t map_recv_byte(uint8_t mapped);
    // ((half * multiplier + addend) mod 2^32) >> 16.
    static uint16_t map_rand(uint16_t half);
    // The key step of a whole word: both halves through map_rand, XOR the key mask.
    static uint32_t key_step(uint32_t word);

    int32_t packets_sent() const { return packets_sent_; }
    int32_t packets_received() const { return packets_received_; }
    cipher_role role() const { return role_; }

private:
    cipher_role role_;
    int32_t packets_sent_ = 0;
    int32_t packets_received_ = 0;
    uint8_t send_offset_ = 0;
    uint8_t recv_offset_ = 0;
    uint32_t send_key_ = 0;
    uint32_t recv_key_ = 0;
};

}  // namespace net
