/*
 * Answers the requests of the push protocol and sends sample pushes, either right after a
 * registration or later from a timer thread. A packet that passes the main check and the hook
 * reaches answer(), which checks its length, records it under mu_ and replies with the lock
 * released. start() runs the timer thread when a sample has a delay, and stop() joins it before it
 * stops the base server. mu_ guards the record lists, the waiting samples and stopping_. The
 * static loaders turn a JSON file into options and fill their output on success alone.
 */
#include "push_server.h"

#include <json/json.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "config_zips.h"
#include "server_bytes.h"

namespace devserver {

namespace {

using push_commands::kSubRegister;
using push_commands::kSubLocation;
using push_commands::kSubActionReport;
using push_commands::kSubRedpacket;
using push_commands::kSubBroadcast;
using push_commands::kSubRegistered;
using push_commands::kSubRedpacketResult;

// Least body lengths: a shorter request is dropped without a reply, a longer one is accepted.
constexpr size_t kRegisterSize = 29;
constexpr size_t kLocationSize = 12;
constexpr size_t kReportSize = 136;
constexpr size_t kRedpacketSize = 72;

// Appends v with its lowest byte first: 1009 becomes F1 03 00 00. The shift works on the unsigned
// value, so -1 gives four FF bytes.
void put32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The JSON document of a data file. False with "cannot read <path>" when the
// file cannot be opened; a file that does not parse gives a null document,
// which the callers refuse with their own message.
bool read_document(const std::string& path, Json::Value& root, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json::CharReaderBuilder builder;
    std::string parse_error;
    std::istringstream stream(text.str());
    if (!Json::parseFromStream(builder, stream, &root, &parse_error)) root = Json::Value();
    return true;
}

}  // namespace

PushServer::PushServer(PushServerOptions options) : options_(std::move(options)) {
    peer_.set_packet_handler([this](PacketServer&, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        on_packet(conn, main, sub, body);
    });
}

// A std::thread that is still joinable when destroyed ends the program, so stop() has to join the
// timer first.
PushServer::~PushServer() { stop(); }

bool PushServer::start() {
    if (!listen(options_.port, options_.keepalive_interval_ms, options_.limits)) return false;
    bool later = false;
    for (const PushSample& sample : options_.samples) later = later || sample.after > 0;
    // The joinable() test keeps a repeated start() from assigning over a running thread, which
    // would terminate the program.
    if (later && !timer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            // stop() leaves the flag set, so without this reset a restarted timer would return at
            // once.
            stopping_ = false;
        }
        timer_ = std::thread([this] { run_timer(); });
    }
    return true;
}

void PushServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Set under the lock so that the timer cannot miss it between testing the flag and
        // starting to wait.
        stopping_ = true;
        due_.clear();
    }
    due_changed_.notify_all();
    // mu_ is free here, because the timer needs it to see the flag and leave its loop. After the
    // join nothing more is sent from that thread.
    if (timer_.joinable()) timer_.join();
    BundledPacketServer::stop();
}

// Holds mu_ except while waiting or sending. After each wait it starts over and picks the earliest
// sample again, so early or spurious wakings do no harm.
void PushServer::run_timer() {
    std::unique_lock<std::mutex> lock(mu_);
    while (!stopping_) {
        if (due_.empty()) {
            due_changed_.wait(lock);
            continue;
        }
        auto next = due_.begin();
        // The list is in order of arrival, not of time, hence the full scan. The strict comparison
        // sends samples with equal times in the order they were added.
        for (auto it = due_.begin(); it != due_.end(); ++it) {
            if (it->at < next->at) next = it;
        }
        if (std::chrono::steady_clock::now() < next->at) {
            // A copy: the wait reads its time again on waking, and a sample
            // added meanwhile may have moved the list's elements.
            const std::chrono::steady_clock::time_point at = next->at;
            due_changed_.wait_until(lock, at);
            continue;
        }
        // Taken out of the list before unlocking, since another thread may add to due_ or clear it
        // during the send and make the iterator invalid.
        DueSample sample = std::move(*next);
        due_.erase(next);
        lock.unlock();
        push(sample.conn, sample.sub, sample.body);
        lock.lock();
    }
}

bool PushServer::push(ConnId conn, int sub, const std::vector<uint8_t>& body) {
    return peer_.send(conn, kMain, sub, body);
}

