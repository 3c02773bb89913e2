// The friend-room score sheet: the ranking (equal scores in the order given,
// no row dropped whatever its score), the table's cells, the room and time
// labels, the shared picture's size for 4, 7 and 25 rows, the three share
// outcomes through the host's sandbox, and what closes the sheet.
#include <climits>
#include <filesystem>

#include "features/contest/popups/contest_fixture.h"
#include "features/contest/UIGameGrade.h"
#include "jni/bridge_test_support.h"
#include "kit/files.h"
#include "kit/java_host.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"

namespace contest_test {
namespace {

// Given to modules() to switch WeChat sharing on; with 0 the sheet shows a hint to the player
// instead of calling the host.
constexpr uint32_t kWechatShare = 0x4;

// Rows go in as given and no rank is filled in, because ranking them is what the sheet is tested
// for.
struct_grade_data sheet_of(const std::string& room, const std::vector<std::pair<std::string, int32_t>>& rows) {
    struct_grade_data sheet;
    sheet.room_code = room;
    for (const auto& row : rows) {
        struct_game_grade grade;
        grade.name = row.first;
        grade.grade = row.second;
        sheet.grade_list.push_back(grade);
    }
    return sheet;
}

// Width and height of a PNG file from its header; (0, 0) when it is none.
std::pair<uint32_t, uint32_t> png_size(const std::string& path) {
    // A PNG starts with eight signature bytes, then the header chunk's length and type, which puts
    // the width at byte 16 and the height at byte 20. Hence 24 bytes are the least that can be
    // read, and the name is compared from byte 1.
    const std::string bytes = testkit::read_file(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](size_t at) {
        uint32_t v = 0;
        // PNG numbers are big-endian: 00 00 03 1A gives 794. The cast to uint8_t matters because a
        // signed char of 0x80 or more would spread its sign over the higher bits.
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

class ScoreSheet : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        // The time label is compared with a full date and time, so the clock must not run on its
        // own.
        fix_clock();
        // The sandbox calls go to the Java host, which need not be running; the tests that do
        // without it still run.
        if (testkit::java_host_running()) {
            bridge_test::sandbox_reset();
            bridge_test::sandbox_version(1001);
        }
    }
    void TearDown() override {
        // A return value planted for the share call would otherwise last into later tests.
        if (testkit::java_host_running()) bridge_test::sandbox_reset();
        class_tools::reset();
        ContestTest::TearDown();
    }
    static UIGameGrade* show(struct_grade_data sheet) {
        UIGameGrade::ShowGameGrade(sheet);
        advance(0.2);
        return UIGameGrade::Instance();
    }
    // Presses share without letting the loop run, so that the host's answer
    // waits for the next frame.
    static std::string share(UIGameGrade* sheet) {
        EXPECT_TRUE(engine::testing::tapWidget(sheet->get_share()));
        return sheet->get_picture_path();
    }
    // A missing cell or row comes back as a marker text and not as a crash, so the failed
    // comparison tells which of the two was absent.
    static std::string cell_text(UIGameGrade* sheet, ssize_t idx) {
        engine::ui::TableViewCell* cell = sheet->get_table()->cellAtIndex(idx);
        if (cell == nullptr) return "<none>";
        auto* row = dynamic_cast<UIGameGradeItem*>(cell->getChildByTag(UIGameGrade::kRowTag));
        if (row == nullptr) return "<no row>";
        return row->get_rank()->getString() + " " + row->get_name()->getString() + " " + row->get_grade()->getString();
    }
};

TEST_F(ScoreSheet, RowsRankByScoreAndEqualScoresKeepTheirOrder) {
    // Ann and Cy both have 5. They get the ranks 2 and 3, in the order given, and do not share a
    // place.
    UIGameGrade* sheet = show(sheet_of("654321", {{"Ann", 5}, {"Bo", 12}, {"Cy", 5}, {"Di", -3}}));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->get_room()->getString(), "房间号：654321");
    EXPECT_EQ(sheet->get_time()->getString(), "游戏时间：2026/12/27 09:00");
    EXPECT_EQ(sheet->get_note()->getString(), "好友房仅供娱乐，请勿他用！");
    // The table fills from the bottom: the last cell is the first place.
    EXPECT_EQ(cell_text(sheet, 3), "1 Bo +12");
    EXPECT_EQ(cell_text(sheet, 2), "2 Ann +5");
    EXPECT_EQ(cell_text(sheet, 1), "3 Cy +5");
    EXPECT_EQ(cell_text(sheet, 0), "4 Di -3");
    // Cell 3 holds the first rank, so it must also lie higher on the screen than cell 0.
    EXPECT_GT(sheet->get_table()->cellAtIndex(3)->getPositionY(), sheet->get_table()->cellAtIndex(0)->getPositionY());
    save_shot("score_sheet");

