// The receive path of the packet layer on arbitrary byte streams, cut into
// arbitrary chunks: framing, deciphering and the handing over of bodies must
// never read or write outside their buffers, whatever arrives.
//
// Input: byte 0 chooses the mode, bytes 1..2 seed the chunk sizes, the rest
// is the stream.
//   bit 0 of the mode: the receiving end is a server (else a client);
//   bit 1: the stream is a list of plain records that the harness enciphers
//          first, so that valid packets reach the handler:
//          offset size field
//          0      2    main command
//          2      2    sub command
//          4      2    body length (taken mod 2041, cut to what is left)
//          6      n    body
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/wire_cursor.h"
#include "net/packet_cipher.h"
#include "net/packet_format.h"
#include "net/packet_receiver.h"

namespace {

std::vector<uint8_t> seal_records(const uint8_t* data, size_t size, net::cipher_role sender) {
    net::packet_cipher cipher(sender);
    std::vector<uint8_t> stream;
    net::wire_reader in(data, size);
    uint8_t packet[net::kPacketMaxSize + 8];
    while (in.remaining() >= 6) {
        uint16_t main_cmd = 0, sub_cmd = 0, len = 0;
        in.u16(main_cmd);
        in.u16(sub_cmd);
        in.u16(len);
        size_t body = len % (net::kPacketMaxBody + 1);
        if (cipher.packets_sent() == 0 && sender == net::cipher_role::client && body > 2036) body = 2036;
        if (body > in.remaining()) body = in.remaining();
        std::memset(packet, 0, sizeof packet);
        net::write_commands(packet, main_cmd, sub_cmd);
        in.bytes(packet + net::kPacketHeaderSize, body);
        unsigned int n = cipher.encrypt(packet, static_cast<unsigned int>(body + net::kPacketHeaderSize), sizeof packet);
        stream.insert(stream.end(), packet, packet + n);
    }
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    uint32_t seed = static_cast<uint32_t>(data[1] | (data[2] << 8)) | 1u;
    const net::cipher_role receiver_role = (mode & 1) ? net::cipher_role::server : net::cipher_role::client;
    std::vector<uint8_t> stream;
    if (mode & 2) {
        const net::cipher_role sender = (mode & 1) ? net::cipher_role::client : net::cipher_role::server;
        stream = seal_records(data + 3, size - 3, sender);
    } else {
        stream.assign(data + 3, data + size);
    }

    net::packet_cipher cipher(receiver_role);
    net::packet_receiver receiver(cipher);
    size_t at = 0;
    unsigned sink = 0;
    while (at < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        // Mostly small chunks, now and then a whole receive-thread chunk.
        size_t chunk = (seed >> 16) % 64 == 0 ? 8192 : 1 + (seed >> 16) % 600;
        if (chunk > stream.size() - at) chunk = stream.size() - at;
        auto result = receiver.feed(stream.data() + at, static_cast<int>(chunk),
                                    [&](int main_cmd, int sub_cmd, uint8_t* body, int body_size) {
                                        // Touch every byte handed over.
                                        for (int i = 0; i < body_size; ++i) sink += body[i];
                                        sink += static_cast<unsigned>(main_cmd + sub_cmd);
                                        return true;
                                    });
        at += chunk;
        if (result != net::packet_receiver::result::ok) break;  // the connection would close here
    }
    volatile unsigned keep = sink;
    (void)keep;
    return 0;
}
