// The launch layer's init request and reply, and its message boxes.
#include <json/json.h>
#include <openssl/crypto.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/tester_build.h"
#include "core/hall_json.h"
#include "core/hall_reply.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/http_request.h"
#include "engine/http_response.h"
#include "ui/kit/UIMessageBox.h"
#include "web/layer_update.h"

#ifndef HALL_INIT_HOST
#error "HALL_INIT_HOST comes from src/cmake/init_host.cmake"
#endif
#ifndef HALL_NATIVE_LIBRARY_NAME
#error "HALL_NATIVE_LIBRARY_NAME comes from src/cmake/init_host.cmake"
#endif

namespace {

// The braced words are placeholders. request_resources fills {USERID} and {ABI} itself and then
// hands the text, with the others still in it, to make_url.
const char* const kInitPath =
    "/mobile/init.php?appid={KINDID}&areaid={AREAID}&channelid={CHANNELID}&keyword={KEYWORD}&version={VERSION}"
    "&userid={USERID}&abi={ABI}";
const char* const kCustomPath =
    "/mobile/custom.php?userid={USERID}&kindid={KINDID}&areaid={AREAID}&channelid={CHANNELID}&keyword={KEYWORD}"
    "&version={VERSION}";

const char* const kTitle = "提示";
const char* const kRetry = "立即重试";
const char* const kCustomer = "咨询客服";
// The trailing number tells apart failures that share a wording: (1) is no response at all and (2)
// a failed request, and in the next pair (1) is a reply of the wrong form and (2) one that reports
// no success.
const char* const kNoResponse = "检测到网络异常,点击确定重新尝试(1)";
const char* const kRequestFailed = "检测到网络异常,点击确定重新尝试(2)";
const char* const kNotJson = "数据格式错误,点击确定重新尝试(1)";
const char* const kBadCode = "数据格式错误,点击确定重新尝试(2)";
const char* const kMissing = "数据缺失,点击确定重新尝试({ID})";
const char* const kRestart = "游戏更新需要手动重启应用后才能生效";

// The "version" entry with this id goes to set_policy_version; it is neither required nor queued
// as an update.
constexpr int kPolicyPackage = 3001;
using feature_bits::kModuleCustomerService;

// A member read as text ("" when missing or of another kind).
std::string text_of(const Json::Value& data, const char* key) {
    // The const lookup yields a null value for a missing key and inserts nothing, but data must be
    // an object, which well_formed has checked by then.
    const Json::Value& v = data[key];
    return v.isString() ? v.asString() : std::string();
}

// A member read as a 32-bit integer (0 when missing or of another kind).
int int_of(const Json::Value& data, const char* key) {
    // isInt also checks the range, so a number such as 3000000000 reads as 0 instead of making
    // asInt throw.
    const Json::Value& v = data[key];
    return v.isInt() ? v.asInt() : 0;
}

bool is_int_or_missing(const Json::Value& v) { return v.isNull() || v.isInt(); }

// The parts of "resdata" that must have their kinds: an object whose
// "version" is an array of objects with integer "id"/"ver", and whose two
// package lists are arrays of integers. Missing ones count as empty.
bool well_formed(const Json::Value& data) {
    if (!data.isObject()) {
        return false;
    }
    const Json::Value& versions = data["version"];
    if (!versions.isNull()) {
        if (!versions.isArray()) {
            return false;
        }
        for (const Json::Value& entry : versions) {
            // The object test must come first, because looking up a key in a number or a text is
            // an error in JsonCpp.
            if (!entry.isObject() || !is_int_or_missing(entry["id"]) || !is_int_or_missing(entry["ver"])) {
                return false;
            }
        }
    }
    for (const char* key : {"update_games", "install_games"}) {
        const Json::Value& list = data[key];
        if (list.isNull()) {
            continue;
        }
        if (!list.isArray()) {
            return false;
        }
        for (const Json::Value& id : list) {
            // A null inside a list is refused, unlike a missing "id" of a version entry, since
            // int_list converts every element without a test of its own.
            if (!id.isInt()) {
                return false;
            }
        }
    }
    return true;
}

// Relies on well_formed having passed: asInt would throw on an element such as a text. A missing
// list gives an empty vector.
std::vector<int> int_list(const Json::Value& list) {
    std::vector<int> out;
    if (list.isArray()) {
        for (const Json::Value& id : list) {
            out.push_back(id.asInt());
        }
    }
    return out;
}

}  // namespace

namespace {
// The string is built on first use and handed out by reference, so set_init_host writes the same
// object that init_host reads.
std::string& init_host_override() {
    static std::string host;
    return host;
}
}  // namespace

// An empty override selects the built-in host, so setting an empty text undoes an earlier
// override. The templates are built anew on each call, so a change takes effect with the next
// request.
std::string layer_update::init_host() {
    return init_host_override().empty() ? std::string(HALL_INIT_HOST) : init_host_override();
}

void layer_update::set_init_host(const std::string& host) { init_host_override() = host; }

