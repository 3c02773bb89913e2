// The exchange catalogue, the notices and the mails with their read entries
// and red dots.
#include "web_data_test_support.h"

namespace webdatatest {
namespace {

class Lists : public WebDataTest {};

// Builds a success reply with mail ids 1 to count, all of status 0. The first 40 carry an award,
// and award_on_last gives the final mail one too: mails_of(45, true) puts awards on 1 to 40 and 45
// and leaves 41 to 44 without.
std::string mails_of(int count, bool award_on_last) {
    std::string list;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) list += ",";
        list += "{\"mailid\":" + std::to_string(i) + ",\"status\":0";
        if (i <= 40 || (award_on_last && i == count)) list += R"(,"prop_award":[{"id":1,"cnt":5}])";
        list += "}";
    }
    return ok("{\"mails\":[" + list + "]}");
}

TEST_F(Lists, TheExchangeCatalogueAndItsDot) {
    // Groups are flattened into one catalogue: two items from the first, none from the group whose
    // exchanges is a string, one from the last, hence 3. The malformed group does not stop the
    // reading.
    serve("/mobile/exchange.php",
          ok(R"([{"exchanges":[{"id":1,"name":"票","cost_config":[{"id":1002,"cnt":1}]},)"
             R"({"id":2,"left_num":4,"cost_config":[{"id":1002,"cnt":1},{"id":1061,"cnt":9},{"id":1061,"cnt":2}],)"
             R"("prop_config":[{"id":1101,"cnt":7}]}]},{"exchanges":"x"},{"exchanges":[{"id":3,"cost_config":[{"id":1070,"cnt":1}]}]}])"));
    EXPECT_EQ(run([] { w()->request_exchange_data(); }), strings{"MSG_WEB_EXCHANGE_DATA_UPDATA"});
    ASSERT_EQ(w()->exchange_list.size(), 3u);
    EXPECT_EQ(w()->exchange_list[1].cost_config.at(1061), 2);  // a repeated id keeps the last
    EXPECT_EQ(w()->exchange_list[1].prop_config.at(1101), 7);

    struct row {
        const char* what;
        std::map<uint32_t, int64_t> props;
        int dot;
    };
    // Item 1 costs one 1002, item 2 one 1002 and two 1061, item 3 one 1070. An item lights the dot
    // when its whole cost map is covered, so a single 1061 is not enough; item 1 is passed over
    // even with five 1002 held.
    const row rows[] = {
        {"nothing held", {}, 0},
        {"only the ticket item is affordable: skipped", {{1002, 5}}, 0},
        {"ticket and 1061 x2", {{1002, 1}, {1061, 2}}, 1},
        {"one 1061 short", {{1002, 1}, {1061, 1}}, 0},
        {"the third item", {{1070, 1}}, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->prop_map.clear();
        for (const auto& p : r.props) g()->prop_map[p.first] = {p.first, p.second, 0, 0};
        EXPECT_EQ(w()->have_exhange_data_tips(), r.dot);
    }
    struct_exchange_data out;
    EXPECT_EQ(w()->select_exchange_data_by_cost_prop(1061, out), 1);
    EXPECT_EQ(out.id, 2);
    // Marks the struct so that the next call, which finds no item costing id 5 and returns 0, can
    // be seen to leave it untouched.
    out.name = "kept";
    EXPECT_EQ(w()->select_exchange_data_by_cost_prop(5, out), 0);
    EXPECT_EQ(out.name, "kept");

    // an item with an empty cost map lights the dot
    w()->exchange_list.push_back(struct_exchange_data());
    // With nothing held, the parsed items cannot be paid for, so only the empty cost map, which
    // has no entry to fall short, can give 1.
    g()->prop_map.clear();
    EXPECT_EQ(w()->have_exhange_data_tips(), 1);

    // failures keep the catalogue
    serve("/mobile/exchange.php", "not json");
    run([] { w()->request_exchange_data(); });
    serve("/mobile/exchange.php", R"({"rescode":4,"resmsg":"维护"})");
    run([] { w()->request_exchange_data(); });
    EXPECT_EQ(toasts(), (strings{"解析兑换数据失败", "维护(4)"}));
    // Three parsed items plus the one pushed by hand; that one would be gone had a failed reply
    // rebuilt the list.
    EXPECT_EQ(w()->exchange_list.size(), 4u);
}

TEST_F(Lists, NoticesAndTheirDot) {
    serve("/mobile/notice.php", ok(R"([{"id":1,"title":"t","btn_name":""},{"id":2,"btn_name":"去看看"},{"id":3}])"));
    EXPECT_EQ(run([] { w()->request_notice_data(); }),
              (strings{"MSG_WEB_NOTICE_DATA_UPDATA", "MSG_UPDATE_TIP_NOTICE"}));
    ASSERT_EQ(w()->notice_list.size(), 3u);
    EXPECT_EQ(w()->notice_list[0].btn_name, "我知道了");
    EXPECT_EQ(w()->notice_list[1].btn_name, "去看看");
    EXPECT_EQ(w()->notice_list[2].btn_name, "我知道了");

    struct row {
        const char* what;
        const char* stored;  // nullptr: nothing stored
        int dot;
    };
    // The dot is on while a listed notice is absent from the stored ids. Their order does not
    // matter, and a setting that fails to parse counts as nothing seen.
    const row rows[] = {
        {"nothing stored", nullptr, 1},
        {"two of three seen", "[1,2]", 1},
        {"all seen", "[3,2,1]", 0},
        {"not JSON", "[1,", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A null row writes an empty array, which also replaces what the row before left under
        // this key.
        g()->set_config_value("notices_10001", r.stored != nullptr ? r.stored : "[]");
        EXPECT_EQ(w()->have_notice_data_tips(), r.dot);
    }
    // another user's setting does not count
    g()->set_config_value("notices_10001", "[]");
    g()->set_config_value("notices_10002", "[1,2,3]");
    EXPECT_EQ(w()->have_notice_data_tips(), 1);

    // a failure code empties the list, posts nothing; the dot is then off
    serve("/mobile/notice.php", R"({"rescode":2,"resmsg":"失败"})");
    EXPECT_EQ(run([] { w()->request_notice_data(); }), strings{});
    // Mails and the exchange catalogue survive a failure code; notices are dropped, and without a
    // toast.
    EXPECT_TRUE(w()->notice_list.empty());
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(w()->have_notice_data_tips(), 0);

    // a body that does not parse changes nothing
    serve("/mobile/notice.php", ok(R"([{"id":1}])"));
    run([] { w()->request_notice_data(); });
    serve("/mobile/notice.php", "{");
    run([] { w()->request_notice_data(); });
    EXPECT_EQ(w()->notice_list.size(), 1u);
}

TEST_F(Lists, MailsKeepFortyAndLaterOnesOnlyWithAnAward) {
    struct row {
        int count;
        bool award_on_last;
        size_t kept;
    };
    // Past the first 40, a mail is kept only if it has an award: 40 + 1 = 41 when mail 45 has one,
    // since 41 to 44 have none.
    for (const row& r : {row{45, false, 40}, row{45, true, 41}, row{3, false, 3}}) {
        SCOPED_TRACE(r.count);
        serve("/mobile/mail.php", mails_of(r.count, r.award_on_last));
        run([] { w()->request_mail_data(); });
        EXPECT_EQ(w()->mail_list.size(), r.kept);
    }
}

TEST_F(Lists, MailTextsAreUrlDecodedAndTheLogTimeKept) {
    serve("/mobile/mail.php",
          ok(R"({"mails":[{"mailid":4,"title":"%E9%82%AE+a","message":"50%25","logtime":"2026-01-01+10%3A00",)"
             R"("btn_action":"game%3A101","btn_name":"%E5%8E%BB","status_award":[{"id":100001,"cnt":3600}]}]})"));
    run([] { w()->request_mail_data(); });
    ASSERT_EQ(w()->mail_list.size(), 1u);
    const struct_mail_data& m = w()->mail_list[0];
    EXPECT_EQ(m.title, "邮 a");
    EXPECT_EQ(m.message, "50%");
    // Unlike the texts around it, logtime stays as received, with its + and %3A, so code that
    // shows it has to decode it first.
    EXPECT_EQ(m.logtime, "2026-01-01+10%3A00");
    EXPECT_EQ(m.btn_action, "game:101");
    EXPECT_EQ(m.btn_name, "去");
    ASSERT_EQ(m.status_award.size(), 1u);
    EXPECT_EQ(m.status_award[0].cnt, 3600);
}

TEST_F(Lists, ReadEntriesAreLoadedPrunedAndSavedCompactly) {
    // The first three ids count up from first_listed; the rest are 1003 and up and so never match
    // the served mails 1 to 3. The extra spaces are absent from the form that saving writes.
    auto stored = [](int count, int first_listed) {
        std::string text = "[";
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += ", ";
            const int id = i < 3 ? first_listed + i : 1000 + i;
            text += "{ \"id\" : " + std::to_string(id) + ", \"status\" : 1 }";
        }
        return text + "]";
    };
    serve("/mobile/mail.php", mails_of(3, false));  // mail ids 1, 2, 3
    struct row {
        const char* what;
        std::string text;
        size_t entries;
    };
    // Unlisted entries are dropped once 20 are stored. 25 entries shrink to ids 1, 2 and 3, 19
    // stay whole, and 20 holding 500 to 502 and 1003 to 1019 leave none.
    const row rows[] = {
        {"25 stored, three for listed mails", stored(25, 1), 3},
        {"19 stored, kept whether listed or not", stored(19, 1), 19},
        {"20 stored, none listed", stored(20, 500), 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        g()->set_config_value("mails_10001", r.text);
        run([] { w()->request_mail_data(); });
        EXPECT_EQ(w()->read_mail_ids.size(), r.entries);
    }
    // a text that does not parse leaves the entries as they were
    w()->read_mail_ids = {{5, 1}, {3, 0}};
    g()->set_config_value("mails_10001", "[{");
    w()->init_read_mail_ids();
    EXPECT_EQ(w()->read_mail_ids.size(), 2u);
    EXPECT_EQ(w()->save_read_mail_ids(), 1);
    EXPECT_EQ(g()->get_config_value("mails_10001", ""), R"([{"id":3,"status":0},{"id":5,"status":1}])");
}

TEST_F(Lists, StatusChangesDeletionsAndTheMailDot) {
    serve("/mobile/mail.php",
          ok(R"({"mails":[{"mailid":1,"status":0,"prop_award":[{"id":1,"cnt":5}]},{"mailid":2,"status":0},)"
             R"({"mailid":3,"status":1,"prop_award":[{"id":1,"cnt":5}]}]})"));
    // An entry with status 0 is enough to count as read, so mails 1 and 2 start out read. Mail 1
    // is open with an award, mail 2 open without one, mail 3 already handled.
    g()->set_config_value("mails_10001", R"([{"id":1,"status":0},{"id":2,"status":0}])");
    run([] { w()->request_mail_data(); });
    // mail 1 read and open with an award: 2
    EXPECT_EQ(w()->get_mail_data_tips_status(), 2);
    // an unread open mail without an award: 4
    w()->read_mail_ids.erase(2);
    // Mail 1 still has its open award, so 4 wins over 2 when both apply.
    EXPECT_EQ(w()->get_mail_data_tips_status(), 4);
    EXPECT_EQ(run([] { EXPECT_EQ(w()->change_mail_status_by_id(2, 1), 1); }), strings{"MSG_UPDATE_TIP_MAIL"});
    EXPECT_EQ(w()->read_mail_ids.at(2), 1);
    EXPECT_EQ(w()->get_mail_data_tips_status(), 2);
    EXPECT_EQ(run([] { EXPECT_EQ(w()->change_mail_status_by_id(9, 1), 0); }), strings{});
    // a handled mail with an award alone: 0
    EXPECT_EQ(run([] { EXPECT_EQ(w()->delete_mail_data_by_id(1), 1); }),
              (strings{"MSG_WEB_MAIL_DATA_UPDATA", "MSG_UPDATE_TIP_MAIL"}));
    EXPECT_EQ(w()->mail_list.size(), 2u);
    EXPECT_EQ(w()->mail_list[0].mailid, 2);
    // The read entry outlives its mail; pruning at load removes such leftovers once enough are
    // stored.
    EXPECT_EQ(w()->read_mail_ids.count(1), 1u);
    run([] { w()->delete_mail_data_by_id(2); });
    EXPECT_EQ(w()->get_mail_data_tips_status(), 0);
    EXPECT_EQ(run([] { EXPECT_EQ(w()->delete_mail_data_by_id(2), 0); }), strings{});
    w()->mail_list.clear();
    EXPECT_EQ(w()->get_mail_data_tips_status(), 0);
}

}  // namespace
}  // namespace webdatatest