    // Scores at the ends of the range are ranked too; 0 shows "+0".
    struct rank_case {
        std::vector<std::pair<std::string, int32_t>> rows;
        std::string ranked;
    };
    // The lowest int32 value is used because a search for the best score that starts from some
    // very low number would never pick it and would lose the row. Two such rows must both be
    // listed, and an empty sheet must give no ranks.
    const rank_case cases[] = {
        {{{"a", INT32_MIN}, {"b", 0}, {"c", -100000000}, {"d", INT32_MAX}},
         "1 d +2147483647|2 b +0|3 c -100000000|4 a -2147483648|"},
        {{{"x", INT32_MIN}, {"y", INT32_MIN}}, "1 x -2147483648|2 y -2147483648|"},
        {{}, ""},
    };
    for (const rank_case& c : cases) {
        SCOPED_TRACE(c.ranked);
        // The sheet is shown again without being closed, so the rows of the former case must be
        // replaced and not added to.
        sheet = show(sheet_of("7", c.rows));
        std::string ranked;
        for (const struct_game_grade& g : sheet->get_sorted_grades()) {
            ranked += std::to_string(g.rank) + " " + g.name + " " + UIGameGradeItem::grade_text(g.grade) + "|";
        }
        EXPECT_EQ(ranked, c.ranked);
        EXPECT_EQ(sheet->get_room()->getString(), "房间号：7");
        EXPECT_EQ(sheet->get_table()->getUsedCells().size(), c.rows.size());
    }
}

TEST_F(ScoreSheet, ThePictureHoldsEveryRow) {
    struct size_case {
        int rows;
        uint32_t height;
        size_t pool_after;
    };
    // Four rows fit the normal height of 474, and every further row adds 60: seven give 474 + 180
    // = 654, and 25 give 474 + 1260 = 1734. The pool holds 20 rows and grows to 25 for the last
    // case, which stands last because the added rows stay.
    const size_case cases[] = {{4, 474, 20}, {7, 654, 20}, {25, 1734, 25}};
    modules(0);  // no WeChat: the picture stays on disk
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.rows);
        std::vector<std::pair<std::string, int32_t>> rows;
        for (int i = 0; i < c.rows; ++i) rows.emplace_back("p" + std::to_string(i), i);
        UIGameGrade* sheet = show(sheet_of("1", rows));
        const std::string path = share(sheet);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(png_size(path), std::make_pair(794u, c.height));
        EXPECT_EQ(sheet->get_item_pool().size(), c.pool_after) << "rows made for a picture stay pooled";
        // Pooled rows left visible would be drawn over the sheet.
        for (const UIGameGradeItem* row : sheet->get_item_pool()) EXPECT_FALSE(row->isVisible());
        // Back to the shown size and places.
        EXPECT_FLOAT_EQ(sheet->getSize().height, 474);
        EXPECT_FLOAT_EQ(sheet->get_head(0)->getPositionY(), 130);
        EXPECT_FLOAT_EQ(sheet->get_share()->getPositionY(), 55 - 237);
        EXPECT_TRUE(sheet->get_table()->isVisible());
        advance(0.3);
        EXPECT_FALSE(sheet->isVisible());
        // Without a share nothing else removes the file, so the test does it.
        std::filesystem::remove(path);
    }
}

