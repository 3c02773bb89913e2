/*
 * Runs the server side of the hall's login dialogue over packet connections: configuration zips,
 * versions, words, the login itself, then the prop list. start() prepares the zips, their MD5s and
 * the award before listening; after that a packet passes through on_packet() to answer(), which
 * picks the reply by sub command. Password logins move to worker threads when one takes them, so
 * on_login() can run for several clients at once. mu_ guards the per-connection maps, the counters
 * and the working copy accounts_, while the accounts themselves live in an AccountState that other
 * servers may share. A successful login stores a Session, and the later words and prop list are
 * looked up through it.
 */
#include "login_server.h"

#include "config_zips.h"
#include "web_server_state.h"

#include <json/json.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "core/CMD5.h"
#include "core/class_tools.h"
#include "engine/clock.h"
#include "core/hall_text.h"
#include "core/wire_cursor.h"
#include "net/class_game_lobby_commands.h"
#include "net/packet_format.h"
#include "server_bytes.h"

namespace devserver {

namespace {

using namespace login_commands;
constexpr int kSubRecord = kSubLogonRecord;
constexpr int kSubRefusal = kSubLogonFailure;

// Sent as the word of both the packet that opens the prop list and the one that closes it.
constexpr uint32_t kPropTag = 123;
// Length of the part in front of a request's own fields; in a configuration request the first MD5
// starts here.
constexpr size_t kBaseInfo = 56;
// Fixed part of the login record. The award text follows directly behind it in the same packet.
constexpr size_t kRecordSize = 248;
// One prop on the wire: a 4-byte id and three 8-byte numbers, 4 + 3 * 8 = 28.
constexpr size_t kPropRow = 28;
// Also passed to field() as a width meaning "up to the end of the body", since no body is longer.
constexpr size_t kMaxBody = static_cast<size_t>(net::kPacketMaxBody);
// The 8 bytes left free hold the zip's index and the piece's size in front of the data.
constexpr size_t kZipChunk = kMaxBody - 8;
// Counted before hex coding: the salt text of an account has 32 digits.
constexpr size_t kSaltBytes = 16;
// Output a connection may hold beyond one whole transfer of the zips (the
// other answers and the keep-alives).
constexpr size_t kQueueHeadroom = 64 * 1024;
// Length of a SHA-256 digest; the stored hash text has 64 digits.
constexpr size_t kHashBytes = 32;

// Two digits per byte, high half first, so 0x0A becomes "0a". The digits are lower case, and both
// the zip MD5s and the password digests are compared as texts, so the other side of a comparison
// has to be lower case too.
std::string hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out;
}

// Reverse of hex(). An empty text succeeds with no bytes; after a failure in the loop out holds
// the bytes decoded so far and must not be used.
bool unhex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        char pair[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        const long v = std::strtol(pair, &end, 16);
        // strtol stops at the first character that is no hex digit: for "4g" end is only one past
        // the start, and the text is refused.
        if (end != pair + 2) return false;
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

// The text is twice as long as the byte count: 8 bytes give a 16-digit password, 16 bytes a
// 32-digit token that leaves room for the terminating zero in its 33-byte record field.
std::string random_hex(size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
        for (auto& c : b) c = static_cast<unsigned char>(std::rand());
    }
    return hex(b.data(), b.size());
}

// Derives the password digest as hex text with PBKDF2-HMAC-SHA256. The salt is decoded first, so
// the derivation runs over its bytes and not over its digits. An empty result means failure, which
// check_password() tests for before comparing.
std::string pbkdf2(const std::string& password, const std::string& salt_hex, int iterations) {
    std::vector<unsigned char> salt;
    if (!unhex(salt_hex, salt) || iterations <= 0) return std::string();
    unsigned char out[kHashBytes];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), sizeof out, out) != 1) {
        return std::string();
    }
    return hex(out, sizeof out);
}

// UTF-8 to GBK; the part before an invalid sequence is kept.
std::string to_gbk(const std::string& text) {
    // The converter's result is dropped on purpose of the callers' needs: a nickname with an
    // unconvertible character goes out shortened, and the login still succeeds.
    std::string out;
    utf8_to_gbk(text, out);
    return out;
}

// A zero-terminated text of a request field; bytes beyond the body are absent.
std::string field(const std::vector<uint8_t>& body, size_t offset, size_t width) {
    return hall_text::read_fixed(body.data(), body.size(), offset, width);
}

// offset + width has to lie within rec, because write_fixed() gets only a pointer and the width of
// the field.
void put_text(std::vector<uint8_t>& rec, size_t offset, size_t width, const std::string& text) {
    hall_text::write_fixed(rec.data() + offset, width, text);
}

// MD5 of bytes (not of a text, which would stop at a zero byte).
std::string bytes_md5(std::vector<uint8_t> bytes) {
    CMD5 ctx;
    ctx.MD5Init();
    // data() of an empty vector may be null, so nothing is fed in; the digest is then the one of
    // zero bytes.
    if (!bytes.empty()) ctx.MD5Update(bytes.data(), static_cast<unsigned>(bytes.size()));
    unsigned char digest[16];
    ctx.MD5Final(digest);
    return hex(digest, sizeof digest);
}

