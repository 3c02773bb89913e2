// The TCP packet of every server connection, shared by the client's packet
// layer (class_game_socket) and the server side in devserver/.
//
// Packet on the wire, all numbers little-endian:
//
//   offset  size      field
//   0       2         size: the whole packet in bytes, header included, 8..2048
//   2       1         check byte: check + sum of the plain bytes 4..size-1 = 0 (mod 256)
//   3       1         kind byte, always 'D' (0x44)
//   4       2         main command  (enciphered, see packet_cipher)
//   6       2         sub command   (enciphered)
//   8       size - 8  body          (enciphered)
//
// Bytes 0..3 travel in clear. The first packet a client sends on a connection
// carries the initial key of the cipher's word chain in clear as a uint32 at
// offset 8; its body then starts at offset 12 and the size counts the four key
// bytes. No other packet, and no packet of a server, carries a key.
//
// Keep-alive: the server sends main 0 sub 1; the client echoes it with the
// same body. The client's address report is main 0 sub 2 with a 4-byte body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/wire_cursor.h"

namespace net {

inline constexpr int kPacketHeaderSize = 8;
inline constexpr int kPacketMaxSize = 2048;
inline constexpr uint8_t kPacketKind = 0x44;  // 'D'
inline constexpr int kPacketKeySize = 4;
// Largest body of an ordinary packet and of a client's first packet (which
// also carries the key), so that no packet exceeds kPacketMaxSize.
inline constexpr int kPacketMaxBody = kPacketMaxSize - kPacketHeaderSize;
inline constexpr int kPacketMaxFirstBody = kPacketMaxBody - kPacketKeySize;

// Main command 0 belongs to the packet layer itself.
inline constexpr int kMainPacketLayer = 0;
inline constexpr int kSubKeepAlive = 1;
inline constexpr int kSubAddressReport = 2;

enum class frame_status {
    need_more,  // fewer than 8 bytes, or a valid header whose packet is not complete
    bad,        // size below 8 or above 2048, or a kind byte other than 'D'
    ready,      // a whole packet of `size` bytes is at the front
};

// Looks at the front of a receive buffer of `avail` bytes. Nothing beyond
// `avail` is read.
inline frame_status check_frame(const uint8_t* data, size_t avail, int& size) {
    wire_reader in(data, avail);
    uint16_t wire_size = 0;
    uint8_t check = 0;
    uint8_t kind = 0;
    if (avail < static_cast<size_t>(kPacketHeaderSize) || !in.u16(wire_size) || !in.u8(check) ||
        !in.u8(kind)) {
        return frame_status::need_more;
    }
    if (wire_size < kPacketHeaderSize || wire_size > kPacketMaxSize || kind != kPacketKind) {
        return frame_status::bad;
    }
    size = wire_size;
    return avail >= wire_size ? frame_status::ready : frame_status::need_more;
}

// The command words of a plain (deciphered) packet.
inline void read_commands(const uint8_t* packet, int& main_cmd, int& sub_cmd) {
    main_cmd = packet[4] | (packet[5] << 8);
    sub_cmd = packet[6] | (packet[7] << 8);
}

inline void write_commands(uint8_t* packet, int main_cmd, int sub_cmd) {
    packet[4] = static_cast<uint8_t>(main_cmd);
    packet[5] = static_cast<uint8_t>(main_cmd >> 8);
    packet[6] = static_cast<uint8_t>(sub_cmd);
    packet[7] = static_cast<uint8_t>(sub_cmd >> 8);
}

}  // namespace net
