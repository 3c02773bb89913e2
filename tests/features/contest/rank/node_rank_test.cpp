// The node ranking: opened in the lobby only, the request it sends, the rows
// and the own row of a reply (places, medals and numbers, noble badges,
// nicknames, counts), the loading animation, refused and unreadable
// replies, praises from a row and from the own row, the slide, the mask and
// the back key; and the bundled web server's ranking and praise routes.
#include "account/account_fixture.h"
#include "core/web_api.h"
#include "engine/ui/ui_testing.h"
#include "features/contest/UIRank.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"
#include "web_server/web_server_fixture.h"

namespace contest_rank_test {
namespace {

using account_test::AccountTest;

// Scene 3 is where the ranking opens and scene 4 is where it stays shut; the fixture starts each
// test in scene 3.
constexpr int kLobbyScene = 3;
constexpr int kGameScene = 4;
// The own entries and the own-row praise query spell this id out as 10001, so a new value has to
// be changed there too.
constexpr uint32_t kUser = 10001;

// A reply entry.
std::string entry(int rank, int userid, int noble, const char* nickname, int score = 7, int star = 2) {
    // The nickname goes into the JSON without escaping, so pass no quotes or backslashes. The two
    // closing braces end the user object and the entry.
    return std::string(R"({"rank":)") + std::to_string(rank) + R"(,"score":)" + std::to_string(score) +
           R"(,"star":)" + std::to_string(star) + R"(,"user":{"nickname":")" + nickname + R"(","userid":)" +
           std::to_string(userid) + R"(,"faceid":0,"gender":1,"frame":0,"noble":)" + std::to_string(noble) + "}}";
}

// An empty mine leaves the myRank key out altogether instead of sending null. So reply({}, "") has
// an empty ranks array and nothing else in resdata.
std::string reply(const std::vector<std::string>& ranks, const std::string& mine) {
    std::string out = R"({"rescode":1,"resmsg":"","resdata":{"ranks":[)";
    for (size_t i = 0; i < ranks.size(); ++i) out += (i ? "," : "") + ranks[i];
    out += "]";
    if (!mine.empty()) out += R"(,"myRank":)" + mine;
    return out + "}}";
}

// Each test serves canned replies for /rank and /praise through http_, drives the view by
// advancing frames, and then reads the view's nodes and the recorded requests.
class NodeRank : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // The scene is global state, so it is saved before the lobby is set and put back in
        // TearDown; otherwise later tests would start in the wrong scene.
        scene_before_ = g()->get_curr_scene();
        g()->set_curr_scene(kLobbyScene);
        g()->self_user_data.user_id = kUser;
        // The braces mark the parts filled in per request. The paths must match those the tests
        // serve and count, and the order of the parameters is the order the expected query strings
        // use.
        set_url(web_api::kRank, "/rank?type={TYPE}&nodeid={NODEID}&size={SIZE}&cursor={CURSOR}");
        set_url(web_api::kRankPraise, "/praise?type={TYPE}&nodeid={NODEID}&touserid={TOUSERID}");
    }
    void TearDown() override {
        g()->set_curr_scene(scene_before_);
        AccountTest::TearDown();
    }
    // Returns null when the view was not created, so callers check it before use. The 0.05 s step
    // runs the first frames but ends before the slide does, which the slide test relies on.
    UIRank* open(int node) {
        UIRank::ShowRank(node);
        advance(0.05);
        return UIRank::Instance();
    }
    // The count is the total since the test began, not the number of new requests, so loops pass
    // the hits read before opening plus one. Settling afterwards lets the reply reach the view
    // before anything is checked; it is skipped if the request never came.
    bool wait_rank_requests(size_t count) {
        return testkit::frames_until([&] { return http_.hits("/rank") >= count; }) && testkit::settle();
    }
    int scene_before_ = 0;
};

