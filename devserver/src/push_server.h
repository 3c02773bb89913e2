// PushServer: the bundled push server on the packet protocol (main 8000).
//
//   client                              server
//   1    registration (29 bytes)    ->  1001, then the sample broadcasts (102, GBK)
//   3    location (12 bytes)        ->  kept
//   2001 action report (136 bytes)  ->  kept
//   3001 red-packet request (72)    ->  1009 {red packet id = a, result 0, GBK text}
//
// Tests send any push to a connection with push(), and see every request
// first through a hook that may answer, delay, drop or close instead of the
// server (answer() gives the server's own reply at any time).
//
// Thread safety: start/stop on one thread; the hook runs on the server's
// thread; the accessors may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bundled_packet_server.h"
#include "net/class_game_push_commands.h"

namespace devserver {

struct PushRegistration {
    ConnId conn = 0;
    int32_t user_id = 0, user_right = 0, client_kind = 0, area = 0, channel = 0, app = 0, version = 0;
};

struct PushLocation {
    ConnId conn = 0;
    int32_t user_id = 0, param1 = 0, param2 = 0;
};

struct PushActionReport {
    ConnId conn = 0;
    uint32_t action = 0;
    int32_t user_id = 0, a = 0, b = 0, c = 0, d = 0;
    std::vector<uint8_t> bytes;  // the 136 bytes as received
};

// A red-packet request (sub 3001): the user, the three integers (the hall
// sends 0, 0 and the packet's id) and the 72 bytes as received.
struct PushRedpacketRequest {
    ConnId conn = 0;
    int32_t user_id = 0, a = 0, b = 0, c = 0;
    std::vector<uint8_t> bytes;
};

// A sample push sent after the broadcasts of each registration: its sub
// command, its int32 fields, then (when text is set) a GBK text. With
// end_in set, one more field follows the others: the wall-clock time in
// seconds plus end_in (a red packet's end).
struct PushSample {
    // The longest a sample may wait after the registration, in seconds.
    static constexpr int32_t kMaxAfterSeconds = 24 * 3600;

    int sub = 0;
    std::vector<int32_t> ints;
    bool has_text = false;
    std::string text;  // UTF-8
    bool has_end_in = false;
    int32_t end_in = 0;
    // Seconds after the registration it is sent (0: with the others).
    int32_t after = 0;
};

struct PushServerOptions {
    uint16_t port = 0;  // 0: an ephemeral port
    int keepalive_interval_ms = 10000;
    // The bounds; limits.log_limit also bounds each record list below.
    PacketServerLimits limits;
    // UTF-8 texts sent as GBK broadcasts (sub 102) after each registration.
    std::vector<std::string> broadcasts;
    // The text of the 1009 answer to a red-packet request (UTF-8).
    std::string redpacket_text = "恭喜您抢到红包";
    // Sample pushes after the broadcasts, in order.
    std::vector<PushSample> samples;
};

class PushServer : public BundledPacketServer<PushServer> {
public:
    static constexpr int kMain = push_commands::kMain;
    static constexpr uint16_t kBundledPort = 9004;

    explicit PushServer(PushServerOptions options = {});
    ~PushServer();
    PushServer(const PushServer&) = delete;
    PushServer& operator=(const PushServer&) = delete;

    bool start();
    // Also drops the samples still waiting for their time.
    void stop();
    void answer(ConnId conn, int sub, const std::vector<uint8_t>& body);

    // Sends a push (main 8000) to a connection.
    bool push(ConnId conn, int sub, const std::vector<uint8_t>& body = {});
    // A GBK text body (UTF-8 given), zero-terminated, behind fixed bytes.
    static std::vector<uint8_t> text_body(const std::string& utf8, std::vector<uint8_t> head = {});

    // The newest records received (about limits.log_limit of each).
    std::vector<PushRegistration> registrations() const;
    std::vector<PushLocation> locations() const;
    std::vector<PushActionReport> reports() const;
    std::vector<PushRedpacketRequest> redpacket_requests() const;

    // Reads {"broadcasts": ["...", ...]}. False with a reason when the file
    // cannot be read or has the wrong shape.
    static bool load_broadcasts(const std::string& path, std::vector<std::string>& out, std::string& error);
    // Reads the optional {"pushes": [{"sub": n, "ints": [...], "text": "...",
    // "end_in": s}, ...]} of the same file (no member: no samples). False
    // with a reason for a member of the wrong shape.
    static bool load_samples(const std::string& path, std::vector<PushSample>& out, std::string& error);
    // The body of a sample as it is sent now.
    static std::vector<uint8_t> sample_body(const PushSample& sample);
    // Options of the bundled server on port 9004 with <data>/push.json.
    static bool bundled_options(const std::string& data_folder, PushServerOptions& out, std::string& error);

private:
    // A sample waiting for its time.
    struct DueSample {
        std::chrono::steady_clock::time_point at;
        ConnId conn = 0;
        int sub = 0;
        std::vector<uint8_t> body;
    };

    void on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body);
    // The thread that sends the waiting samples when they are due.
    void run_timer();

    PushServerOptions options_;
    mutable std::mutex mu_;
    std::vector<PushRegistration> registrations_;
    std::vector<PushLocation> locations_;
    std::vector<PushActionReport> reports_;
    std::vector<PushRedpacketRequest> redpacket_requests_;
    std::vector<DueSample> due_;
    std::condition_variable due_changed_;
    bool stopping_ = false;
    std::thread timer_;
};

}  // namespace devserver
