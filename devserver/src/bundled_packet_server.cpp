/*
 * Applies a server's limits, starts its listener and builds the body of a refusal. The limits
 * reach the peer before it starts, so they hold from the first connection on.
 */
#include "bundled_packet_server.h"

#include <cstring>

#include "config_zips.h"

namespace devserver {

PacketServerLimits PacketServerLimits::none() {
    PacketServerLimits limits;
    limits.idle_timeout_ms = 0;
    limits.max_connections = 0;
    limits.evict_idle_after_ms = -1;
    // 0 also keeps every entry of the servers' own record lists, since keep_newest trims only with
    // a positive limit.
    limits.log_limit = 0;
    limits.max_queued_bytes = 0;
    // packet_burst keeps its default, as a rate of 0 already lifts the limit.
    limits.packets_per_second = 0;
    return limits;
}

bool listen_on(PacketServer& peer, uint16_t port, int keepalive_interval_ms, const PacketServerLimits& limits,
               std::string& error) {
    peer.set_keepalive_interval_ms(keepalive_interval_ms);
    peer.set_idle_timeout_ms(limits.idle_timeout_ms);
    peer.set_max_connections(limits.max_connections);
    peer.set_evict_idle_after_ms(limits.evict_idle_after_ms);
    peer.set_log_limit(limits.log_limit);
    peer.set_max_queued_bytes(limits.max_queued_bytes);
    peer.set_packet_rate(limits.packets_per_second, limits.packet_burst);
    if (!peer.start(port)) {
        error = "port " + std::to_string(port) + " cannot be bound";
        return false;
    }
    return true;
}

// Code 2 becomes the bytes 2, 0, 0, 0. The extra zero-filled byte at the end is the text's
// terminator, so an empty text gives a body of 5 bytes.
std::vector<uint8_t> refusal_body(int32_t code, const std::string& utf8) {
    std::string gbk;
    utf8_to_gbk(utf8, gbk);
    std::vector<uint8_t> body(4 + gbk.size() + 1, 0);
    for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
    std::memcpy(body.data() + 4, gbk.data(), gbk.size());
    return body;
}

}  // namespace devserver
