// The agreement, permissions and update-hint popups: pictures by build and
// kind, results after hiding, the update text's line breaks and the update
// page behind the storage permissions.
#include "account_fixture.h"
#include "scenes/logon/UIAgreement.h"
#include "ui/kit/UIPermissions.h"
#include "ui/kit/UIButtonEx.h"
#include "web/UIUpdateHint.h"

namespace account_test {
namespace {

// One listener serves both kinds of popup, because its two callbacks write into the same result
// list.
class ConsentPopups : public AccountTest {
protected:
    result_listener listener_;
};

TEST_F(ConsentPopups, AgreementPictureByBuild) {
    struct build_case {
        int channel, app;
        const char* picture;
    };
    // Channel 5 stands twice because the app decides there: 998 gives message3.png, 1 gives
    // message.png.
    const build_case cases[] = {
        {17, 1, "common/agreement2/message1.png"},  {10, 998, "common/agreement2/message1.png"},
        {3, 998, "common/agreement2/message2.png"}, {5, 998, "common/agreement2/message3.png"},
        {5, 1, "common/agreement2/message.png"},
    };
    for (const build_case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(UIAgreement::message_picture(c.channel, c.app), c.picture);
    }
}

TEST_F(ConsentPopups, AgreementReportsEachButtonOnceAfterHiding) {
    UIAgreement::ShowAgreement(&listener_, 1);
    advance(0.2);
    UIAgreement* popup = UIAgreement::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->get_close()->isVisible());
    save_shot("UIAgreement");
    // From here the listener notes whether the popup is still touchable when a result arrives. Its
    // flag starts as true, so the false expected below also proves that a callback came.
    listener_.watched = popup;
    // These two buttons report no result and leave the popup open, so OK can still be tapped after
    // them.
    ASSERT_TRUE(tap(popup->get_data1()));
    ASSERT_TRUE(tap(popup->get_data2()));
    EXPECT_TRUE(listener_.results.empty());
    ASSERT_TRUE(tap(popup->get_ok()));
    EXPECT_EQ(listener_.results, std::vector<int>{1});
    EXPECT_FALSE(listener_.visible_at_call);
    advance(0.3);
    UIAgreement::ShowAgreement(&listener_, 1);
    advance(0.2);
    // The pointer from the first showing is used again: the popup is hidden after an answer, not
    // destroyed.
    ASSERT_TRUE(tap(popup->get_cancel()));
    // The close button is invisible and cannot be tapped, so its handler is called directly; it
    // reports -1, apart from the 0 of cancel.
    popup->on_btn_popups_close(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(listener_.results, (std::vector<int>{1, 0, -1}));
    // The back key does not close it: no close button, no touchable mask.
    UIAgreement::ShowAgreement(nullptr, 1);
    advance(0.2);
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_TRUE(popup->isVisible());
    ASSERT_TRUE(tap(popup->get_ok()));  // no callback: only hides
    EXPECT_EQ(listener_.results.size(), 3u);
}

TEST_F(ConsentPopups, PermissionPictureByKindAndChannel) {
    struct kind_case {
        int kind, channel;
        const char* picture;
    };
    // For kind 1 the channel decides: 10 and 17 share one picture, while 3 and 5 have their own.
    // Kind 0 gives the same picture for channels 17 and 3.
    const kind_case cases[] = {
        {0, 17, "common/permissions/permissions_phone.png"}, {0, 3, "common/permissions/permissions_phone.png"},
        {1, 10, "common/permissions/permissions_head.png"},  {1, 17, "common/permissions/permissions_head.png"},
        {1, 3, "common/permissions/permissions_head_cus.png"},
        {1, 5, "common/permissions/permissions_file_save.png"},
        {2, 5, "common/permissions/permissions_file_save.png"},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(UIPermissions::picture_for(c.kind, c.channel), c.picture);
    }
}

TEST_F(ConsentPopups, PermissionsAnswerTheLastCallerAfterHiding) {
    result_listener first;
    UIPermissions::ShowPermissions(&first, 0);
    // Shown again while the first showing is still open: the newer caller replaces the older one,
    // which must get no result at all.
    UIPermissions::ShowPermissions(&listener_, 1);
    advance(0.2);
    UIPermissions* popup = UIPermissions::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getDescription(), "UIPopups");
    save_shot("UIPermissions");
    listener_.watched = popup;
    ASSERT_TRUE(tap(popup->get_ok()));
    UIPermissions::ShowPermissions(&listener_, 0);
    advance(0.2);
    ASSERT_TRUE(tap(popup->get_cancel()));
    EXPECT_EQ(listener_.results, (std::vector<int>{1, 0}));
    EXPECT_FALSE(listener_.visible_at_call);
    EXPECT_TRUE(first.results.empty());
}

TEST_F(ConsentPopups, UpdateTextBreaksAfterFullWidthMarks) {
    struct text_case {
        const char* in;
        const char* out;
    };
    // Only the full-width marks break a line; their ASCII forms stay as they are. A mark at the
    // very end gets a break too, so such a text closes with an empty line.
    const text_case cases[] = {
        {"新版本。请更新：", "新版本。\n请更新：\n"},
        {"一；二", "一；\n二"},
        {"plain. text: ; ", "plain. text: ; "},
        {"", ""},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UIUpdateHint::break_lines(c.in), c.out);
    }
    // Compared as exact text, so the order of the two permissions and the absence of spaces count
    // as well.
    EXPECT_EQ(UIUpdateHint::storage_permissions(),
              R"({"permissions":["android.permission.READ_EXTERNAL_STORAGE","android.permission.WRITE_EXTERNAL_STORAGE"]})");
}

TEST_F(ConsentPopups, UpdateHintShowsTheTextAndAnswersThePermissionsPopup) {
    g()->update_hint = "发现新版本。更新内容：";
    UIUpdateHint* hint = UIUpdateHint::Instance();
    ASSERT_NE(hint, nullptr);
    // Instance() builds the popup hidden and returns the same object on later calls; only
    // ShowUpdateHint brings it up.
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(UIUpdateHint::Instance(), hint);
    UIUpdateHint::ShowUpdateHint();
    advance(0.2);
    EXPECT_EQ(hint->get_text()->getText(), "发现新版本。\n更新内容：\n");
    // Two marks give two breaks, and the second one stands at the end, so the third line is the
    // empty one.
    EXPECT_EQ(hint->get_text()->getTextRenderer()->getLineCount(), 3);
    save_shot("UIUpdateHint");
    // The desktop host without a bridge counts every permission as granted:
    // OK opens the page and the hint stays.
    ASSERT_TRUE(tap(hint->get_ok()));
    EXPECT_TRUE(hint->isTouchEnabled());
    // Called by hand, since on this host the OK tap never leads to a permissions popup that could
    // answer. A grant must stay silent.
    hint->on_permissions_result(1);
    EXPECT_TRUE(toasts().empty());
    for (int result : {0, -1}) {
        // Cleared in each round, so the comparison proves exactly one toast for a refusal (0) and
        // one for a plain close (-1).
        UIHinting::clear_shown();
        hint->on_permissions_result(result);
        EXPECT_EQ(toasts(), std::vector<std::string>{"友情提示：权限未开启可能导致部分功能无法正常使用，可前往设置中打开"});
    }
    ASSERT_TRUE(tap(hint->get_cancel()));
    EXPECT_FALSE(hint->isTouchEnabled());
}

}  // namespace
}  // namespace account_test
