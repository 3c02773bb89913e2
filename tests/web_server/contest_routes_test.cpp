// The bundled web server's contest routes: the status list per user (times
// decide a timed contest's status, "applied_id" names another open contest
// signed up for), and the sign-up's answers, read back by the next status
// and props requests.
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

// The server keeps each user's contests and props between requests, so a sign-up made by apply()
// shows in the next status() and prop(). Later steps of a case build on earlier ones.
class ContestRoutes : public WebServerTest {
protected:
    // Contest 0 asks for the whole list, another id for that contest alone.
    Json::Value status(uint32_t user, int contest) {
        return get("/mobile/conteststatus.php?gameids=124,231&contestid=" + std::to_string(contest) +
                   "&userid=" + std::to_string(user));
    }
    // The rescode is 1 even when the sign-up is refused; the answer is the inner status, with 0
    // for accepted.
    int apply(uint32_t user, int contest) {
        const Json::Value reply = get("/mobile/contestapply.php?id=" + std::to_string(contest) +
                                      "&starttime=0&userid=" + std::to_string(user));
        EXPECT_EQ(reply["rescode"].asInt(), 1);
        return reply["resdata"]["status"].asInt();
    }
    // The pointer leads into reply, so the caller must keep that value alive as long as it uses
    // the result.
    static const Json::Value* element(const Json::Value& reply, int id) {
        for (const Json::Value& e : reply["resdata"]["lists"]) {
            if (e["id"].asInt() == id) return &e;
        }
        return nullptr;
    }
};

TEST_F(ContestRoutes, StatusListByUserAndContest) {
    const Json::Value all = status(10001, 0);
    ASSERT_EQ(all["resdata"]["lists"].size(), 5u);
    struct row {
        int id;
        int status;
        bool applied;
    };
    // User 10001 is signed up for contest 4 in the sample data, and for no other.
    for (const row& r : {row{1, 2, false}, row{2, 2, false}, row{3, 1, false}, row{4, 4, true}, row{5, 2, false}}) {
        SCOPED_TRACE(r.id);
        const Json::Value* e = element(all, r.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ((*e)["status"].asInt(), r.status);
        EXPECT_EQ((*e)["applied"].asBool(), r.applied);
    }
    EXPECT_EQ(all["resdata"]["applied_id"].asInt(), 0) << "a started contest blocks no sign-up";
    // The default of true makes a missing "applied" member fail the check instead of passing as
    // false.
    EXPECT_EQ(element(status(10002, 0), 4)->get("applied", true).asBool(), false);
    const Json::Value one = status(10001, 2);
    ASSERT_EQ(one["resdata"]["lists"].size(), 1u);
    EXPECT_GT(one["resdata"]["lists"][0]["start_time"].asInt64(), 0) << "relative times filled";

    const Json::Value list = get("/mobile/contestlist.php?gameids=124,231&contestid=0&userid=10001");
    EXPECT_EQ(list["resdata"]["lists"].size(), 5u);
}

TEST_F(ContestRoutes, SignUpAnswersAndIsReadBack) {
    const int64_t ingots = prop(10001, 2);
    ASSERT_GE(ingots, 10);
    EXPECT_EQ(apply(10001, 2), 0);
    EXPECT_EQ(prop(10001, 2), ingots - 10) << "the first cost that can be paid";
    // Kept in a variable because e points into it.
    const Json::Value after = status(10001, 0);
    const Json::Value* e = element(after, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE((*e)["applied"].asBool());
    EXPECT_EQ((*e)["apply_count"].asInt(), 13);
    // Asked about contest 1, the reply names contest 2 as the other one signed up for.
    EXPECT_EQ(status(10001, 1)["resdata"]["applied_id"].asInt(), 2);

    struct answer_case {
        const char* what;
        uint32_t user;
        int contest;
        int answer;
    };
    // The first two rows rely on the sign-up of user 10001 above; the others use 10002, who has
    // none yet. Answer 2 covers both a repeated sign-up and a contest that is not open for it.
    const answer_case cases[] = {
        {"signed up already", 10001, 2, 2},
        {"signed up elsewhere", 10001, 1, 3},
        {"not open yet", 10002, 3, 2},
        {"started", 10002, 4, 2},
        {"hidden", 10002, 5, 2},
        {"no such contest", 10002, 99, 1},
        {"no cost can be paid", 10002, 2, 4},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(apply(c.user, c.contest), c.answer);
    }

    // A full contest.
    Json::Value document = server_->state().document(10002, "conteststatus");
    // The first element is contest 1; a count of 10 fills it, and the sign-up then answers 5.
    document["resdata"]["lists"][0]["apply_count"] = 10;
    server_->state().set_document(10002, "conteststatus", document);
    EXPECT_EQ(apply(10002, 1), 5);
    // Drops the edited document, so the same sign-up finds a free place again and 5000 - 2000
    // leaves 3000.
    server_->reset_state();
    EXPECT_EQ(apply(10002, 1), 0) << "5000 gold pays the 2000";
    EXPECT_EQ(prop(10002, 1), 3000);
}

}  // namespace
}  // namespace webserver_test