// A new random password for an account, of which the account keeps only
// the salted digest; the password itself is for the client's login record.
std::string give_fresh_password(LoginAccount& account) {
    // make_account() serves only for its salt, digest and iteration count here; the user id 0 and
    // the empty nickname are thrown away. The caller's account is changed in memory only, so the
    // three values still have to be stored in the account state.
    const std::string password = random_hex(8);
    const LoginAccount fresh = LoginServer::make_account(account.account, password, 0, std::string());
    account.salt = fresh.salt;
    account.password_hash = fresh.password_hash;
    account.iterations = fresh.iterations;
    return password;
}

std::vector<uint8_t> word_body(uint32_t v) {
    std::vector<uint8_t> b(4);
    put_u32(b, 0, v);
    return b;
}

// Parses a JSON text; false with the parser's message (or its exception's).
bool parse_json(const std::string& s, Json::Value& root, std::string& error) {
    // The JSON reader reports syntax errors through its result but throws for some input, such as
    // nesting beyond its depth limit. Both end as false with a message, so callers need no handler
    // of their own.
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(s.data(), s.data() + s.size(), &root, &error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Type-checked reads of an account file's members: a member of the wrong
// type is an error, an absent one keeps the default.
bool read_uint(const Json::Value& o, const char* key, uint32_t max, uint32_t& out, std::string& error) {
    if (!o.isMember(key)) return true;
    const Json::Value& v = o[key];
    // max is the largest value of the field the number is meant for, which lets the caller narrow
    // it afterwards without loss.
    if (!v.isUInt() || v.asUInt() > max) {
        error = std::string("member \"") + key + "\" is not a number in range";
        return false;
    }
    out = v.asUInt();
    return true;
}

bool read_text(const Json::Value& o, const char* key, std::string& out, std::string& error) {
    if (!o.isMember(key)) return true;
    if (!o[key].isString()) {
        error = std::string("member \"") + key + "\" is not a text";
        return false;
    }
    out = o[key].asString();
    return true;
}

bool read_int64(const Json::Value& o, const char* key, int64_t& out, std::string& error) {
    if (!o.isMember(key)) return true;
    if (!o[key].isInt64()) {
        error = std::string("member \"") + key + "\" is not a number";
        return false;
    }
    out = o[key].asInt64();
    return true;
}

// An account of an account file must carry its credentials; one the
// servers stored (an account given to a server as it is) need not.
bool read_account(const Json::Value& o, LoginAccount& a, std::string& error, bool require_credentials = true) {
    // Members are written into a as they are read, so after a failure a is partly filled and has
    // to be discarded. Props are appended to those already in a, which is why callers start from a
    // fresh account.
    if (!o.isObject()) {
        error = "an account is not an object";
        return false;
    }
    uint32_t u = 0;
    bool ok = read_text(o, "account", a.account, error) && read_text(o, "salt", a.salt, error) &&
              read_text(o, "hash", a.password_hash, error) && read_text(o, "nickname", a.nickname, error) &&
              read_text(o, "phone", a.phone, error) && read_text(o, "real_name", a.real_name, error) &&
              read_text(o, "real_number", a.real_number, error);
    // u is set back to 0 first, so a missing "iterations" gives 0 instead of keeping a's value,
    // and the credentials check below then refuses the account. The limit 0x7FFFFFFF keeps the
    // cast to int from turning negative.
    if (ok && (u = 0, read_uint(o, "iterations", 0x7FFFFFFF, u, error))) a.iterations = static_cast<int>(u);
    else ok = false;
    ok = ok && read_uint(o, "user_id", 0xFFFFFFFFu, a.user_id, error) &&
         read_uint(o, "rights", 0xFFFFFFFFu, a.rights, error) &&
         read_uint(o, "master_rights", 0xFFFFFFFFu, a.master_rights, error) &&
         read_uint(o, "logon_count", 0xFFFFFFFFu, a.logon_count, error) &&
         read_uint(o, "unfinished_site", 0xFFFFFFFFu, a.unfinished_site, error);
    // read_uint() writes 32-bit numbers, so the narrow fields go through wide copies. These start
    // with a's present values, which an absent member therefore keeps, and the limits 255 and
    // 65535 make the casts below exact.
    uint32_t sex = a.face_sex, vip = a.vip, face = a.face_id, frame = a.head_frame, grade = a.grade;
    ok = ok && read_uint(o, "face_sex", 255, sex, error) && read_uint(o, "vip", 255, vip, error) &&
         read_uint(o, "face_id", 65535, face, error) && read_uint(o, "head_frame", 65535, frame, error) &&
         read_uint(o, "grade", 255, grade, error);
    if (!ok) return false;
    a.face_sex = static_cast<uint8_t>(sex);
    a.vip = static_cast<uint8_t>(vip);
    a.face_id = static_cast<uint16_t>(face);
    a.head_frame = static_cast<uint16_t>(frame);
    a.grade = static_cast<uint8_t>(grade);
    if (require_credentials &&
        (a.account.empty() || a.salt.empty() || a.password_hash.empty() || a.iterations <= 0)) {
        error = "an account lacks \"account\", \"salt\", \"hash\" or \"iterations\"";
        return false;
    }
    if (o.isMember("props")) {
        if (!o["props"].isArray()) {
            error = "member \"props\" is not an array";
            return false;
        }
        for (const Json::Value& p : o["props"]) {
            if (!p.isObject()) {
                error = "a prop is not an object";
                return false;
            }
            LoginProp prop;
            // A prop's members may each be missing and then keep LoginProp's defaults; only a
            // wrong type or an id out of range fails the account.
            if (!read_uint(p, "id", 0xFFFFFFFFu, prop.id, error) || !read_int64(p, "value", prop.value, error) ||
                !read_int64(p, "start", prop.start_time, error) || !read_int64(p, "end", prop.end_time, error)) {
                return false;
            }
            a.props.push_back(prop);
        }
    }
    return true;
}

// The props of an award's "register" object ({"prop": [{"id", "cnt"}]}), as
// the client reads them; nothing for a text that is no such JSON.
std::vector<std::pair<uint32_t, int64_t>> award_props(const std::string& award) {
    // For example {"register": {"prop": [{"id": 5, "cnt": 10}]}} gives the single pair (5, 10).
    std::vector<std::pair<uint32_t, int64_t>> out;
    Json::Value root;
    std::string error;
    if (!parse_json(award, root, error) || !root.isObject() || !root["register"].isObject()) return out;
    const Json::Value& props = root["register"]["prop"];
    if (!props.isArray()) return out;
    for (const Json::Value& p : props) {
        // A missing member reads as null and fails the type test, so an incomplete row is skipped
        // while the rows around it still count.
        if (!p.isObject() || !p["id"].isUInt() || !p["cnt"].isInt64()) continue;
        out.emplace_back(p["id"].asUInt(), p["cnt"].asInt64());
    }
    return out;
}

}  // namespace

// An account state given in the options is shared with whoever else holds it; otherwise this
// server makes one of its own from options.accounts. The handlers are set here, before start() can
// let a packet in.
LoginServer::LoginServer(LoginServerOptions options) : options_(std::move(options)) {
    state_ = options_.account_state ? options_.account_state : std::make_shared<AccountState>(options_.accounts);
    peer_.set_packet_handler([this](PacketServer&, ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
        on_packet(conn, main, sub, body);
    });
    peer_.set_close_handler([this](PacketServer&, ConnId conn) {
        // Without this the maps would keep an entry for every connection ever closed, and the
        // request count would not start afresh with a new one.
        std::lock_guard<std::mutex> lock(mu_);
        sessions_.erase(conn);
        config_requests_.erase(conn);
    });
}

// Stopping comes first because the packet and close handlers use members that are destroyed right
// after this body.
LoginServer::~LoginServer() { stop(); }

// The order matters: the digests and the queue limit are computed from the final zips, and
// everything the handlers read is ready before listen() is called. On failure error_ holds the
// reason and nothing is listening.
bool LoginServer::start() {
    if (!options_.config_folder.empty()) {
        // The readable sample documents become zips as a real login server
        // sends them (display texts in GBK); zips given as bytes win.
        ConfigZips built;
        if (!build_config_zips(options_.config_folder, built, error_)) return false;
        for (size_t i = 0; i < options_.zips.size(); ++i) {
            if (options_.zips[i].empty()) options_.zips[i] = std::move(built[i]);
        }
    }
    // send_zips() compares these with the client's MD5s, so they have to be taken after the built
    // zips were filled in.
    for (size_t i = 0; i < options_.zips.size(); ++i) digests_[i] = bytes_md5(options_.zips[i]);
    // Parsed from the same text that goes out behind the record, so the props added to the account
    // match those the client is told about.
    if (options_.award_adds_props) award_props_ = award_props(options_.award_json);
    // Record and award travel in one packet. With a body limit of 2040 bytes, for instance, the
    // award may have up to 2040 - 248 = 1792 bytes.
    if (kRecordSize + options_.award_json.size() > kMaxBody) {
        error_ = "the login award does not fit behind the login record";
        return false;
    }
    // A limit of 0 queued bytes is passed on as it is; a positive one is only ever raised.
    PacketServerLimits limits = options_.limits;
    if (limits.max_queued_bytes > 0) {
        // One whole transfer of the zips always fits: each piece of
        // kZipChunk bytes goes out with its index, its size and a header.
        size_t transfer = 0;
        for (const auto& bytes : options_.zips) {
            // Data pieces rounded up, plus the begin and the end packet. With pieces of 2032
            // bytes, a zip of 5000 bytes counts 3 + 2 = 5. Begin and end carry 4 bytes but are
            // counted with 8, so the sum errs on the large side.
            const size_t pieces = (bytes.size() + kZipChunk - 1) / kZipChunk + 2;
            transfer += bytes.size() + pieces * (8 + net::kPacketHeaderSize);
        }
        limits.max_queued_bytes = std::max(limits.max_queued_bytes, transfer + kQueueHeadroom);
    }
    // A pool left from an earlier start() is used again. It has to exist before listening, as
    // answer() looks for it when a password login arrives.
    if (!verifiers_) verifiers_ = std::make_unique<WorkerPool>(0, kMaxQueuedLogins);
    return listen(options_.port, options_.keepalive_interval_ms, limits);
}

// Returns a copy. An index out of range gives no bytes, the same as an archive that is empty.
std::vector<uint8_t> LoginServer::zip(int index) const {
    if (index < 0 || index >= static_cast<int>(options_.zips.size())) return {};
    return options_.zips[index];
}

size_t LoginServer::zips_sent() const {
    std::lock_guard<std::mutex> lock(mu_);
    return zips_sent_;
}

// Everything is collected in a local copy, so out stays untouched when a step fails. The accounts
// file is required; the config folder and the features file may be missing.
bool LoginServer::bundled_options(const std::string& data_folder, LoginServerOptions& out, std::string& error) {
    LoginServerOptions options;
    options.port = kBundledPort;
    if (!load_accounts(data_folder + "/accounts.json", options.accounts, error)) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(data_folder + "/config", ec)) options.config_folder = data_folder + "/config";
    if (!load_features(data_folder + "/login_features.json", options, error)) return false;
    options.award_adds_props = true;
    // A partial conversion would cut the JSON in the middle, so here it is an error, unlike in
    // to_gbk().
    if (!utf8_to_gbk(kSampleAward, options.award_json)) {
        error = "the sample login award cannot be written in GBK";
        return false;
    }
    out = std::move(options);
    return true;
}

