// The page path: recording, pruning of closed popups, tab switches that
// replace their entry, the busy overlay's pause, and the reports with their
// parent and path identifiers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/class_action_manager.h"
#include "net/class_game_action.h"

namespace {

// Feeds fake pages to the process-wide page tracker and compares the path it keeps and the reports
// it sends with what is expected. A fake page supplies a name and a context that a test may change
// between calls; the fixture empties the path and collects reports for the length of one test.
// Control runs from a test into class_action_manager, which asks the page for its name and
// context, and comes back through the report listener. Because path and listener outlive a test,
// the set-up and tear-down must both run.
class fake_page : public class_page_object {
public:
    explicit fake_page(std::string name, int id = 0, std::string text = {})
        : name_(std::move(name)), id_(id), text_(std::move(text)) {}
    std::string page_name() override { return name_; }
    bool page_context(int& id, std::string& text) override {
        // Id 0 together with an empty text means "no context", and the out parameters are then
        // left untouched. One of the two is enough: a page made with id 1 and no text does have a
        // context.
        if (id_ == 0 && text_.empty())
            return false;
        id = id_;
        text = text_;
        return true;
    }
    // Changing the context of a page that is already on the path imitates a tab switch: same
    // object and name, different id.
    void set_context(int id, std::string text) {
        id_ = id;
        text_ = std::move(text);
    }

private:
    std::string name_;
    int id_;
    std::string text_;
};

class PageTracker : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is static and may hold pages of an earlier test, so it is emptied before the
        // listener begins to collect.
        class_action_manager::reset();
        get_share_game_action()->set_report_listener(
            [this](const class_game_action::page_report& r) { reports.push_back(r); });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture is destroyed; a
        // later report would write into a dead vector.
        get_share_game_action()->set_report_listener({});
        class_action_manager::reset();
    }
    // Flattens the path for a comparison in one step. An entry that is closed but not yet pruned
    // shows as "UIPopupA(closed)".
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& item : class_action_manager::path())
            out.push_back(item.name + (item.open ? "" : "(closed)"));
        return out;
    }
    std::vector<class_game_action::page_report> reports;
};

using names_t = std::vector<std::string>;

TEST_F(PageTracker, ScenariosOfThePath) {
    enum step_kind { start, finish, pause, restart };
    // The page is used by start and finish, the id by pause and restart; the other member is a
    // filler.
    struct step {
        step_kind kind;
        fake_page* page;
        int id;
    };
    fake_page scene("scene_lobby_placeholder");
    fake_page update("scene_update");
    fake_page a("UIPopupA");
    fake_page b("UIPopupB");
    fake_page tabs("UITabs", 1);

    struct scenario {
        const char* title;
        std::vector<step> steps;
        names_t path;
    };
    // Finishing a page marks its entry closed, and a later start prunes it. In the second case the
    // pause is still on when UIPopupB starts, so the closed UIPopupA stays; in the third the
    // restart with the same id comes first, and it goes.
    const std::vector<scenario> scenarios = {
        {"a popup closed before the next one opens is pruned",
         {{start, &update, 0}, {start, &a, 0}, {finish, &a, 0}, {start, &b, 0}},
         {"scene_update", "UIPopupB"}},
        {"while the overlay pauses page 1, a closed popup stays",
         {{start, &update, 0}, {start, &a, 0}, {pause, nullptr, 1}, {finish, &a, 0}, {start, &b, 0}},
         {"scene_update", "UIPopupA(closed)", "UIPopupB"}},
        {"after the overlay has gone, pruning resumes",
         {{start, &update, 0}, {start, &a, 0}, {pause, nullptr, 1}, {finish, &a, 0},
          {restart, nullptr, 1}, {start, &b, 0}},
         {"scene_update", "UIPopupB"}},
        {"the same scene twice is recorded twice",
         {{start, &update, 0}, {start, &update, 0}},
         {"scene_update", "scene_update"}},
        {"the same popup in the same context records nothing",
         {{start, &update, 0}, {start, &tabs, 0}, {start, &tabs, 0}},
         {"scene_update", "UITabs"}},
        {"a first page that is closed and pruned leaves an empty path",
         {{start, &a, 0}, {finish, &a, 0}, {start, &b, 0}},
         {}},
        {"finishing matches the object, not the name",
         {{start, &update, 0}, {start, &a, 0}, {finish, &scene, 0}, {start, &b, 0}},
         {"scene_update", "UIPopupA", "UIPopupB"}},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.title);
        // The scenarios share the page objects and the static path, so without this a scenario
        // would begin with the entries of the one before it.
        class_action_manager::reset();
        for (const step& st : s.steps) {
            switch (st.kind) {
            // True does not mean that an entry was added: the repeated UITabs start returns true
            // and records nothing, and so does UIPopupB in the scenario that ends with an empty
            // path.
            case start: EXPECT_TRUE(class_action_manager::page_start(st.page)); break;
            case finish: EXPECT_TRUE(class_action_manager::page_finish(st.page)); break;
            case pause: class_action_manager::page_pause(st.id); break;
            case restart: class_action_manager::page_restart(st.id); break;
            }
        }
        EXPECT_EQ(names(), s.path);
    }
}

