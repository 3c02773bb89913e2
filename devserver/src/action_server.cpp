/*
 * Receives packed event records, decodes them and keeps the newest for later inspection. A packet
 * goes through on_packet, where the hook may take it, then through decode, and ends either in the
 * event list or in the refusal count. The server's thread writes both while other threads read
 * them through the accessors, so mu_ guards them. The handlers are set in the constructor, before
 * start can let a packet in.
 */
#include "action_server.h"

#include <cstring>

#include "core/class_tools.h"
#include "server_bytes.h"

namespace devserver {

namespace {


}  // namespace

ActionServer::ActionServer(ActionServerOptions options) : options_(std::move(options)) {
    peer_.set_packet_handler([this](PacketServer&, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        on_packet(conn, main, sub, body);
    });
    if (options_.on_accept) {
        peer_.set_accept_handler([this](PacketServer&, ConnId conn) { options_.on_accept(conn); });
    }
}

// Stops the peer here because it belongs to the base and so outlives the members of this class;
// its handler captures this and uses mu_ and events_, which must not be gone while packets still
// arrive.
ActionServer::~ActionServer() { stop(); }

bool ActionServer::start() { return listen(options_.port, options_.keepalive_interval_ms, options_.limits); }

std::vector<ActionEvent> ActionServer::events() const {
    std::lock_guard<std::mutex> lock(mu_);
    return events_;
}

size_t ActionServer::refused() const {
    std::lock_guard<std::mutex> lock(mu_);
    return refused_;
}

std::string ActionServer::last_refusal() const {
    std::lock_guard<std::mutex> lock(mu_);
    return last_refusal_;
}

bool ActionServer::wait_events(size_t count, int timeout_ms) const {
    // Counts the events kept now, not those ever received: with a log_limit of 1024 the list is
    // cut back to 1024 when the 2049th entry arrives, so a count above 2048 is never met.
    return peer_.wait_until([&] { return events().size() >= count; }, timeout_ms);
}

bool ActionServer::decode(const std::vector<uint8_t>& packed, ActionEvent& out, std::string& error) {
    if (packed.empty()) {
        error = "empty record";
        return false;
    }
    // One byte of room beyond the record tells a longer record from an exact one.
    std::vector<uint8_t> in(packed);
    std::vector<uint8_t> r(kRecordSize + 1, 0);
    const int n = class_tools::bytes_decode(in.data(), static_cast<int>(in.size()), r.data(), static_cast<int>(r.size()));
    if (n != static_cast<int>(kRecordSize)) {
        error = n == 0 ? "record does not unpack" : "record unpacks to " + std::to_string(n) + " bytes";
        return false;
    }
    r.resize(kRecordSize);
    ActionEvent e;
    e.name = fixed_text(r, 0, 33);
    e.text = fixed_text(r, 33, 33);
    e.guid = fixed_text(r, 66, 33);
    e.user_id = rd32(r, 99);
    e.client_kind = rd32(r, 103);
    e.area = rd32(r, 107);
    e.channel = rd32(r, 111);
    e.app = rd32(r, 115);
    e.version = rd32(r, 119);
    e.screen_width = rd32(r, 123);
    e.screen_height = rd32(r, 127);
    // Bytes 131 to 163 get no field of their own; they stay readable in e.record.
    e.gold = rd64(r, 164);
    e.bank_gold = rd64(r, 172);
    e.ingots = rd32(r, 180);
    e.charm = rd32(r, 184);
    e.pay_count = rd32(r, 188);
    e.experience = rd32(r, 192);
    e.noble = rd32(r, 196);
    e.user_right = static_cast<uint32_t>(rd32(r, 200));
    e.master_right = static_cast<uint32_t>(rd32(r, 204));
    e.module = static_cast<uint32_t>(rd32(r, 208));
    e.module2 = static_cast<uint32_t>(rd32(r, 212));
    e.module_auth = static_cast<uint32_t>(rd32(r, 216));
    e.module_payment = static_cast<uint32_t>(rd32(r, 220));
    e.scene = rd32(r, 224);
    e.scene_param1 = rd32(r, 228);
    e.scene_param2 = rd32(r, 232);
    // The last field ends the record exactly: 236 + 1024 = 1260.
    e.json = fixed_text(r, 236, 1024);
    e.record = std::move(r);
    out = std::move(e);
    return true;
}

void ActionServer::on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
    if (hooked(conn, main, sub, body)) return;
    if (main != kMain || sub != kSubEvent) return;
    ActionEvent event;
    std::string error;
    if (!decode(body, event, error)) {
        std::lock_guard<std::mutex> lock(mu_);
        ++refused_;
        last_refusal_ = error;
        return;
    }
    event.conn = conn;
    // Runs before the event is stored and without mu_, so the listener may call the accessors but
    // does not yet find this event in events().
    if (options_.on_event) options_.on_event(event);
    std::lock_guard<std::mutex> lock(mu_);
    keep_newest(events_, std::move(event), options_.limits.log_limit);
}

}  // namespace devserver