std::vector<LoginAccount> LoginServer::accounts() const { return state_->accounts(); }

void LoginServer::on_packet(ConnId conn, int main, int sub, const std::vector<uint8_t>& body) {
    // hooked() is asked before the normal answer and only for packets of kMain; when it returns
    // true the packet is done with.
    if (main != kMain || hooked(conn, sub, body)) return;
    answer(conn, sub, body);
}

// No step of the dialogue is enforced here: a sub command is answered whenever it comes. Without a
// login, the words are the server-wide ones and the prop list is empty.
void LoginServer::answer(ConnId conn, int sub, const std::vector<uint8_t>& body) {
    switch (sub) {
    case kSubConfig:
        send_zips(conn, body);
        break;
    case kSubAfterZips: {
        std::vector<uint8_t> b(12);
        put_u32(b, 0, options_.min_version);
        put_u32(b, 4, options_.newest_version);
        put_u32(b, 8, options_.review_version);
        peer_.send(conn, kMain, kSubVersions, b);
        break;
    }
    case kSubAfterVersions:
        send_word(conn, kSubAuthWord, options_.auth_word);
        break;
    case kSubAccount:
    case kSubChannel:
        // These check a password: on a verifier thread when one is free.
        if (!verifiers_ || !verifiers_->try_post([this, conn, sub, body] { on_login(conn, sub, body); })) {
            // When the pool does not take the job, the login runs on the calling thread, so it is
            // delayed and not lost. The job holds its own copy of the body, because the reference
            // is only good during this call.
            on_login(conn, sub, body);
        }
        break;
    // These requests carry no password to verify, so they are handled directly on the calling
    // thread.
    case kSubVisitor:
    case kSubPhone:
    case kSubWechat:
    case kSubWechatApp:
        on_login(conn, sub, body);
        break;
    case kSubAfterRecord: {
        // Everything up to the prop-list request goes at once: the device
        // name (9009) and the rights indicator (9005) the client answers
        // with change none of it, and waiting for each cost the login a
        // round trip of the client's 0.02 s tick.
        const LoginAccountWords words = words_of(conn);
        send_word(conn, kSubModuleWord, words.module_word);
        send_word(conn, kSubPaymentWord, words.payment_word);
        send_word(conn, kSubModule2Word, words.module2_word);
        peer_.send(conn, kMain, kSubGameItems, options_.game_items_json.data(), options_.game_items_json.size());
        peer_.send(conn, kMain, kSubRouteList, options_.route_list_json.data(), options_.route_list_json.size());
        // The client's reply to this request arrives as kSubPropAnswer and sets off send_props().
        peer_.send(conn, kMain, kSubPropRequest);
        break;
    }
    case kSubPropAnswer:
        send_props(conn);
        break;
    default:
        break;
    }
}

