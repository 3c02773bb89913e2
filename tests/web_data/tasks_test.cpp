// The task list: the game and mask tests, the fields, the three arrays, the
// status updates and the reward claim.
#include "web_data_test_support.h"

namespace webdatatest {
namespace {

// The cases load a list through the task route and then read task_list in order. Game 101 is
// entered both as listed and as offered, so that a task tied to it can pass the game test, while
// an id such as 999 cannot.
class Tasks : public WebDataTest {
protected:
    // The base SetUp has to run first: it clears game_list and game_items and would wipe these
    // entries.
    void SetUp() override {
        WebDataTest::SetUp();
        g()->game_list = {{101, "a", "", 0}};
        g()->game_items = {{1, {101}}};
    }
    // The ids in list order, duplicates included, so a comparison checks order as well as content.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& t : w()->task_list) out.push_back(t.task_id);
        return out;
    }
};

// extra is the raw text of further members without braces, and the comma is added only when there
// is some: task(1, "\"authmask\":6") gives {"task_id":1,"authmask":6}.
std::string task(int id, const std::string& extra = "") {
    return "{\"task_id\":" + std::to_string(id) + (extra.empty() ? "" : "," + extra) + "}";
}

// Each row sends a single task with one property, so the list size alone tells whether the filter
// let it through.
TEST_F(Tasks, TheFiltersKeepOnlyTasksOfThisInstallation) {
    // words: auth 2, module 0x0F, module2 0x10, payment 0x01 (server AND local)
    g()->set_server_words(2, 0x0F, 0x10, 0x01);
    struct row {
        const char* what;
        std::string extra;
        bool kept;
    };
    // A mask passes when all its bits are in the matching word. 6 is binary 110 and lacks a bit
    // against 2; 5 lies inside 0x0F, while 16 lies outside it; 48 is 0x30 and needs 0x20 besides
    // 0x10. The value -1 has every bit set and would fail that test, yet it passes as no
    // restriction.
    const row rows[] = {
        {"no keys", "", true},
        {"game 100 is not listed but passes", R"("complete_kindid":100)", true},
        {"a listed and offered game", R"("complete_kindid":101)", true},
        {"a game that is not listed", R"("complete_kindid":999)", false},
        {"authmask 6 against 2", R"("authmask":6)", false},
        {"authmask 2 against 2", R"("authmask":2)", true},
        {"authmask 0", R"("authmask":0)", true},
        {"authmask -1", R"("authmask":-1)", true},
        {"modulemask1 all bits set", R"("modulemask1":5)", true},
        {"modulemask1 one bit missing", R"("modulemask1":16)", false},
        {"modulemask2", R"("modulemask2":48)", false},
        {"paymask", R"("paymask":2)", false},
        {"mask of the wrong type reads as absent", R"("authmask":"6")", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        serve("/mobile/task.php", ok("[" + task(1, r.extra) + "]"));
        run([] { w()->request_task_data(); });
        // A loaded list replaces the one before, so the size speaks for this row alone.
        EXPECT_EQ(w()->task_list.size(), r.kept ? 1u : 0u);
    }
}

// Task 7 carries the full set of fields, 8 a style with only one of its keys, and 9 a style that
// is no object. The odd values must not cost a record its place in the list.
TEST_F(Tasks, ARecordTakesItsFieldsCapsItsProgressAndReadsTheStyle) {
    serve("/mobile/task.php",
          ok("[" +
             task(7, R"("task_logo":3,"task_logo_url":"u","status":1,"task_name":"n","task_desc":"d","curr_count":12,)"
                     R"("complete_count":10,"task_model":4,"reward_name":"r","task_url":"game:101","units":"局",)"
                     R"("btn_name":"b","active":9,"style":{"label":4294967295,"sonLabel":6},)"
                     R"("reward":[{"id":1,"cnt":500},{"id":1002,"cnt":2},"bad"])") +
             "," + task(8, R"("style":{"label":1})") + "," + task(9, R"("style":"x","curr_count":3)") + "]"));
    run([] { w()->request_task_data(); });
    ASSERT_EQ(ids(), (std::vector<int>{7, 8, 9}));
    const struct_task_data& t = w()->task_list[0];
    EXPECT_EQ(t.task_logo, 3);
    EXPECT_EQ(t.task_logo_url, "u");
    // The reply says 12 of 10, and the progress is cut to the complete count.
    EXPECT_EQ(t.curr_count, 10);
    EXPECT_EQ(t.complete_count, 10);
    EXPECT_EQ(t.units, "局");
    // 4294967295 does not fit a signed 32-bit integer, so the label has to be read as unsigned.
    EXPECT_EQ(t.label, 0xFFFFFFFFu);
    EXPECT_EQ(t.sonLabel, 6u);
    // The string "bad" among the rewards is skipped; the two objects around it are kept.
    ASSERT_EQ(t.reward.size(), 2u);
    EXPECT_EQ(t.reward[1].id, 1002);
    EXPECT_EQ(w()->task_list[1].label, 1u);
    EXPECT_EQ(w()->task_list[1].sonLabel, 0u);
    EXPECT_EQ(w()->task_list[2].label, 0u);
    EXPECT_EQ(w()->task_list[2].curr_count, 0);  // capped at complete_count 0
}

// Each row first loads a list holding only task 1, so {1} afterwards means the old list was kept
// and other ids mean it was replaced.
TEST_F(Tasks, TheListRepliesAsOneTable) {
    struct row {
        const char* what;
        std::string body;
        int status;
        bool loaded;
        std::vector<int> ids;
        strings posted;
    };
    // A replaced list posts both messages, in this order.
    const strings replaced = {"MSG_WEB_TASK_DATA_UPDATA", "MSG_GROWTH_FUND_RELOAD_TIP"};
    // The arrays are joined as resdata, weekly, forever. A resdata that is an object adds nothing
    // but does not stop the weekly tasks. A failure code still counts as loaded, whereas a reply
    // that cannot be read, or a status of 503, does not.
    const row rows[] = {
        {"three arrays in order",
         R"({"rescode":1,"resdata":[{"task_id":2}],"week_tasks":[{"task_id":3}],"forever_tasks":[{"task_id":4}]})",
         200, true, {2, 3, 4}, replaced},
        {"resdata an object, weekly tasks an array",
         R"({"rescode":1,"resdata":{"task_id":2},"week_tasks":[{"task_id":3}]})", 200, true, {3}, replaced},
        {"failure code: loaded, silent, kept", R"({"rescode":0,"resmsg":"x"})", 200, true, {1}, {}},
        {"not JSON: nothing", "oops", 200, false, {1}, {}},
        {"failed transfer: nothing", "", 503, false, {1}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        serve("/mobile/task.php", ok("[{\"task_id\":1}]"));
        run([] { w()->request_task_data(); });
        // Drops toasts of the preparing request, so the check below sees only those of the row.
        UIHinting::clear_shown();
        serve("/mobile/task.php", r.body, r.status);
        EXPECT_EQ(run([] { w()->request_task_data(); }), r.posted);
        // The preparing request succeeded, so a false here shows that the flag does not survive a
        // later failed request.
        EXPECT_EQ(w()->task_loaded, r.loaded);
        EXPECT_EQ(ids(), r.ids);
        EXPECT_TRUE(toasts().empty());
    }
}

// Two tasks share the id 5 on purpose: updates and look-ups take the first one, and the second
// keeps its status 7.
TEST_F(Tasks, StatusUpdatesAndLookUps) {
    serve("/mobile/task.php", ok(R"([{"task_id":5,"status":1},{"task_id":5,"status":7}])"));
    run([] { w()->request_task_data(); });
    // An id that is not in the list posts nothing.
    EXPECT_EQ(run([] { w()->update_task_data(6, 2); }), strings{});
    EXPECT_EQ(run([] { w()->update_task_data(5, 2); }), strings{"MSG_WEB_TASK_DATA_UPDATA|5"});
    // Id 0 matches no task here but still posts the message, without an id behind it.
    EXPECT_EQ(run([] { w()->update_task_data(0, 2); }), strings{"MSG_WEB_TASK_DATA_UPDATA"});
    struct_task_data out;
    out.task_name = "untouched";
    // The result tells whether the task was found; when it is 0, out is left as the caller had it.
    EXPECT_EQ(w()->select_task_data(6, out), 0);
    EXPECT_EQ(out.task_name, "untouched");
    EXPECT_EQ(w()->select_task_data(5, out), 1);
    EXPECT_EQ(out.status, 2);
    EXPECT_EQ(w()->task_list[1].status, 7);
}

// One claim changes three things: the task's status, the props named in "fundchange", and the
// award shown to the player.
TEST_F(Tasks, AClaimAddsTheFundsShowsTheAwardAndUpdatesTheTask) {
    serve("/mobile/task.php", ok(R"([{"task_id":5,"status":2}])"));
    run([] { w()->request_task_data(); });
    // The props must exist before the claim, since a fund change adds only to known ones: 50 + 100
    // gives 150 and 3 + 5 gives 8, while 999 is not created.
    g()->prop_map[1] = {1, 50, 0, 0};
    g()->prop_map[1000] = {1000, 3, 0, 0};
    serve("/mobile/taskaward.php",
          ok(R"({"status":3,"fundchange":[{"fund_id":1000,"fund_count":5},{"fund_id":999,"fund_count":5},)"
             R"({"fund_id":1,"fund_count":100}],"geted_award":{"prop_award":[{"id":1,"cnt":100}]}})"));
    strings posted = run([] { w()->request_task_award(5); });
    // The task message comes before the one for the player's own data.
    EXPECT_EQ(posted, (strings{"MSG_WEB_TASK_DATA_UPDATA|5", "MSG_UPDATE_SELF_DATA"}));
    EXPECT_EQ(w()->task_list[0].status, 3);
    EXPECT_EQ(g()->get_prop_count_by_id(1000), 8);
    EXPECT_EQ(g()->get_self_gold(), 150);
    EXPECT_EQ(g()->prop_map.count(999), 0u);
    // the reward object goes to the popup; with no popup on screen (no main
    // layer here) it shows nothing, so the toast says it instead
    ASSERT_EQ(class_global_web_data::award_calls().size(), 1u);
    EXPECT_FALSE(class_global_web_data::award_calls()[0].is_new);
    EXPECT_EQ(class_global_web_data::award_calls()[0].value["prop_award"][0]["cnt"].asInt(), 100);
    EXPECT_EQ(toasts(), strings{"领取奖励成功"});

    // without "geted_award" the whole resdata is the reward object
    serve("/mobile/taskaward.php", ok(R"({"status":4,"prop_award":[]})"));
    run([] { w()->request_task_award(5); });
    ASSERT_EQ(class_global_web_data::award_calls().size(), 2u);
    // The status member proves that the whole resdata was handed over, as the reward object has no
    // such key of its own.
    EXPECT_EQ(class_global_web_data::award_calls()[1].value["status"].asInt(), 4);
    serve("/mobile/taskaward.php", R"({"rescode":-2,"resmsg":"已领取"})");
    UIHinting::clear_shown();
    // A refused claim posts nothing, and the task keeps the status 4 of the claim before.
    EXPECT_EQ(run([] { w()->request_task_award(5); }), strings{});
    EXPECT_EQ(toasts(), strings{"已领取(-2)"});
    EXPECT_EQ(w()->task_list[0].status, 4);
}

}  // namespace
}  // namespace webdatatest