TEST_F(NodeRank, OpensInTheLobbyOnly) {
    http_.serve("/rank", reply({}, ""), "application/json");
    g()->set_curr_scene(kGameScene);
    // Cleared first, so that the empty list below speaks for this attempt to open alone.
    shown_views::clear();
    EXPECT_EQ(open(106), nullptr);
    EXPECT_TRUE(shown_views::screen().empty());
    g()->set_curr_scene(kLobbyScene);
    UIRank* view = open(106);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    ASSERT_TRUE(wait_rank_requests(1));
    EXPECT_EQ(http_.requests("/rank")[0].query, "type=yesterday-win&nodeid=106&size=50&cursor=0");
    EXPECT_EQ(view->get_node_id(), 106);
    // Both start with values other than the expected ones, so the checks prove that page_context
    // wrote them, the empty text included.
    int context = 0;
    std::string text = "x";
    EXPECT_TRUE(view->page_context(context, text));
    EXPECT_EQ(context, 106);
    EXPECT_EQ(text, "");
    // 50 rows are built at once and wait in the pool.
    EXPECT_EQ(view->get_pool_size(), 50u);
    EXPECT_TRUE(view->get_rows().empty());
}

TEST_F(NodeRank, RowsAndTheOwnRow) {
    // What the own row should show for one myRank entry. The label sits at 25 when a medal or
    // number is shown with it, and at 50 when it stands alone.
    struct own_case {
        const char* what;
        std::string mine;
        const char* label;
        bool picture;
        bool number;
        float label_y;
    };
    // Rank 3 gets a medal and rank 7 a number. Rank 0, rank 51 (one past the 50 asked for) and a
    // missing myRank all read as not listed.
    const own_case cases[] = {
        {"own rank 3", entry(3, 10001, 0, "我"), "我的排名", true, false, 25},
        {"own rank 7", entry(7, 10001, 0, "我"), "我的排名", false, true, 25},
        {"own rank 0", entry(0, 10001, 0, "我"), "未入榜", false, false, 50},
        {"own rank 51", entry(51, 10001, 0, "我"), "未入榜", false, false, 50},
        {"no myRank", "", "未入榜", false, false, 50},
    };
    // The same view is opened again without being closed, so each pass also checks that nothing is
    // left over from the case before.
    for (const own_case& c : cases) {
        SCOPED_TRACE(c.what);
        http_.serve("/rank",
                    reply({entry(1, 1, 2, "甲"), entry(2, 2, 0, "乙"), entry(3, 3, 0, "丙"),
                           entry(4, 4, 0, "一个很长很长很长很长的昵称"), entry(5, 5, 8, "戊", 12, 9)},
                          c.mine),
                    "application/json");
        // Read before opening, since the request may already be counted by the time open returns.
        const size_t before = http_.hits("/rank");
        UIRank* view = open(106);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(wait_rank_requests(before + 1));
        ASSERT_EQ(view->get_rows().size(), 5u);
        // Shown rows come out of the pool of 50: 50 - 5 = 45. The same figure in every pass shows
        // that the old rows go back before new ones are taken.
        EXPECT_EQ(view->get_pool_size(), 45u);
        EXPECT_EQ(view->get_list()->getInnerContainerSize().height, 500);
        for (size_t k = 0; k < view->get_rows().size(); ++k) {
            // Heights count from the bottom of the 500 high container, so row 0 sits at 400 and
            // row 4 at 0.
            EXPECT_EQ(view->get_rows()[k]->getPosition(), engine::Vec2(0, 500 - 100 - 100 * static_cast<float>(k)));
            EXPECT_EQ(view->get_rows()[k]->get_node_id(), 106);
        }
        UIRankItem* first = view->get_rows()[0];
        EXPECT_TRUE(first->get_rank_picture()->isVisible());
        EXPECT_FALSE(first->get_rank_number()->isVisible());
        EXPECT_EQ(first->get_rank_picture()->getTextureFile(), popup_kit::common_file("common/rank/img_rank_1.png"));
        EXPECT_TRUE(first->get_noble()->isVisible());
        EXPECT_EQ(first->get_noble()->getTextureFile(), popup_kit::common_file("common/rank/img_noble_2.png"));
        // With a noble badge the nickname starts at 248; without one, as in the fourth row, it
        // moves left to 182.
        EXPECT_EQ(first->get_nickname()->getPositionX(), 248);
        EXPECT_FALSE(first->get_own_label()->isVisible());
        // Rank 4 is the first without a medal, so the number takes the picture's place.
        UIRankItem* fourth = view->get_rows()[3];
        EXPECT_FALSE(fourth->get_rank_picture()->isVisible());
        EXPECT_TRUE(fourth->get_rank_number()->isVisible());
        EXPECT_EQ(fourth->get_rank_number()->getString(), "4");
        EXPECT_EQ(fourth->get_rank_number()->getFntFile(), popup_kit::common_file("common/rank/fnt_rank1.fnt"));
        EXPECT_FALSE(fourth->get_noble()->isVisible());
        EXPECT_EQ(fourth->get_nickname()->getPositionX(), 182);
        // The long nickname has to end in three dots. The text must hold at least three bytes, or
        // the start position would wrap around and compare would throw.
        const std::string cut = fourth->get_nickname()->getString();
        EXPECT_EQ(cut.compare(cut.size() - 3, 3, "..."), 0) << cut;
        // This entry overrides the default score 7 and star 2, so 12 and 9 prove which field feeds
        // which label.
        UIRankItem* fifth = view->get_rows()[4];
        EXPECT_EQ(fifth->get_wins()->getString(), "昨日胜局12");
        EXPECT_EQ(fifth->get_stars()->getString(), "9");
        EXPECT_EQ(fifth->get_nickname()->getColor(), engine::Color3B(148, 76, 28));

        // The own row is kept apart from get_rows() and has its own font, backing picture and
        // nickname colour. Its praise button shows even when the user is not listed.
        UIRankItem* own = view->get_own_row();
        EXPECT_TRUE(own->get_own_label()->isVisible());
        EXPECT_EQ(own->get_own_label()->getString(), c.label);
        EXPECT_EQ(own->get_own_label()->getPositionY(), c.label_y);
        EXPECT_EQ(own->get_rank_picture()->isVisible(), c.picture);
        EXPECT_EQ(own->get_rank_number()->isVisible(), c.number);
        EXPECT_EQ(own->get_rank_number()->getFntFile(), popup_kit::common_file("common/rank/fnt_rank2.fnt"));
        EXPECT_EQ(own->get_wins_back()->getTextureFile(), popup_kit::common_file("common/rank/img_win_back2.png"));
        EXPECT_EQ(own->get_nickname()->getColor(), engine::Color3B(107, 42, 24));
        EXPECT_TRUE(own->get_praise()->isVisible());
        // The case before filled in a nickname, 7 wins and 2 stars, so the blanks here show that a
        // missing myRank resets the row.
        if (c.mine.empty()) {
            EXPECT_EQ(own->get_nickname()->getString(), "");
            EXPECT_EQ(own->get_wins()->getString(), "昨日胜局0");
            EXPECT_EQ(own->get_stars()->getString(), "0");
        }
        if (c.picture) {
            EXPECT_EQ(own->get_rank_picture()->getTextureFile(), popup_kit::common_file("common/rank/img_rank_3.png"));
        }
        if (std::string(c.what) == "own rank 3") save_shot("UIRank");
    }
}

