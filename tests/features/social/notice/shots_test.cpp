// Pictures of the notice and mail popup and of the official-account popup
// for a person to look at, under build/tests/features/social/notice/shots/: a notice,
// a mail with attachments, the empty mail page, the award before and after
// its claim. Each must differ from the others.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render_texture.h"
#include "features/social/UIMail.h"
#include "features/social/UIOfficial.h"
#include "features/social/UISystemNotice.h"
#include "kit/scene_shot.h"
#include "notice_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace notice_test {
namespace {

class Shots : public NoticeTest {
protected:
    std::string save_shot(const std::string& name) {
        const std::string path = testkit::save_scene_shot(scene_, "tests/features/social/notice/shots", name);
        EXPECT_FALSE(path.empty()) << name;
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void open_notice_popup() {
        UISystemNotice::ShowSystemNotice();
        advance(0.5);
        drain_bus();
    }
};

TEST_F(Shots, ThePopupsAsThePlayerSeesThem) {
    // The prop pictures of the attachments and rewards.
    testkit::install_sample_packages(folder_, {"5000"});
    std::vector<std::string> shots;
    w()->notice_list = {notice(1, "系统维护公告"), notice(2, "新游戏上线", "open:4", "去看看")};
    w()->notice_list[0].content = "本周三凌晨2点至4点进行例行维护，维护期间无法登录游戏，给您带来不便敬请谅解。";
    open_notice_popup();
    shots.push_back(save_shot("notice"));

    struct_mail_data gift = mail(9, {{1, 2000}, {2, 30}}, {{100001, 3 * 86400}});
    gift.title = "新手礼包";
    gift.message = "这是您的新手礼包，请及时领取。";
    w()->mail_list = {gift, mail(10)};
    tap(UISystemNotice::Instance()->get_mail_tab());
    advance(0.5);
    shots.push_back(save_shot("mail"));

    build_scene();
    w()->mail_list.clear();
    w()->read_mail_ids.clear();
    open_notice_popup();
    tap(UISystemNotice::Instance()->get_mail_tab());
    advance(0.5);
    shots.push_back(save_shot("mail_empty"));

    build_scene();
    UIOfficial::ShowOfficial();
    advance(0.5);
    shots.push_back(save_shot("official"));
    UIOfficial::Instance()->show_claimed(true);
    advance(0.1);
    shots.push_back(save_shot("official_claimed"));

    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_FALSE(shots[i].empty());
        for (size_t j = 0; j < i; ++j) EXPECT_NE(shots[i], shots[j]) << i << " " << j;
    }
}

}  // namespace
}  // namespace notice_test
