#include "bundled_packet_server.h"

namespace devserver {

bool listen_on(PacketServer& peer, uint16_t port, int keepalive_interval_ms, std::string& error) {
    peer.set_keepalive_interval_ms(keepalive_interval_ms);
    if (!peer.start(port)) {
        error = "port " + std::to_string(port) + " cannot be bound";
        return false;
    }
    return true;
}

}  // namespace devserver