// Starts with the server-wide words and replaces those that the account of this connection has of
// its own. A connection without a session gets the server-wide ones.
LoginAccountWords LoginServer::words_of(ConnId conn) const {
    LoginAccountWords words;
    words.module_word = options_.module_word;
    words.payment_word = options_.payment_word;
    words.module2_word = options_.module2_word;
    std::lock_guard<std::mutex> lock(mu_);
    const auto session = sessions_.find(conn);
    if (session == sessions_.end()) return words;
    const auto own = options_.account_words.find(session->second.account);
    if (own == options_.account_words.end()) return words;
    // The flag, not the value, decides, so an account can be given the word 0 on purpose.
    if (own->second.has_module) words.module_word = own->second.module_word;
    if (own->second.has_payment) words.payment_word = own->second.payment_word;
    if (own->second.has_module2) words.module2_word = own->second.module2_word;
    return words;
}

// The slow derivation is done before update(), whose callback then only copies three values. A
// login that checked the old password but has not finished yet is refused, because on_login()
// compares the stored digest again.
bool LoginServer::set_password(uint32_t user_id, const std::string& password) {
    const LoginAccount fresh = make_account(std::string(), password, 0, std::string());
    return state_->update(user_id, [&](LoginAccount& a) {
        a.salt = fresh.salt;
        a.password_hash = fresh.password_hash;
        a.iterations = fresh.iterations;
    });
}

void LoginServer::send_word(ConnId conn, int sub, uint32_t word) { peer_.send(conn, kMain, sub, word_body(word)); }