std::string layer_update::init_template() { return "https://" + init_host() + kInitPath; }

std::string layer_update::custom_template() { return "https://" + init_host() + kCustomPath; }

std::string layer_update::native_library_name() { return HALL_NATIVE_LIBRARY_NAME; }

// Starts the init request, both the first time and after the retry button. The static below is
// initialised once per process, so retries do not register the exit handler again. The reply
// arrives in on_http_resources.
void layer_update::request_resources() {
    // The process may end with the init request still on its way (the
    // restart box ends the application): the shared client's transfer thread
    // is stopped before the TLS library is torn down at exit. The library and
    // the client are set up first, so that their own clean-up is registered
    // before this one and runs after it.
    static const bool stop_at_exit =
        OPENSSL_init_crypto(0, nullptr) == 1 && engine::network::HttpClient::getInstance() != nullptr &&
        std::atexit([] { engine::network::HttpClient::destroyInstance(); }) == 0;
    (void)stop_at_exit;
    class_global_data* global = get_share_global_data();
    start_loading();
    status_->setText("");
    std::string url = class_tools::string_replace_key_with_integer(
        init_template(), "{USERID}", static_cast<int>(global->get_config_value("userid", 0LL)));
    url = class_tools::string_replace_key(url, "{ABI}", class_tools::get_phone_abi());
    url = global->make_url(url);

    // An earlier request must be let go before request_ is overwritten; otherwise its reference
    // would be lost and its late reply could still reach this layer.
    drop_request();
    auto* request = new engine::network::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::network::HttpRequest::Type::GET);
    request->setResponseCallback(this, httpresponse_selector(layer_update::on_http_resources));
    engine::network::HttpClient* client = engine::network::HttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeoutSeconds);
    client->send(request);
    request_ = request;  // the creator's reference, until the reply
    ++requests_;

    progress_->setPercent(0);
    progress_back_->setVisible(true);
    progress_->setVisible(true);
}

// Detaches the layer from a request under way. It does nothing when none is held, so calling it
// twice is harmless.
void layer_update::drop_request() {
    if (request_ != nullptr) {
        engine::network::HttpRequest* request = request_;
        request_ = nullptr;
        // The layer holds itself across the two calls on the request: if clearing the callback
        // gives up a reference to the layer, it still lives until the final release. request_ is
        // already null by then, so a nested call finds nothing to drop.
        retain();
        request->setResponseCallback(nullptr, nullptr);
        request->release();
        release();
    }
}

void layer_update::cleanup() {
    // The request goes first, so that no reply is delivered to a layer whose base clean-up has
    // run.
    drop_request();
    engine::ui::Layout::cleanup();
}

void layer_update::on_http_resources(engine::network::HttpClient* client, engine::network::HttpResponse* response) {
    (void)client;
    // The reference is given up before the reply is handled, because handling may lead to a new
    // request, whose pointer must not be released here.
    if (request_ != nullptr) {
        request_->release();
        request_ = nullptr;
    }
    handle_reply(hall_reply::read_reply(response, kMaxReplyBytes));
}

