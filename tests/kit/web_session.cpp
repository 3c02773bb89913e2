#include "kit/web_session.h"

#include <cctype>
#include <memory>

#include "account_state.h"
#include "web_server_state.h"

namespace testkit {

void open_web_session(devserver::WebServer& server, uint32_t user, const std::string& session) {
    std::shared_ptr<devserver::AccountState> accounts = server.state().account_state();
    if (!accounts) {
        accounts = std::make_shared<devserver::AccountState>();
        server.state().set_account_state(accounts);
    }
    accounts->open_session(user, session);
}

std::string test_session(uint32_t user) { return "test-" + std::to_string(user); }

std::string with_session(devserver::WebServer& server, const std::string& target) {
    const size_t query = target.find('?');
    if (query == std::string::npos) return target;
    const std::string params = "&" + target.substr(query + 1);
    if (params.find("&session=") != std::string::npos) return target;
    const size_t at = params.find("&userid=");
    if (at == std::string::npos) return target;
    uint64_t user = 0;
    size_t i = at + 8;
    for (; i < params.size() && std::isdigit(static_cast<unsigned char>(params[i])) && user <= UINT32_MAX; ++i) {
        user = user * 10 + static_cast<uint64_t>(params[i] - '0');
    }
    if (user == 0 || user > UINT32_MAX) return target;
    const uint32_t id = static_cast<uint32_t>(user);
    open_web_session(server, id, test_session(id));
    return target + "&session=" + test_session(id);
}

}  // namespace testkit