// Appends the converted text and one zero to head: 8 fixed bytes and the text "ab" give 11 bytes.
std::vector<uint8_t> PushServer::text_body(const std::string& utf8, std::vector<uint8_t> head) {
    std::string gbk;
    utf8_to_gbk(utf8, gbk);
    head.insert(head.end(), gbk.begin(), gbk.end());
    head.push_back(0);
    return head;
}

std::vector<PushRegistration> PushServer::registrations() const {
    // The caller gets a copy made under the lock, which later packets do not change. The other
    // accessors work the same way.
    std::lock_guard<std::mutex> lock(mu_);
    return registrations_;
}

std::vector<PushLocation> PushServer::locations() const {
    std::lock_guard<std::mutex> lock(mu_);
    return locations_;
}

std::vector<PushRedpacketRequest> PushServer::redpacket_requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return redpacket_requests_;
}

std::vector<PushActionReport> PushServer::reports() const {
    std::lock_guard<std::mutex> lock(mu_);
    return reports_;
}

void PushServer::on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
    // Packets of another main command are dropped before the hook sees them. When hooked() returns
    // true the request counts as handled and gets no reply from here.
    if (main != kMain || hooked(conn, sub, body)) return;
    answer(conn, sub, body);
}

// Locks mu_ itself, so a caller must not hold it. Unknown sub commands are ignored.
void PushServer::answer(ConnId conn, int sub, const std::vector<uint8_t>& body) {
    switch (sub) {
    case kSubRegister: {
        if (body.size() < kRegisterSize) return;
        PushRegistration r{conn, rd32(body, 0), rd32(body, 4), rd32(body, 8), rd32(body, 12),
                           rd32(body, 16), rd32(body, 20), rd32(body, 24)};
        {
            std::lock_guard<std::mutex> lock(mu_);
            keep_newest(registrations_, r, options_.limits.log_limit);
        }
        // Sent after the lock is released. The client gets the confirmation first, then the
        // broadcasts, then the samples without a delay.
        push(conn, kSubRegistered);
        for (const std::string& text : options_.broadcasts) push(conn, kSubBroadcast, text_body(text));
        for (const PushSample& sample : options_.samples) {
            if (sample.after <= 0) {
                push(conn, sample.sub, sample_body(sample));
                continue;
            }
            {
                std::lock_guard<std::mutex> lock(mu_);
                // The body is built now, not when it is sent, so an end_in counts from the
                // registration: with after 10 and end_in 60 the push goes out with 50 seconds
                // left.
                due_.push_back(DueSample{std::chrono::steady_clock::now() + std::chrono::seconds(sample.after), conn,
                                         sample.sub, sample_body(sample)});
            }
            // The timer may be sleeping until a later sample, so it must look again for the
            // earliest one.
            due_changed_.notify_all();
        }
        break;
    }
    case kSubLocation: {
        if (body.size() < kLocationSize) return;
        std::lock_guard<std::mutex> lock(mu_);
        keep_newest(locations_, PushLocation{conn, rd32(body, 0), rd32(body, 4), rd32(body, 8)}, options_.limits.log_limit);
        break;
    }
    case kSubActionReport: {
        if (body.size() < kReportSize) return;
        PushActionReport r;
        r.conn = conn;
        r.action = static_cast<uint32_t>(rd32(body, 0));
        r.user_id = rd32(body, 4);
        r.a = rd32(body, 8);
        r.b = rd32(body, 12);
        // Bytes 16 to 91 are not decoded into fields; they are found only in the copy in r.bytes.
        r.c = rd32(body, 92);
        r.d = rd32(body, 96);
        r.bytes = body;
        std::lock_guard<std::mutex> lock(mu_);
        keep_newest(reports_, std::move(r), options_.limits.log_limit);
        break;
    }
    case kSubRedpacket: {
        if (body.size() < kRedpacketSize) return;
        // The last field ends at byte 72, exactly the least length checked above.
        PushRedpacketRequest r{conn, rd32(body, 0), rd32(body, 60), rd32(body, 64), rd32(body, 68), body};
        {
            std::lock_guard<std::mutex> lock(mu_);
            // r is not moved, because the reply below still reads it.
            keep_newest(redpacket_requests_, r, options_.limits.log_limit);
        }
        std::vector<uint8_t> head;
        put32(head, r.a);  // the red packet asked for
        put32(head, 0);               // result: granted
        push(conn, kSubRedpacketResult, text_body(options_.redpacket_text, head));
        break;
    }
    default:
        break;
    }
}

