// Login sessions for the bundled web server in tests that run it without a
// login server: what the login server does at a login (the session goes
// into the account state the web server checks), and a request target
// carrying the session of its user, as the hall's requests do.
//
// Thread safety: main thread of the test.
#pragma once

#include <cstdint>
#include <string>

#include "web_server.h"

namespace testkit {

// Gives the user that login session on server: the server's account state
// records it (for a server without accounts beside it, its own state of no
// accounts, so that the props stay the sample documents').
void open_web_session(devserver::WebServer& server, uint32_t user, const std::string& session);

// Gives the hall's own user (self_user_data of the client's global data) a
// login session on server, as its login would: the session the client
// holds, or test_session() of the user, given to the client too, when it
// holds none.
void log_in_client(devserver::WebServer& server);

// The session a test's requests carry for a user: "test-<user id>".
std::string test_session(uint32_t user);

// The target with "&session=<test_session(user)>" added and that session
// opened for the user its "userid" names; a target without "userid" or
// with a "session" of its own stays as it is.
std::string with_session(devserver::WebServer& server, const std::string& target);
// The target with "&session=<session>" added when it names a "userid" and
// no "session" of its own (the session is not opened).
std::string with_session(const std::string& target, const std::string& session);

}  // namespace testkit