TEST_F(NodeRank, LoadingEmptyListsAndRefusals) {
    http_.serve("/rank", reply({}, entry(9, 10001, 0, "我")), "application/json");
    // No records held: the animation plays from the showing until the reply.
    // Read before any frame runs, as a fast reply may land in the first one.
    UIRank::ShowRank(106);
    UIRank* view = UIRank::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->get_loading()->isVisible());
    ASSERT_TRUE(wait_rank_requests(1));
    EXPECT_FALSE(view->get_loading()->isVisible());
    EXPECT_TRUE(view->get_rows().empty());
    // With no rows the inner height is 482, not 0.
    EXPECT_EQ(view->get_list()->getInnerContainerSize().height, 482);
    // The own row is filled from myRank alone, so it shows 9 even though the list is empty.
    EXPECT_EQ(view->get_own_row()->get_rank_number()->getString(), "9");

    // Rows held: another node keeps them until its reply, without the animation.
    http_.serve("/rank", reply({entry(1, 1, 0, "甲"), entry(2, 2, 0, "乙")}, ""), "application/json");
    open(106);
    ASSERT_TRUE(wait_rank_requests(2));
    ASSERT_EQ(view->get_rows().size(), 2u);
    struct failure_case {
        const char* what;
        int status;
        const char* body;
        std::vector<std::string> toasts;
    };
    // Only a readable refusal raises a toast, made of its message and the code in brackets. The
    // last case has rescode 1 and so counts as accepted, but its ranks is an object and its myRank
    // an array.
    const failure_case cases[] = {
        {"refused", 200, R"({"rescode":4,"resmsg":"排行榜维护中"})", {"排行榜维护中(4)"}},
        {"not JSON", 200, "{", {}},
        {"server error", 500, "", {}},
        {"ranks of the wrong type", 200, R"({"rescode":1,"resdata":{"ranks":{"a":1},"myRank":[1]}})", {}},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.what);
        http_.serve("/rank", c.body, "application/json", c.status);
        UIHinting::clear_shown();
        const size_t before = http_.hits("/rank");
        open(107);
        // Two rows are still held from the earlier reply, so the animation stays off while node
        // 107 is being asked for.
        EXPECT_FALSE(view->get_loading()->isVisible());
        ASSERT_TRUE(wait_rank_requests(before + 1));
        EXPECT_EQ(toasts(), c.toasts);
        // The node id changes on opening, whatever the reply, so after a refusal the view says 107
        // over the rows of 106.
        EXPECT_EQ(view->get_node_id(), 107);
        // Wrong types read as absent: an empty list; the rest keep the rows.
        EXPECT_EQ(view->get_rows().size(), std::string(c.what) == "ranks of the wrong type" ? 0u : 2u);
        // Loads two rows again, so that a case added later starts as the others do. This pass has
        // already made one request, hence before + 2.
        if (view->get_rows().empty()) {
            http_.serve("/rank", reply({entry(1, 1, 0, "甲"), entry(2, 2, 0, "乙")}, ""), "application/json");
            open(106);
            ASSERT_TRUE(wait_rank_requests(before + 2));
        }
    }
}