TEST_F(PageTracker, ReportsCarryParentAndPathIdentifiers) {
    fake_page scene("scene_update");
    fake_page a("UIPopupA");
    fake_page b("UIPopupB", 7, "kind");
    ASSERT_TRUE(class_action_manager::page_start(&scene));
    ASSERT_TRUE(class_action_manager::page_start(&a));
    ASSERT_TRUE(class_action_manager::page_finish(&a));
    ASSERT_TRUE(class_action_manager::page_start(&b));

    // Three starts and one finish give three reports, so finishing sends none; index 1 is UIPopupA
    // and index 2 is UIPopupB.
    ASSERT_EQ(reports.size(), 3u);
    const auto& path = class_action_manager::path();
    ASSERT_EQ(path.size(), 2u);
    const std::string scene_guid = path.front().guid;
    EXPECT_EQ(scene_guid.size(), 32u);
    EXPECT_EQ(reports[0].page_name, "scene_update");
    EXPECT_EQ(reports[0].parent_guid, "");
    EXPECT_EQ(reports[0].guid, scene_guid);
    // B's parent is the scene: A was pruned when B started.
    EXPECT_EQ(reports[2].page_name, "UIPopupB");
    EXPECT_EQ(reports[2].parent_guid, scene_guid);
    EXPECT_EQ(reports[2].context_id, 7);
    EXPECT_EQ(reports[2].context_text, "kind");
    // A report of a page start has an empty action name and the value 0. The path did not become
    // empty in between, so the three share one path identifier.
    for (const auto& r : reports) {
        EXPECT_EQ(r.path_guid, class_action_manager::path_guid());
        EXPECT_EQ(r.action_name, "");
        EXPECT_EQ(r.action_value, 0);
    }
    EXPECT_NE(reports[0].guid, reports[1].guid);
}

TEST_F(PageTracker, TabSwitchReplacesTheEntryOnce) {
    fake_page scene("scene_update");
    fake_page tabs("UITabs", 1);
    class_action_manager::page_start(&scene);
    class_action_manager::page_start(&tabs);
    const std::string scene_guid = class_action_manager::path().front().guid;
    tabs.set_context(2, "");
    class_action_manager::page_start(&tabs);
    ASSERT_EQ(class_action_manager::path().size(), 2u);
    EXPECT_EQ(class_action_manager::path().back().context_id, 2);
    // The new tab's parent is the scene, not the tab it replaced, because the old entry leaves the
    // path before the parent is chosen.
    EXPECT_EQ(reports.back().parent_guid, scene_guid);
    const size_t before = reports.size();
    class_action_manager::page_start(&tabs);  // tab 2 again
    EXPECT_EQ(reports.size(), before);
    EXPECT_EQ(class_action_manager::path().size(), 2u);
}