// Sends every zip whose MD5 differs from the one in the request (MD5s at 56,
// 89 and 122, 33 bytes each), in pieces of at most 2032 bytes, then 9104.
void LoginServer::send_zips(ConnId conn, const std::vector<uint8_t>& body) {
    // A client asks once per login and reads the answer before it goes on:
    // one that asks again while the zips are still being written, or over
    // and over, is closed rather than served every zip each time.
    bool too_many = false;
    {
        std::lock_guard<std::mutex> lock(mu_);
        too_many = ++config_requests_[conn] > kMaxConfigRequests;
    }
    // mu_ is already released here, since the close handler locks it as well. Exactly
    // kMaxConfigRequests requests per connection pass the count; the next one closes it.
    if (too_many || peer_.queued_bytes(conn) > 0) {
        peer_.close(conn);
        return;
    }
    for (size_t i = 0; i < options_.zips.size(); ++i) {
        const std::vector<uint8_t>& bytes = options_.zips[i];
        if (bytes.empty()) continue;
        // A body too short to hold this MD5 gives an empty text, which equals no digest, so the
        // zip is sent.
        const std::string have = field(body, kBaseInfo + 33 * i, 33);
        if (have == digests_[i]) continue;

        {
            std::lock_guard<std::mutex> lock(mu_);
            // Counts zips begun, not requests: a client with two outdated archives adds 2.
            ++zips_sent_;
        }
        send_word(conn, kSubZipBegin, static_cast<uint32_t>(i));
        // A zip of 5000 bytes goes out as pieces of 2032, 2032 and 936 bytes. The size in each
        // piece tells the client how much data follows, and the order of sending is the order of
        // the bytes.
        for (size_t off = 0; off < bytes.size(); off += kZipChunk) {
            const size_t n = std::min(kZipChunk, bytes.size() - off);
            std::vector<uint8_t> piece(8 + n);
            put_u32(piece, 0, static_cast<uint32_t>(i));
            put_u32(piece, 4, static_cast<uint32_t>(n));
            std::memcpy(piece.data() + 8, bytes.data() + off, n);
            peer_.send(conn, kMain, kSubZipData, piece);
        }
        send_word(conn, kSubZipEnd, static_cast<uint32_t>(i));
    }
    // Sent in any case, so a client whose archives are all current gets just this packet and can
    // go on.
    peer_.send(conn, kMain, kSubZipsDone);
}

// Returns an index into accounts_, not a user id. The caller holds mu_ and has just refreshed
// accounts_ from the state, otherwise an existing account could be missed and made twice. Empty
// arguments are left out of the comparison, so an account without a phone does not match a request
// without one.
int LoginServer::find_or_make(const std::string& account, const std::string& phone) {
    for (size_t i = 0; i < accounts_.size(); ++i) {
        if ((!account.empty() && accounts_[i].account == account) || (!phone.empty() && accounts_[i].phone == phone)) {
            return static_cast<int>(i);
        }
    }
    // Accounts made in an earlier run are in the state too: the new id is
    // above every id there.
    for (const LoginAccount& a : accounts_) next_user_id_ = std::max(next_user_id_, a.user_id + 1);
    // With stored ids 7 and 12 and a counter at 5, the loop above moves it to 13. The random
    // password is not kept anywhere; on_login() replaces it through give_fresh_password(). An
    // account made for a phone uses the number as its name and nickname.
    LoginAccount made = make_account(account.empty() ? phone : account, random_hex(8), next_user_id_++,
                                     account.empty() ? phone : account);
    made.phone = phone;
    made.props = options_.new_account_props;
    // Added to both places: the state keeps the account for later logins and the other servers,
    // and accounts_ must hold it for the returned index to be valid.
    state_->add(made);
    accounts_.push_back(made);
    return static_cast<int>(accounts_.size() - 1);
}