TEST_F(NodeRank, Praise) {
    http_.serve("/rank", reply({entry(1, 501, 0, "甲"), entry(2, 502, 0, "乙")}, entry(3, 10001, 0, "我")),
                "application/json");
    UIRank* view = open(106);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(wait_rank_requests(1));
    // Lets the slide finish, so that the buttons are in their final place before they are tapped.
    advance(0.4);
    struct praise_case {
        const char* what;
        bool own_row;
        const char* body;
        std::vector<std::string> toasts;
        bool asked_again;
        const char* query;
    };
    // Row index 1 holds user 502, and the own row sends the user's own id. Here the refusal's
    // message is shown without its code, unlike a refused ranking.
    const praise_case cases[] = {
        {"accepted", false, R"({"rescode":1,"resmsg":"ok"})", {"点赞成功"}, true,
         "type=yesterday-win&nodeid=106&touserid=502"},
        {"refused", false, R"({"rescode":2,"resmsg":"今天已经点过赞了"})", {"今天已经点过赞了"}, false,
         "type=yesterday-win&nodeid=106&touserid=502"},
        {"from the own row", true, R"({"rescode":1})", {"点赞成功"}, true,
         "type=yesterday-win&nodeid=106&touserid=10001"},
        {"not JSON", false, "x", {}, false, "type=yesterday-win&nodeid=106&touserid=502"},
    };
    for (const praise_case& c : cases) {
        SCOPED_TRACE(c.what);
        http_.serve("/praise", c.body, "application/json");
        UIHinting::clear_shown();
        const size_t ranks_before = http_.hits("/rank");
        const size_t praises_before = http_.hits("/praise");
        // Fetched anew in each pass, because an accepted praise loads the ranking again and the
        // rows may be different objects afterwards.
        UIRankItem* row = c.own_row ? view->get_own_row() : view->get_rows()[1];
        // Brings the second row into view, so that the tap can reach its button.
        view->get_list()->jumpToTop();
        advance(0.05);
        ASSERT_TRUE(tap(row->get_praise()));
        ASSERT_TRUE(testkit::frames_until([&] { return http_.hits("/praise") > praises_before; }));
        ASSERT_TRUE(testkit::settle());
        if (c.asked_again) {
            ASSERT_TRUE(wait_rank_requests(ranks_before + 1));
        }
        EXPECT_EQ(http_.requests("/praise").back().query, c.query);
        EXPECT_EQ(toasts(), c.toasts);
        // Compares both ways: an accepted praise must ask for the ranking again, and a refused or
        // unreadable one must not.
        EXPECT_EQ(http_.hits("/rank") > ranks_before, c.asked_again);
    }
}

