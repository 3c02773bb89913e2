// The web server's password changes, props, verifications and session
// checks reaching a login server's accounts.
#include "login_server.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

void connect_login_accounts(WebServer& web, LoginServer& login) {
    LoginServer* server = &login;
    WebAccounts accounts;
    accounts.set_password = [server](uint32_t user_id, const std::string& password) {
        return server->set_password(user_id, password);
    };
    web.set_accounts(std::move(accounts));
    // The props and verifications of the login server's users reach its
    // accounts, and the sessions it gives are those the routes check.
    web.state().set_account_state(login.account_state());
}

}  // namespace devserver