bool PushServer::load_broadcasts(const std::string& path, std::vector<std::string>& out, std::string& error) {
    Json::Value root;
    if (!read_document(path, root, error)) return false;
    // The object test comes first, since jsoncpp does not allow a lookup by name in an array or a
    // plain value. An empty list of broadcasts is valid.
    if (!root.isObject() || !root["broadcasts"].isArray()) {
        error = path + ": expected {\"broadcasts\": [texts]}";
        return false;
    }
    std::vector<std::string> list;
    for (const Json::Value& v : root["broadcasts"]) {
        if (!v.isString()) {
            error = path + ": every broadcast must be a text";
            return false;
        }
        list.push_back(v.asString());
    }
    out = std::move(list);
    return true;
}

// Order in the body: the ints, the end time, the text. With ints {5} and end_in 60 at time 1000
// the fields are 5 and 1060, 8 bytes before any text.
std::vector<uint8_t> PushServer::sample_body(const PushSample& sample) {
    std::vector<int32_t> ints = sample.ints;
    if (sample.has_end_in) ints.push_back(static_cast<int32_t>(std::time(nullptr)) + sample.end_in);
    std::vector<uint8_t> body;
    for (int32_t v : ints) put32(body, v);
    return sample.has_text ? text_body(sample.text, std::move(body)) : body;
}

bool PushServer::load_samples(const std::string& path, std::vector<PushSample>& out, std::string& error) {
    Json::Value root;
    if (!read_document(path, root, error)) return false;
    if (!root.isObject()) {
        error = path + ": not a JSON object";
        return false;
    }
    std::vector<PushSample> list;
    // Samples are optional, so a missing member succeeds and empties out.
    if (!root.isMember("pushes")) {
        out = std::move(list);
        return true;
    }
    const Json::Value& pushes = root["pushes"];
    const std::string shape =
        path + ": expected \"pushes\": [{\"sub\": n, \"ints\": [n...], \"text\", \"end_in\", \"after\"}]";
    if (!pushes.isArray()) {
        error = shape;
        return false;
    }
    for (const Json::Value& p : pushes) {
        PushSample sample;
        // Only sub is required; the other members are checked when present. A delay must lie
        // between 0 and 86400 seconds. One bad entry refuses the whole list.
        if (!p.isObject() || !p["sub"].isInt() || (p.isMember("ints") && !p["ints"].isArray()) ||
            (p.isMember("text") && !p["text"].isString()) || (p.isMember("end_in") && !p["end_in"].isInt()) ||
            (p.isMember("after") && (!p["after"].isInt() || p["after"].asInt() < 0 ||
                                     p["after"].asInt() > PushSample::kMaxAfterSeconds))) {
            error = shape;
            return false;
        }
        sample.sub = p["sub"].asInt();
        // Without the member the lookup gives a null value, which iterates as an empty list.
        for (const Json::Value& v : p["ints"]) {
            if (!v.isInt()) {
                error = shape;
                return false;
            }
            sample.ints.push_back(v.asInt());
        }
        if (p.isMember("text")) {
            sample.has_text = true;
            sample.text = p["text"].asString();
        }
        if (p.isMember("end_in")) {
            sample.has_end_in = true;
            sample.end_in = p["end_in"].asInt();
        }
        // A missing member reads as 0, which means sent together with the registration's other
        // pushes.
        sample.after = p["after"].asInt();
        list.push_back(std::move(sample));
    }
    out = std::move(list);
    return true;
}

bool PushServer::bundled_options(const std::string& data_folder, PushServerOptions& out, std::string& error) {
    PushServerOptions options;
    options.port = kBundledPort;
    if (!load_broadcasts(data_folder + "/push.json", options.broadcasts, error)) return false;
    if (!load_samples(data_folder + "/push.json", options.samples, error)) return false;
    // Reached when both loaders succeeded, so a failure leaves the caller's options as they were.
    out = std::move(options);
    return true;
}

}  // namespace devserver