// Works in three steps: check the password without a lock, find or make the account and record the
// session under mu_, then answer without the lock. An account with an empty name stands for a
// failed login throughout.
void LoginServer::on_login(ConnId conn, int sub, const std::vector<uint8_t>& body) {
    // Smallest body of each request.
    static const std::map<int, size_t> kMinimum = {{kSubAccount, 154}, {kSubVisitor, 89}, {kSubWechatApp, 123},
                                                   {kSubWechat, 155},  {kSubPhone, 121},  {kSubChannel, 188}};
    // at() throws for a sub command not in the table, so a new login kind in answer() needs an
    // entry here as well. The minimum also covers the fixed fields read below.
    if (body.size() < kMinimum.at(sub)) {
        refuse(conn, kCodeBadRequest, kTextBadRequest);
        return;
    }
    // A password is checked before the state is locked: its digest takes
    // milliseconds, and logins of other clients run meanwhile (on the
    // verifier threads). The account must still hold the digest checked
    // once the state is locked.
    const bool channel_only = sub == kSubChannel && field(body, 89, 32).empty() && !field(body, 187, kMaxBody).empty();
    // A channel login that brings only a channel text has no password to check, so the derivation
    // is skipped for it.
    const bool named = (sub == kSubAccount || sub == kSubChannel) && !channel_only;
    LoginAccount checked;
    bool password_ok = false;
    if (named) {
        const std::string name = sub == kSubAccount ? field(body, 56, 32) : field(body, 89, 32);
        for (const LoginAccount& a : state_->accounts()) {
            if (a.account == name) checked = a;
        }
        // When no account has the name, checked stays empty and the password counts as wrong
        // without a digest being computed.
        password_ok = !checked.account.empty() &&
                      check_password(checked, sub == kSubAccount ? field(body, 88, 33) : field(body, 121, 33));
    }
    LoginAccount account;
    std::string password;
    {
        // Held until the session is stored, so two first logins with the same key cannot both make
        // an account.
        std::lock_guard<std::mutex> lock(mu_);
        // The accounts as the state holds them now (a round or the web
        // server may have changed them since the last login).
        accounts_ = state_->accounts();
        int index = -1;
        bool fresh_password = false;
        if (sub == kSubAccount || sub == kSubChannel) {
            const std::string name = sub == kSubAccount ? field(body, 56, 32) : field(body, 89, 32);
            password = sub == kSubAccount ? field(body, 88, 33) : field(body, 121, 33);
            const std::string channel_text = sub == kSubChannel ? field(body, 187, kMaxBody) : std::string();
            if (sub == kSubChannel && name.empty() && !channel_text.empty()) {
                // A channel login without a stored account: the channel's
                // text stands for the player, as a WeChat code does.
                index = find_or_make("ch_" + class_tools::md5(channel_text).substr(0, 12), std::string());
                // The password of such an account is known to nobody, and the request brought
                // none, so the client is given a new one with the record.
                fresh_password = index >= 0;
            } else {
                // With duplicate names the last one wins, as in the search before the lock, so
                // both look at the same account.
                for (size_t i = 0; i < accounts_.size(); ++i) {
                    if (accounts_[i].account == name) index = static_cast<int>(i);
                }
                // If set_password() ran between the check and the lock, salt and hash differ from
                // those in checked. The password was then verified against an outdated digest, and
                // the login is refused.
                if (index < 0 || !password_ok || accounts_[index].salt != checked.salt ||
                    accounts_[index].password_hash != checked.password_hash) {
                    index = -1;
                }
            }
        } else if (sub == kSubPhone) {
            const std::string phone = field(body, 56, 16);
            const auto it = options_.phone_codes.find(phone);
            // The empty phone is turned down first: find_or_make() with two empty texts would
            // match nothing and make an account without a name.
            if (!phone.empty() && it != options_.phone_codes.end() && it->second == field(body, 72, 16)) {
                index = find_or_make(std::string(), phone);
            }
        } else {
            std::string key;
            // The key depends only on the text sent, so the same visitor text leads to the same
            // account on each login. The name is "visitor_" and 12 hex digits, 20 characters,
            // which fits the record's 32-byte account field.
            if (sub == kSubVisitor) key = "visitor_" + class_tools::md5(field(body, 56, 33)).substr(0, 12);
            const std::string auth = sub == kSubWechat ? field(body, 89, 33) : field(body, 122, kMaxBody);
            // An empty code leaves key empty and index at -1, and the request is refused as a bad
            // one.
            if (sub != kSubVisitor && !auth.empty()) key = "wx_" + class_tools::md5(auth).substr(0, 12);
            if (!key.empty()) index = find_or_make(key, std::string());
        }
        if (index >= 0) {
            // An account made here: give the client a fresh password of its
            // own to log in with later.
            if (sub != kSubAccount && sub != kSubChannel) fresh_password = true;
            // A reference into accounts_, valid because nothing is added to the vector from here
            // to the end of the block.
            LoginAccount& found = accounts_[static_cast<size_t>(index)];
            if (fresh_password) password = give_fresh_password(found);
            // A copy for the callback, because found itself is handed to update() by pointer and
            // may be overwritten there.
            const LoginAccount credentials = found;
            // The login counts, and the award sent with the record adds its
            // props to the account.
            state_->update(found.user_id,
                           [&](LoginAccount& a) {
                               if (fresh_password) {
                                   a.salt = credentials.salt;
                                   a.password_hash = credentials.password_hash;
                                   a.iterations = credentials.iterations;
                               }
                               // Done on the state's account and not on the copy in accounts_, so
                               // a change made by another server since the refresh is not lost.
                               ++a.logon_count;
                               for (const auto& [id, count] : award_props_) {
                                   // Adds to what is there: an account holding 3 of a prop whose
                                   // award count is 10 has 13 after this login, and 23 after the
                                   // next.
                                   AccountState::set_prop(a, id, AccountState::prop(a, id) + count);
                               }
                           },
                           &found);
            account = found;
            // Stored before the record is sent, so the client's next request already finds its
            // session.
            sessions_[conn] = Session{account.user_id, account.account, password};
        }
    }
    if (account.account.empty()) {
        if (sub == kSubPhone) refuse(conn, kCodeWrongCode, kTextWrongCode);
        else if (sub == kSubAccount || sub == kSubChannel) refuse(conn, kCodeWrongPassword, kTextWrongPassword);
        else refuse(conn, kCodeBadRequest, kTextBadRequest);
        return;
    }
    send_record(conn, account, password);
}

void LoginServer::refuse(ConnId conn, int32_t code, const std::string& text) {
    peer_.send(conn, kMain, kSubRefusal, refusal_body(code, text));
}

// Accepts what the shared state knows, so a token opened by another server on the same state
// counts too.
bool LoginServer::check_token(uint32_t user_id, const std::string& token) const {
    return state_->check_session(user_id, token);
}

