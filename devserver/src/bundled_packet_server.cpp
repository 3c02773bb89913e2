#include "bundled_packet_server.h"

#include <cstring>

#include "config_zips.h"

namespace devserver {

bool listen_on(PacketServer& peer, uint16_t port, int keepalive_interval_ms, std::string& error) {
    peer.set_keepalive_interval_ms(keepalive_interval_ms);
    if (!peer.start(port)) {
        error = "port " + std::to_string(port) + " cannot be bound";
        return false;
    }
    return true;
}

std::vector<uint8_t> refusal_body(int32_t code, const std::string& utf8) {
    std::string gbk;
    utf8_to_gbk(utf8, gbk);
    std::vector<uint8_t> body(4 + gbk.size() + 1, 0);
    for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
    std::memcpy(body.data() + 4, gbk.data(), gbk.size());
    return body;
}

}  // namespace devserver