TEST_F(NodeRank, SlidesInAndAwayByMaskCloseAndBackKey) {
    http_.serve("/rank", reply({entry(1, 1, 0, "甲")}, ""), "application/json");
    // The panel slides sideways only, so this middle height holds for both the shown and the
    // hidden position.
    const float y = engine::Director::getInstance()->getVisibleSize().height / 2;
    struct close_case {
        const char* what;
        int how;  // 0 mask, 1 close button, 2 back key
    };
    const close_case cases[] = {{"mask", 0}, {"close button", 1}, {"back key", 2}};
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIRank* view = open(106);
        ASSERT_NE(view, nullptr);
        // Only 0.05 s into the slide, the panel is still left of its final place.
        EXPECT_LT(view->get_panel()->getPositionX(), 0);
        advance(0.4);
        EXPECT_EQ(view->get_panel()->getPosition(), engine::Vec2(UIRank::kPanelShownX, y));
        EXPECT_EQ(view->get_mask()->getOpacity(), 255);
        if (c.how == 0) {
            // A point of the mask right of the panel.
            engine::testing::tapAt(engine::Vec2(900, 320));
            advance(0.05);
        } else if (c.how == 1) {
            ASSERT_TRUE(tap(view->get_close()));
        } else {
            // The key goes to the base class, not to this view; the call returns false and the
            // ranking closes.
            EXPECT_FALSE(UIBaseView::onKeyBackClicked());
        }
        // The view is hidden only once the slide out has ended, so this wait must cover the whole
        // slide. The next pass then opens it from the hidden position.
        advance(0.4);
        EXPECT_FALSE(view->isVisible());
        EXPECT_EQ(view->get_panel()->getPosition(), engine::Vec2(UIRank::kPanelHiddenX, y));
        // A tap on the panel does not close it.
    }
    UIRank* view = open(106);
    advance(0.4);
    engine::testing::tapAt(engine::Vec2(286, 320));
    advance(0.4);
    EXPECT_TRUE(view->isVisible());
}

// The bundled web server's ranking: 50 players with demo1 third, the own
// place of a listed and an unlisted user, and a praise once per player.
using webserver_test::WebServerTest;

TEST_F(WebServerTest, NodeRankAndPraiseRoutes) {
    const Json::Value ranks = get("/mobile/noderank.php?type=yesterday-win&nodeid=106&size=50&cursor=0&userid=10001");
    EXPECT_EQ(ranks["rescode"].asInt(), 1);
    ASSERT_EQ(ranks["resdata"]["ranks"].size(), 50u);
    EXPECT_EQ(ranks["resdata"]["ranks"][2]["user"]["userid"].asInt(), 10001);
    EXPECT_EQ(ranks["resdata"]["myRank"]["rank"].asInt(), 3);
    // The stars are read before any praise, as the last check compares against them.
    const int64_t stars = ranks["resdata"]["ranks"][0]["star"].asInt64();
    const int first = ranks["resdata"]["ranks"][0]["user"]["userid"].asInt();
    // User 10002 is not in the list and gets rank 0, which the client shows as not listed.
    EXPECT_EQ(get("/mobile/noderank.php?userid=10002")["resdata"]["myRank"]["rank"].asInt(), 0);
    const std::string praise = "/mobile/rankpraise.php?type=yesterday-win&nodeid=106&userid=10002&touserid=";
    // The order matters: the first praise of this player by 10002 is accepted and the same one
    // again is refused, as is the one for 99.
    EXPECT_EQ(get(praise + std::to_string(first))["rescode"].asInt(), 1);
    EXPECT_EQ(get(praise + std::to_string(first))["rescode"].asInt(), 0);
    EXPECT_EQ(get(praise + "99")["rescode"].asInt(), 0);
    // Of the three praises only one counted, so the stars rise by exactly 1. The list is read as
    // another user, 10001, which shows that the count is shared.
    EXPECT_EQ(get("/mobile/noderank.php?userid=10001")["resdata"]["ranks"][0]["star"].asInt64(), stars + 1);
}

}  // namespace
}  // namespace contest_rank_test