// The login record (248 bytes, layout as the client reads it) and the award.
void LoginServer::send_record(ConnId conn, const LoginAccount& a, const std::string& password) {
    // Filled with zeros, so the bytes not set below go out as 0. The offsets are fixed by the
    // client, and a field cannot be moved or widened without changing it there.
    std::vector<uint8_t> rec(kRecordSize, 0);
    rec[0] = a.face_sex;
    rec[1] = a.vip;
    put_u16(rec, 2, a.face_id);
    put_u32(rec, 4, a.user_id);
    put_text(rec, 8, 32, a.account);
    put_text(rec, 40, 33, password);
    put_text(rec, 73, 32, to_gbk(a.nickname));
    // Each login gets a new token; the client receives it in this record.
    const std::string token = random_hex(16);
    put_text(rec, 105, 33, token);
    // The token goes into the shared account state, where the web and
    // room servers check a request's session against it.
    state_->open_session(a.user_id, token);
    put_text(rec, 138, 16, a.phone);
    put_u32(rec, 154, a.unfinished_site);
    put_u32(rec, 162, a.rights);
    put_u32(rec, 166, a.master_rights);
    // The server's time is the sample clock's, so that the hall reads the
    // day-bound end times on the sample day.
    put_u32(rec, 196, static_cast<uint32_t>(engine::Clock::instance().epochSeconds() + state_->store()->ahead_seconds()));
    put_u32(rec, 200, a.logon_count);
    put_u16(rec, 236, a.head_frame);
    rec[238] = a.grade;
    // No length is sent for the award: it is simply the rest of the body behind byte 248. start()
    // has made sure that both fit into one packet.
    if (!options_.award_json.empty()) {
        rec.insert(rec.end(), options_.award_json.begin(), options_.award_json.end());
    }
    peer_.send(conn, kMain, kSubRecord, rec);
}

// The prop list of the connection's account: 9214, rows of 28 bytes in
// packets of whole rows, 9216.
void LoginServer::send_props(ConnId conn) {
    // Copied under the lock and sent after it is released. Without a session or account the list
    // stays empty, and the client still gets the opening and closing packets.
    std::vector<LoginProp> props;
    {
        std::lock_guard<std::mutex> lock(mu_);
        const auto it = sessions_.find(conn);
        LoginAccount account;
        if (it != sessions_.end() && state_->find(it->second.user_id, account)) props = account.props;
    }
    send_word(conn, kSubPropBegin, kPropTag);
    // The division rounds down so that no row is split between packets. With a body limit of 2040
    // bytes that is 72 rows, and 100 props go out as 72 and 28.
    const size_t per_packet = kMaxBody / kPropRow;
    for (size_t first = 0; first < props.size(); first += per_packet) {
        const size_t n = std::min(per_packet, props.size() - first);
        std::vector<uint8_t> rows(n * kPropRow, 0);
        for (size_t r = 0; r < n; ++r) {
            const LoginProp& p = props[first + r];
            // Offsets 0, 4, 12 and 20 within the row; the last number ends at 28, the row size.
            put_u32(rows, r * kPropRow, p.id);
            put_u64(rows, r * kPropRow + 4, p.value);
            put_u64(rows, r * kPropRow + 12, p.start_time);
            put_u64(rows, r * kPropRow + 20, p.end_time);
        }
        peer_.send(conn, kMain, kSubPropRows, rows);
    }
    send_word(conn, kSubPropEnd, kPropTag);
}