TEST_F(PageTracker, PathGuidIsKeptUntilAPathStartsFromEmpty) {
    fake_page scene("scene_update");
    class_action_manager::page_start(&scene);
    const std::string first = class_action_manager::path_guid();
    class_action_manager::reset();
    // Emptying the path keeps its identifier; the next page started on the empty path draws a new
    // one.
    EXPECT_EQ(class_action_manager::path_guid(), first);
    class_action_manager::page_start(&scene);
    EXPECT_NE(class_action_manager::path_guid(), first);
}

TEST_F(PageTracker, NullPagesAndPredicates) {
    EXPECT_FALSE(class_action_manager::page_start(nullptr));
    EXPECT_FALSE(class_action_manager::page_finish(nullptr));
    EXPECT_TRUE(class_action_manager::path().empty());
    EXPECT_TRUE(reports.empty());
    // An empty path counts as finished, and so does one whose last page is closed. An open last
    // page or a pause makes the answer false.
    EXPECT_TRUE(is_last_page_finish());

    // A restart for an id that was not paused has no effect and does not unbalance the pause
    // state.
    class_action_manager::page_restart(5);
    EXPECT_FALSE(is_pages_pause());

    fake_page scene("scene_logon");
    fake_page a("UIPopupA");
    class_action_manager::page_start(&scene);
    EXPECT_TRUE(is_last_page(&scene));
    EXPECT_FALSE(is_last_page(&a));
    EXPECT_FALSE(is_last_page_finish());
    class_action_manager::page_start(&a);
    class_action_manager::page_finish(&a);
    EXPECT_TRUE(is_last_page_finish());
    class_action_manager::page_pause(1);
    EXPECT_TRUE(is_pages_pause());
    EXPECT_FALSE(is_last_page_finish());

    struct_page_item x, y;
    x.name = y.name = "p";
    x.context_id = 1;
    EXPECT_FALSE(is_same_page(x, y));
    y.context_id = 1;
    EXPECT_TRUE(is_same_page(x, y));
    for (const char* n : {"scene_update", "scene_logon", "scene_room", "scene_game"}) {
        x.name = n;
        EXPECT_TRUE(is_scene_page(x)) << n;
    }
    // The name shares the "scene_" prefix with the four accepted ones, so whole names are
    // compared, not the prefix.
    x.name = "scene_lobby";
    EXPECT_FALSE(is_scene_page(x));
}

TEST_F(PageTracker, ActionsAgainstTheCurrentPage) {
    fake_page scene("scene_update");
    fake_page a("UIPopupA", 3, "ctx");
    EXPECT_FALSE(class_action_manager::action("scene_update", "tap", 1, "t"));  // empty path
    class_action_manager::page_start(&scene);
    class_action_manager::page_start(&a);
    const size_t before = reports.size();
    // An action needs a name and must be for the last page of the path; a refused one sends no
    // report.
    EXPECT_FALSE(class_action_manager::action("UIPopupA", "", 1, "t"));
    EXPECT_FALSE(class_action_manager::action("scene_update", "tap", 1, "t"));
    EXPECT_EQ(reports.size(), before);

    EXPECT_TRUE(class_action_manager::action("UIPopupA", "tap", 9, "text"));
    ASSERT_EQ(reports.size(), before + 1);
    const auto& r = reports.back();
    EXPECT_EQ(r.page_name, "UIPopupA");
    EXPECT_EQ(r.context_id, 3);
    EXPECT_EQ(r.context_text, "ctx");
    // The parent of an action is the page it happened on, not that page's parent. The action gets
    // an identifier of its own but adds no entry to the path.
    EXPECT_EQ(r.parent_guid, class_action_manager::path().back().guid);
    EXPECT_NE(r.guid, r.parent_guid);
    EXPECT_EQ(r.action_name, "tap");
    EXPECT_EQ(r.action_value, 9);
    EXPECT_EQ(r.action_text, "text");
    EXPECT_EQ(class_action_manager::path().size(), 2u);

    // The popup closed: pruning leaves the scene as the current page.
    class_action_manager::page_finish(&a);
    // No page is started in between, so action itself has to prune the closed popup before it
    // compares names.
    EXPECT_FALSE(class_action_manager::action("UIPopupA", "tap", 1, ""));
    EXPECT_TRUE(class_action_manager::action("scene_update", "tap", 1, ""));
}

}  // namespace
