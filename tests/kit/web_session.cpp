#include "kit/web_session.h"

#include <cctype>
#include <memory>

#include "account_state.h"
#include "core/class_global_data.h"
#include "web_server_state.h"

namespace testkit {

void open_web_session(devserver::WebServer& server, uint32_t user, const std::string& session) {
    server.state().account_state()->open_session(user, session);
}

void log_in_client(devserver::WebServer& server) {
    struct_global_user_data& self = get_share_global_data()->self_user_data;
    if (self.session.empty()) self.session = test_session(self.user_id);
    open_web_session(server, self.user_id, self.session);
}

std::string test_session(uint32_t user) { return "test-" + std::to_string(user); }

namespace {

// The user id the target's "userid" names; 0 when it names none or the
// target carries a "session" of its own.
uint32_t user_without_session(const std::string& target) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return 0;
    // The added "&" lets the first parameter match like the others: "/x?userid=7" is searched as
    // "&userid=7". It also keeps a name that merely ends in "userid" from matching.
    const std::string params = "&" + target.substr(query + 1);
    if (params.find("&session=") != std::string::npos) return 0;
    const size_t at = params.find("&userid=");
    if (at == std::string::npos) return 0;
    uint64_t user = 0;
    size_t i = at + 8;
    // Stops once the value passes UINT32_MAX, so the 64-bit sum cannot overflow however many
    // digits follow. Such an id counts as none.
    for (; i < params.size() && std::isdigit(static_cast<unsigned char>(params[i])) && user <= UINT32_MAX; ++i) {
        user = user * 10 + static_cast<uint64_t>(params[i] - '0');
    }
    return user > UINT32_MAX ? 0 : static_cast<uint32_t>(user);
}

}  // namespace

std::string with_session(devserver::WebServer& server, const std::string& target) {
    const uint32_t user = user_without_session(target);
    if (user == 0) return target;
    open_web_session(server, user, test_session(user));
    return target + "&session=" + test_session(user);
}

std::string with_session(const std::string& target, const std::string& session) {
    return user_without_session(target) == 0 ? target : target + "&session=" + session;
}

}  // namespace testkit