TEST_F(ScoreSheet, TheThreeShareOutcomes) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM";
    struct share_case {
        const char* name;
        uint32_t modules;
        const char* host_returns;  // nullptr: the host's default (true, an answer follows)
        const char* toast;         // nullptr: none
        bool kept_after_call;
        bool kept_after_answer;
    };
    // A started share keeps the file until the host answers, then deletes it. A failed call
    // deletes it at once and shows a message, and without WeChat the file stays for good.
    const share_case cases[] = {
        {"shared", kWechatShare, nullptr, nullptr, true, false},
        {"the call fails", kWechatShare, "false", "微信分享接口调用失败，请重试...", false, false},
        {"no WeChat", 0, nullptr, "温馨提示：请将战绩截图并分享给好友哦~", true, true},
    };
    for (const share_case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_test::sandbox_reset();
        bridge_test::sandbox_version(1001);
        // Must come after the reset, which would wipe the planted value, and before the button is
        // pressed.
        if (c.host_returns != nullptr) bridge_test::sandbox_set("share_wechat_image", "returns", c.host_returns);
        UIHinting::clear_shown();
        modules(c.modules);
        UIGameGrade* sheet = show(sheet_of("1", {{"Ann", 5}}));
        // Emptied after the sheet is shown, so the log holds the calls made by the share alone.
        bridge_test::sandbox_clear_log();
        const std::string path = share(sheet);
        ASSERT_FALSE(path.empty());
        // Looked at before the host's answer is let in; the second look, after the drain, shows
        // what the answer changed.
        EXPECT_EQ(std::filesystem::exists(path), c.kept_after_call);
        bool asked = false;
        for (const auto& call : bridge_test::sandbox_calls()) {
            // The path handed to the host must be the very one the sheet reports, so a call with
            // another file counts as not asked.
            if (call[0] == "share_wechat_image") asked = call.size() > 1 && call[1] == path;
        }
        EXPECT_EQ(asked, c.modules != 0) << "the host was asked to share the picture";
        ASSERT_TRUE(bridge_test::sandbox_drain());
        advance(0.3);
        EXPECT_EQ(std::filesystem::exists(path), c.kept_after_answer);
        EXPECT_EQ(toasts(), c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        EXPECT_FALSE(sheet->isVisible()) << "the sheet closes in every case";
        // Two of the cases have already deleted the file, and removing a missing path is no error.
        std::filesystem::remove(path);
    }
}

TEST_F(ScoreSheet, ATouchEndingOutsideClosesItAndTheBackKeyDoesNot) {
    UIGameGrade* sheet = show(sheet_of("1", {{"Ann", 5}}));
    ASSERT_NE(sheet, nullptr);
    // The sheet stays open on the back key, unlike the records view and the details popup.
    UIBaseView::onKeyBackClicked();
    advance(0.3);
    EXPECT_TRUE(sheet->isVisible());
    const engine::Vec2 on_frame(480, 500);
    const engine::Vec2 outside(20, 20);
    // Begun and ended on the frame: open.
    engine::testing::tapAt(on_frame);
    advance(0.3);
    EXPECT_TRUE(sheet->isVisible());
    // Begun on the frame, ended outside it: closed.
    engine::TouchDispatcher::getInstance()->touchBegan(on_frame.x, on_frame.y);
    engine::TouchDispatcher::getInstance()->touchEnded(outside.x, outside.y);
    advance(0.3);
    EXPECT_FALSE(sheet->isVisible());
    // Begun and ended outside: closed.
    sheet = show(sheet_of("1", {{"Ann", 5}}));
    engine::testing::tapAt(outside);
    advance(0.3);
    EXPECT_FALSE(sheet->isVisible());
}

}  // namespace
}  // namespace contest_test
