// The privacy and permission pages: permission lists by area, statuses and
// explanations refreshed at each opening, the system-settings toast, the
// picture pages' geometry.
#include "account_fixture.h"
#include "scenes/logon/UIPrivacyPages.h"
#include "ui/kit/UIButtonEx.h"

namespace account_test {
namespace {

// These tests need no set-up of their own, so the shared account fixture is used as it is. The
// text helpers are called directly. The pages are opened through their static Show calls, given
// time to appear, and then tapped and read through the one object that Instance() returns.
class PrivacyPages : public AccountTest {};

TEST_F(PrivacyPages, PermissionListsOnlyInAreaOne) {
    EXPECT_EQ(UISetPrivacyPower::phone_permissions(1), R"({"permissions":["android.permission.READ_PHONE_STATE"]})");
    EXPECT_EQ(UISetPrivacyPower::storage_permissions(1),
              R"({"permissions":["android.permission.READ_EXTERNAL_STORAGE","android.permission.WRITE_EXTERNAL_STORAGE"]})");
    // An area outside the list yields an empty string, not JSON with an empty permissions array.
    for (int area : {0, 2, 3}) {
        SCOPED_TRACE(area);
        EXPECT_EQ(UISetPrivacyPower::phone_permissions(area), "");
        EXPECT_EQ(UISetPrivacyPower::storage_permissions(area), "");
    }
}

TEST_F(PrivacyPages, SettingsToastNamesTheApp) {
    EXPECT_EQ(UISetPrivacyPower::settings_hint("欢乐大厅"), "尊敬的用户，您可以在系统设置里，找到《欢乐大厅》应用，设置对应权限");
    // An empty name drops the 《》 brackets as well, so the sentence never shows an empty pair.
    EXPECT_EQ(UISetPrivacyPower::settings_hint(""), "尊敬的用户，您可以在系统设置里，找到应用，设置对应权限");
}

TEST_F(PrivacyPages, EachOpeningHidesTheExplanationsAndChecksAgain) {
    UISetPrivacyPower::ShowPrivacyPower();
    advance(0.2);
    UISetPrivacyPower* page = UISetPrivacyPower::Instance();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->get_phone_explanation()->isVisible());
    ASSERT_TRUE(tap(page->get_phone_hint()));
    ASSERT_TRUE(tap(page->get_save_hint()));
    EXPECT_TRUE(page->get_phone_explanation()->isVisible());
    EXPECT_TRUE(page->get_save_explanation()->isVisible());
    // A second tap closes the explanation again. Only the save text is closed here; the phone text
    // stays open so that the reopening below has something to reset.
    ASSERT_TRUE(tap(page->get_save_hint()));
    EXPECT_FALSE(page->get_save_explanation()->isVisible());
    save_shot("UISetPrivacyPower");
    // Without a host bridge every permission counts as granted.
    page->get_phone_status()->loadTexture(package_file("common/setting/status_close.png"));
    // Hiding keeps the page object, so the planted "closed" picture and the open phone explanation
    // would still be there unless the next opening resets both.
    page->setVisible(false);
    advance(0.3);
    UISetPrivacyPower::ShowPrivacyPower();
    // The same pointer shows that the hidden page was reused, which is what makes the following
    // checks meaningful.
    EXPECT_EQ(UISetPrivacyPower::Instance(), page);
    EXPECT_FALSE(page->get_phone_explanation()->isVisible());
    for (auto* status : {page->get_phone_status(), page->get_save_status()}) {
        EXPECT_NE(status->getTextureFile().find("status_open.png"), std::string::npos) << status->getTextureFile();
    }
    // Without a bridge the system settings cannot be opened: the toast.
    advance(0.2);
    ASSERT_TRUE(tap(page->get_system_set()));
    EXPECT_EQ(toasts(), std::vector<std::string>{UISetPrivacyPower::settings_hint(g()->get_app_name())});
}

TEST_F(PrivacyPages, PicturePagesScrollTheirPictures) {
    UIThirdPart::ShowThirdPart();
    UIPersonalInfo::ShowPersonalInfo();
    advance(0.2);
    UIThirdPart* third = UIThirdPart::Instance();
    UIPersonalInfo* personal = UIPersonalInfo::Instance();
    ASSERT_NE(third, nullptr);
    ASSERT_NE(personal, nullptr);
    EXPECT_EQ(third->getDescription(), "UIPopups");
    EXPECT_EQ(third->get_view()->getInnerContainerSize(), Size(842, 700 + 38));
    EXPECT_EQ(personal->get_view()->getInnerContainerSize(), Size(842, 800));
    EXPECT_EQ(third->get_more()->getPosition(), Vec2(112, 17));
    save_shot("UIPersonalInfo");
    // The personal-info page was opened last, so it is hidden before the picture of the other page
    // is taken.
    personal->setVisible(false);
    advance(0.3);
    save_shot("UIThirdPart");
    // An empty policy address: the link only plays its sound.
    engine::AudioEngine::getInstance()->reset();
    // The handler is called directly with a null sender, so it has to work without reading that
    // argument. The reset just before means the single recorded call can only come from it.
    third->on_btn_more(nullptr, engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_EQ(engine::AudioEngine::getInstance()->calls().size(), 1u);
    EXPECT_EQ(engine::AudioEngine::getInstance()->calls()[0].path, package_file("sound/click.mp3"));
}

}  // namespace
}  // namespace account_test
