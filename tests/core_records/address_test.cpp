// Service addresses: the login-server precedence, the action server, the
// configured pages and the expanded customer-service, terms and policy pages.
#include <regex>

#include "records_test_support.h"

namespace {

using records_test::state_object;

// State objects are opened on database files in the fixture's folder, given addresses through
// setters or plain members, and read back through the getters. A stored address is also checked
// through a second object on the same file. Most page getters fill in placeholders such as
// {USERID} when they are read, while the share pages come back as stored.
class Addresses : public records_test::records_fixture {};

// The tester override wins over table "lobby"; with neither, the caller's
// empty host stays and the login client falls back to its own host list.
TEST_F(Addresses, LoginServerPrecedence) {
    struct lobby_case {
        const char* name;
        bool stored;
        const char* beta_address;
        int beta_port;
        std::string host;
        int port;
    };
    // Host and port are overridden separately: the "tester port" row keeps the stored host and
    // takes 9100, and the "tester address" row keeps the stored port 9002.
    const lobby_case cases[] = {
        {"nothing known: built-in list", false, "", 0, "", 0},
        {"table lobby", true, "", 0, "login.example", 9002},
        {"tester port", true, "", 9100, "login.example", 9100},
        {"tester address", true, "10.0.0.9", 0, "10.0.0.9", 9002},
        {"tester both, nothing stored", false, "10.0.0.9", 9100, "10.0.0.9", 9100},
    };
    int n = 0;
    for (const lobby_case& c : cases) {
        // Each row gets a database file of its own, lobby0.db, lobby1.db and so on, so an address
        // stored by one row cannot reach the next.
        state_object s(folder() + "lobby" + std::to_string(n++) + ".db");
        if (c.stored) s->set_lobby_address("login.example", 9002);
        s->beta_address = c.beta_address;
        s->beta_port = c.beta_port;
        std::string host;
        int port = 0;
        s->get_lobby_address(host, port);
        EXPECT_EQ(host, c.host) << c.name;
        EXPECT_EQ(port, c.port) << c.name;
    }
}

TEST_F(Addresses, ActionServer) {
    {
        // The block ends this object before the next one opens the same file, so the address
        // checked at the end has to come from the database.
        state_object s(db_path());
        std::string first;
        int port = 0;
        s->get_action_address(first, port);
        EXPECT_EQ(port, 9005);
        // The default build's template is the bundled server's host, which
        // has no "{ID}"; a template with one gets a number from 1 to 16.
        std::smatch m;
        ASSERT_TRUE(std::regex_match(first, m, std::regex(R"(127\.0\.0\.1|action(\d+)\.gamehall\.example)"))) << first;
        // The group takes part only in the second alternative of the pattern; for the plain host
        // it is unmatched and there is no number to check. The match refers into first, so first
        // must stay unchanged while m is read.
        if (m[1].matched) {
            const int n = std::stoi(m[1].str());
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 16);
        }
        // With up to 16 possible hosts one repeat could agree by chance, but twenty in a row would
        // hardly do so if the host were drawn again.
        for (int i = 0; i < 20; ++i) {
            std::string again;
            s->get_action_address(again, port);
            EXPECT_EQ(again, first) << "the first chosen host stays for the process";
        }
        s->set_action_address("act.example", 9105);
    }
    state_object next(db_path());
    std::string host;
    int port = 0;
    next->get_action_address(host, port);
    EXPECT_EQ(host, "act.example");
    EXPECT_EQ(port, 9105);
}

TEST_F(Addresses, ConfiguredPages) {
    state_object s;
    s->update_address = "http://u/old";
    EXPECT_EQ(s->get_update_address(), "http://u/old");
    // The v60 address wins once it is set, although the older one is still there.
    s->update_address_v60 = "http://u/new";
    EXPECT_EQ(s->get_update_address(), "http://u/new");
    s->update_hint = "有新版本";
    s->share_address = "http://s/{USERID}";
    s->share_private_address = "http://p/{USERID}";
    EXPECT_EQ(s->get_update_hint(), "有新版本");
    EXPECT_EQ(s->get_share_address(), "http://s/{USERID}") << "as stored";
    EXPECT_EQ(s->get_share_private_address(), "http://p/{USERID}");

    EXPECT_EQ(s->get_manualpay_address(), "");
    // The id is put in when the address is read, so {USERID} becomes 42 here.
    s->self_user_data.user_id = 42;
    s->manualpay_address = "http://m/?u={USERID}";
    EXPECT_EQ(s->get_manualpay_address(), "http://m/?u=42");
    s->manualpay_address.clear();  // a later configuration without it
    EXPECT_EQ(s->get_manualpay_address(), "");

    s->set_policy_version(7);
    EXPECT_EQ(s->get_policy_version(), 7);
}

TEST_F(Addresses, CustomerServiceTermsAndPolicyPages) {
    state_object s(db_path());
    s->self_user_data.user_id = 42;
    s->self_user_data.account = "a&b";

    // With nothing configured the three pages are empty strings.
    EXPECT_EQ(s->get_feedback_address(), "");
    EXPECT_EQ(s->get_server_address(), "");
    EXPECT_EQ(s->get_policy_address(), "");
    {
        // Fallback settings are read once per process (cached); a new object
        // stands for a new start.
        state_object fresh(db_path());
        fresh->self_user_data.user_id = 42;
        fresh->self_user_data.account = "a&b";
        fresh->set_config_value("customer_url", "http://cs/?u={USERID}&a={ACCOUNT}");
        fresh->set_config_value("serverterms_url", "http://terms/{USERID}");
        // The ampersand of the account is written as %26; left as it is, it would end the a
        // parameter and start another one.
        EXPECT_EQ(fresh->get_feedback_address(), "http://cs/?u=42&a=a%26b");
        EXPECT_EQ(fresh->get_server_address(), "http://terms/42");
        EXPECT_EQ(fresh->get_policy_address(), "http://terms/42") << "the policy falls back to the terms setting";

        // Addresses set directly win over the configuration values stored above, which stay in
        // place.
        fresh->set_feedback_address("http://fb/?a={ACCOUNT}");
        fresh->set_server_address("http://srv/{USERID}");
        fresh->set_policy_address("http://pol/{USERID}");
        EXPECT_EQ(fresh->get_feedback_address(), "http://fb/?a=a%26b");
        EXPECT_EQ(fresh->get_server_address(), "http://srv/42");
        EXPECT_EQ(fresh->get_policy_address(), "http://pol/42");

        // This step comes last because the pages of app 998 replace even the terms and policy
        // addresses set directly; the id becomes part of their path.
        ASSERT_TRUE(fresh->load_build_parameters(records_test::config_xml(998, 1, 1, "k", "p")));
        EXPECT_EQ(fresh->get_server_address(), "https://www.gamehall.example/998/terms.html");
        EXPECT_EQ(fresh->get_policy_address(), "https://www.gamehall.example/998/policy.html");
        EXPECT_EQ(fresh->get_feedback_address(), "http://fb/?a=a%26b") << "app 998 changes only terms and policy";
    }
}

}  // namespace