// Works in stages: kind of reply, success code, form of the data, native library, then settings
// and packages. Each failure shows a box and returns. No setting is stored before the library
// check has passed, but a missing package is found only after the addresses have been stored.
void layer_update::handle_reply(const hall_reply::web_reply& reply) {
    switch (reply.kind) {
        case hall_reply::reply_kind::no_response:
            show_failure(kNoResponse);
            return;
        case hall_reply::reply_kind::failed:
            show_failure(kRequestFailed);
            return;
        case hall_reply::reply_kind::not_json:
        case hall_reply::reply_kind::not_object:
            show_failure(kNotJson);
            return;
        case hall_reply::reply_kind::answered:
            break;
    }
    if (!reply.success()) {
        show_failure(kBadCode);
        return;
    }
    const Json::Value& data = reply.resdata;
    if (!well_formed(data)) {
        show_failure(kNotJson);
        return;
    }
    class_global_data* global = get_share_global_data();

    // The native library must be the one the server expects. Its digest is
    // taken only when the reply names a full one to compare it with: the
    // library of a build with symbols is a hundred megabytes, 0.2 s of the
    // main thread.
    const std::string expected = text_of(data, "md5");
    const std::string actual = expected.size() == 32
                                   ? class_tools::file_md5(class_tools::get_document_path() + native_library_name())
                                   : std::string();
    // Both digests must have 32 characters for a mismatch to count, so a reply without "md5" goes
    // on. The comparison is case-sensitive, and file_md5 gives lower-case digits.
    if (expected.size() == 32 && actual.size() == 32 && expected != actual) {
        show_restart();
        return;
    }

    // From here on, absent members are passed on as empty text or port 0, not skipped.
    const std::string ip = text_of(data, "ip");
    global->set_config_value("ip", static_cast<long long>(class_tools::ip2int(ip)));
    global->set_game_download_url(text_of(data, "updateurl"));
    global->set_feedback_address(text_of(data, "feedbackurl"));
    global->set_server_address(text_of(data, "serverurl"));
    global->set_policy_address(text_of(data, "policyurl"));
    global->set_lobby_address(text_of(data, "address"), int_of(data, "port"));
    global->set_action_address(text_of(data, "action_address"), int_of(data, "action_port"));
    const std::string account = text_of(data, "account");
    const std::string password = text_of(data, "password");
    // The account is replaced only when both parts came; one without the other leaves it as it
    // was.
    if (!account.empty() && !password.empty()) {
        global->set_local_accout(account, password);
    }

    std::map<int, int> versions;
    for (const Json::Value& entry : data["version"]) {
        // A repeated id keeps its last "ver", and an entry without "id" is filed under 0.
        versions[int_of(entry, "id")] = int_of(entry, "ver");
    }
    // count is asked first because operator[] would insert a missing id with version 0.
    if (versions.count(kPolicyPackage) != 0) {
        global->set_policy_version(versions[kPolicyPackage]);
    }
    // A tester pointed at the test login server keeps the games as they are:
    // the reply's forced game updates are left out (neither required nor
    // fetched); the hall's own packages still update.
    const bool test_server = global->beta_address == tester_build::test_server_host();
    const std::vector<int> update_games = test_server ? std::vector<int>() : int_list(data["update_games"]);
    const std::vector<int> install_games = int_list(data["install_games"]);

    const int app = global->get_app_id();
    // The lobby package of this application is preferred when the server lists it. With app 12 and
    // an entry 4012, lobby is 4012 and the required ids are 4012, 5000, 7000 and 7012; without
    // that entry the first one is 4000.
    const int lobby = versions.count(4000 + app) != 0 ? 4000 + app : 4000;
    std::vector<int> required = {lobby, 5000, 7000, 7000 + app};
    required.insert(required.end(), update_games.begin(), update_games.end());
    for (int id : required) {
        // Every required id is checked before anything is queued, so versions[id] in the loops
        // below finds a real entry. The first one missing is named in the message.
        if (versions.count(id) == 0) {
            show_failure(class_tools::string_replace_key_with_integer(kMissing, "{ID}", id));
            return;
        }
    }

    pending_.clear();
    running_.clear();
    for (int id : {lobby, 5000, 7000, 7000 + app}) {
        // Only an older local version is queued: 5 against a listed 7 is, 7 against 7 is not, and
        // neither is a newer local one.
        if (global->get_local_game_version(id) < versions[id]) {
            pending_[id] = kPending;
        }
    }
    // These ids are not in the required list, so one without a version entry does not stop the
    // launch.
    for (int id : install_games) {
        global->install(id);
    }
    for (int id : update_games) {
        if (global->get_local_game_version(id) < versions[id]) {
            // pending_ is keyed by id, so a game listed twice is still queued once.
            pending_[id] = kPending;
        }
    }
    if (pending_.empty()) {
        end_without_updates();
    } else {
        start_updates();
    }
}

// The customer service button appears only when its module is present, and never for area 1 with
// channel 3. Both forms offer the retry, which sends the request again.
void layer_update::show_failure(const std::string& text) {
    class_global_data* global = get_share_global_data();
    const bool plain = global->get_area_id() == 1 && global->get_channel_id() == 3;
    if (!plain && global->have_local_module(kModuleCustomerService)) {
        UIMessageBox::ShowMessageBox(text, kTitle, 4, kRetry, kCustomer, this,
                                     messagebox_selector(&layer_update::on_btn_messagebox_retry), this,
                                     messagebox_selector(&layer_update::on_btn_messagebox_customer), 0, nullptr);
    } else {
        UIMessageBox::ShowMessageBox(text, kTitle, 0, kRetry, "", this,
                                     messagebox_selector(&layer_update::on_btn_messagebox_retry), nullptr, nullptr,
                                     0, nullptr);
    }
}

// The only button leads to on_btn_messagebox_exit, so the launch does not go on with a library
// that differs from the expected one.
void layer_update::show_restart() {
    UIMessageBox::ShowMessageBox(kRestart, kTitle, 0, "确定", "", this,
                                 messagebox_selector(&layer_update::on_btn_messagebox_exit), nullptr, nullptr, 0,
                                 nullptr);
}

void layer_update::on_btn_messagebox_retry(int value, void* data) {
    (void)value;
    (void)data;
    request_resources();
}

void layer_update::on_btn_messagebox_exit(int value, void* data) {
    (void)value;
    (void)data;
    engine::Director::getInstance()->end();
}

// Opens the address last stored from "feedbackurl", which may come from an earlier reply, and does
// nothing when it is empty. No new request is started here.
void layer_update::on_btn_messagebox_customer(int value, void* data) {
    (void)value;
    (void)data;
    const std::string address = get_share_global_data()->get_feedback_address();
    if (!address.empty()) {
        class_tools::open_url(address);
    }
}