// A missing file is no error and changes nothing. Members present replace the values in options,
// absent ones leave them, and the entries for accounts and phones are added to those already
// there.
bool LoginServer::load_features(const std::string& path, LoginServerOptions& options, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::string s;
    if (!read_whole_file(path, s)) {
        error = path + ": cannot be read";
        return false;
    }
    Json::Value root;
    if (!parse_json(s, root, error)) {
        error = path + ": " + error;
        return false;
    }
    if (!root.isObject()) {
        error = path + ": not an object";
        return false;
    }
    // All reading goes into this copy, so a bad member far down in the file leaves options as it
    // was.
    LoginServerOptions read = options;
    // The pointers refer to the copy, not to options.
    const std::pair<const char*, uint32_t*> words[] = {{"auth_word", &read.auth_word},
                                                       {"module_word", &read.module_word},
                                                       {"payment_word", &read.payment_word},
                                                       {"module2_word", &read.module2_word},
                                                       {"min_version", &read.min_version},
                                                       {"newest_version", &read.newest_version},
                                                       {"review_version", &read.review_version}};
    for (const auto& word : words) {
        if (!root.isMember(word.first)) continue;
        const Json::Value& v = root[word.first];
        // Both ends are tested before the cast: 4294967295 passes, while -1 and 4294967296 are
        // refused.
        if (!v.isIntegral() || v.asLargestInt() < 0 || v.asLargestInt() > 0xFFFFFFFFLL) {
            error = path + ": \"" + word.first + "\" is not a 32-bit number";
            return false;
        }
        *word.second = static_cast<uint32_t>(v.asLargestUInt());
    }
    if (root.isMember("game_items")) {
        if (!root["game_items"].isObject()) {
            error = path + ": \"game_items\" is not an object";
            return false;
        }
        // Empty indentation writes the object without line breaks. answer() sends this text as the
        // packet body just as it stands here.
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        read.game_items_json = Json::writeString(writer, root["game_items"]);
    }
    if (root.isMember("accounts")) {
        const Json::Value& accounts = root["accounts"];
        if (!accounts.isObject()) {
            error = path + ": \"accounts\" is not an object";
            return false;
        }
        for (const std::string& name : accounts.getMemberNames()) {
            const Json::Value& o = accounts[name];
            LoginAccountWords own;
            const std::tuple<const char*, bool*, uint32_t*> fields[] = {
                {"module_word", &own.has_module, &own.module_word},
                {"payment_word", &own.has_payment, &own.payment_word},
                {"module2_word", &own.has_module2, &own.module2_word}};
            for (const auto& [key, has, word] : fields) {
                if (!o.isObject() || !o.isMember(key)) continue;
                const Json::Value& v = o[key];
                if (!v.isIntegral() || v.asLargestInt() < 0 || v.asLargestInt() > 0xFFFFFFFFLL) {
                    error = path + ": \"" + key + "\" of " + name + " is not a 32-bit number";
                    return false;
                }
                *has = true;
                *word = static_cast<uint32_t>(v.asLargestUInt());
            }
            // Replaces the whole entry of that name, so words set earlier for this account do not
            // survive beside the new ones.
            read.account_words[name] = own;
        }
    }
    if (root.isMember("phone_codes")) {
        const Json::Value& codes = root["phone_codes"];
        if (!codes.isObject()) {
            error = path + ": \"phone_codes\" is not an object";
            return false;
        }
        for (const std::string& phone : codes.getMemberNames()) {
            // A code has to be a text because on_login() compares it with the request field
            // character by character; as a number, "0042" would lose its zeros.
            if (!codes[phone].isString()) {
                error = path + ": the code of " + phone + " is not a text";
                return false;
            }
            read.phone_codes[phone] = codes[phone].asString();
        }
    }
    options = std::move(read);
    return true;
}

// All or nothing: one bad account fails the whole file, and out is assigned only after the last
// one was read.
bool LoginServer::load_accounts(const std::string& path, std::vector<LoginAccount>& out, std::string& error,
                                int64_t start_time) {
    std::string s;
    if (!read_whole_file(path, s)) {
        error = path + ": cannot be read";
        return false;
    }
    // Works on the raw text, so it has to come before the parse.
    s = WebState::fill_times(s, start_time);
    Json::Value root;
    if (!parse_json(s, root, error)) return false;
    if (!root.isObject() || !root["accounts"].isArray()) {
        error = path + ": \"accounts\" is not an array";
        return false;
    }
    std::vector<LoginAccount> accounts;
    for (const Json::Value& o : root["accounts"]) {
        LoginAccount a;
        if (!read_account(o, a, error)) {
            error = path + ": " + error;
            return false;
        }
        accounts.push_back(std::move(a));
    }
    out = std::move(accounts);
    return true;
}

// Builds the account without storing it anywhere. The salt is new on each call, so the same
// password gives different digests for two accounts, and the password itself is not kept. Salt and
// iterations are set first because the digest is computed from them.
LoginAccount LoginServer::make_account(const std::string& account, const std::string& password, uint32_t user_id,
                                       const std::string& nickname) {
    LoginAccount a;
    a.account = account;
    a.salt = random_hex(kSaltBytes);
    a.iterations = kPbkdf2Iterations;
    a.password_hash = pbkdf2(password, a.salt, a.iterations);
    a.user_id = user_id;
    a.nickname = nickname;
    return a;
}

bool LoginServer::check_password(const LoginAccount& account, const std::string& password) {
    const std::string digest = pbkdf2(password, account.salt, account.iterations);
    // An empty digest means the derivation failed and must not match an equally empty stored hash.
    // The sizes are compared before CRYPTO_memcmp, which reads the given length from both sides
    // and takes the same time wherever they differ.
    return !digest.empty() && digest.size() == account.password_hash.size() &&
           CRYPTO_memcmp(digest.data(), account.password_hash.data(), digest.size()) == 0;
}

bool LoginServer::zip_entries(const std::vector<std::pair<std::string, std::string>>& entries,
                              std::vector<uint8_t>& out, std::string& error) {
    return zip_in_memory(entries, out, error);
}

// Takes only the regular files directly in the folder and names each entry by its file name alone.
// A folder that cannot be listed is an error here, while build_config_zips() treats a missing
// subfolder as an empty zip.
bool LoginServer::zip_folder(const std::string& folder, std::vector<uint8_t>& out, std::string& error) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // increment() with an error code ends the loop instead of throwing, and ec is examined once
    // afterwards.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    if (ec) {
        error = folder + ": cannot be listed";
        return false;
    }
    // A directory is listed in no particular order; sorting gives the same entry order, and so a
    // comparable archive, on each run.
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& file : files) {
        std::string text;
        if (!read_whole_file(file, text)) {
            error = file.string() + ": cannot be read";
            return false;
        }
        entries.emplace_back(file.filename().string(), std::move(text));
    }
    return zip_entries(entries, out, error);
}

// Gives other code access to the reader above, without asking for credentials. The object's props
// are appended to those in out, and after a failure out may be partly filled.
bool read_account_json(const Json::Value& object, LoginAccount& out, std::string& error) {
    return read_account(object, out, error, false);
}

}  // namespace devserver
