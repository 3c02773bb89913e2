// ActionServer: the bundled action server on the packet protocol (main 9000
// sub 1003). Each packet carries one event record of the hall's user-action
// client, zero-run packed; the server unpacks it with the hall's own
// unpacking, accepts it only when it unpacks to exactly 1260 bytes and keeps
// it decoded (layout in src/net/class_game_action.h). It answers nothing.
//
// Tests see every packet first through a hook that may take it instead of the
// server (drop it, close the connection), as LoginServer's hook does.
//
// Thread safety: start/stop on one thread; the hook and the listeners run on
// the server's thread; the accessors may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "bundled_packet_server.h"

namespace devserver {

// One event record, decoded.
struct ActionEvent {
    ConnId conn = 0;
    std::string name, text, guid;
    int32_t user_id = 0, client_kind = 0, area = 0, channel = 0, app = 0, version = 0;
    int32_t screen_width = 0, screen_height = 0;
    int64_t gold = 0, bank_gold = 0;
    int32_t ingots = 0, charm = 0, pay_count = 0, experience = 0, noble = 0;
    uint32_t user_right = 0, master_right = 0, module = 0, module2 = 0, module_auth = 0, module_payment = 0;
    int32_t scene = 0, scene_param1 = 0, scene_param2 = 0;
    std::string json;
    std::vector<uint8_t> record;  // the 1260 unpacked bytes
};

struct ActionServerOptions {
    uint16_t port = 0;  // 0: an ephemeral port
    int keepalive_interval_ms = 10000;
    // The bounds; limits.log_limit also bounds the events kept.
    PacketServerLimits limits;
    // Called on the server thread for each accepted connection and each kept
    // event (set before start).
    std::function<void(ConnId)> on_accept;
    std::function<void(const ActionEvent&)> on_event;
};

class ActionServer;
// The action server's hook sees every packet first (any main command); true
// when it dealt with it.
using ActionHookFn = bool(ActionServer&, ConnId, int main, int sub, const std::vector<uint8_t>& body);

class ActionServer : public BundledPacketServer<ActionServer, ActionHookFn> {
public:
    static constexpr int kMain = 9000;
    static constexpr int kSubEvent = 1003;
    static constexpr size_t kRecordSize = 1260;
    static constexpr uint16_t kBundledPort = 9005;

    explicit ActionServer(ActionServerOptions options = {});
    ~ActionServer();
    ActionServer(const ActionServer&) = delete;
    ActionServer& operator=(const ActionServer&) = delete;

    bool start();

    // The newest events kept (about limits.log_limit), in arrival order;
    // packets refused (not 1260 bytes
    // when unpacked), with the reason of the last one.
    std::vector<ActionEvent> events() const;
    size_t refused() const;
    std::string last_refusal() const;
    bool wait_events(size_t count, int timeout_ms) const;

    // Unpacks and decodes one packed record. False with a reason when it does
    // not unpack to exactly kRecordSize bytes.
    static bool decode(const std::vector<uint8_t>& packed, ActionEvent& out, std::string& error);

private:
    void on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body);

    ActionServerOptions options_;
    mutable std::mutex mu_;
    std::vector<ActionEvent> events_;
    size_t refused_ = 0;
    std::string last_refusal_;
};

}  // namespace devserver
