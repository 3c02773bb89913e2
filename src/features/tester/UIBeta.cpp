#include "features/tester/UIBeta.h"

#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tester_build.h"
#include "engine/director.h"
#include "features/tester/UIInfo.h"
#include "features/tester/tester_pages.h"
#include "features/tester/tester_support.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {

UIBeta* g_beta = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
using handler = void (UIBeta::*)(engine::Ref*, TouchType);

const engine::Color3B kLabelColour(116, 68, 49);
const engine::Color3B kPlaceholderColour(185, 152, 144);
const engine::Color3B kFieldColour(141, 72, 55);
const engine::Color3B kTitleColour(255, 255, 255);
constexpr float kFontSize = 26;
constexpr float kFieldX = -190;
const engine::Size kFieldSize(270, 50);
const engine::Size kEditSize(240, 50);
const engine::Vec2 kEditIcon(-110, 0);
const engine::Vec2 kEditPosition(-90, -25);
const engine::Vec2 kLinePosition(70, 35);
const engine::Vec2 kDisplayPosition(-270, -125);
const char* const kItemPicture = "common/beta/btn_item.png";
const char* const kSavePicture = "common/beta/btn_item1.png";
const char* const kAutoLogin = "auth_auto";
const char* const kListFile = "list.xml";
// The display button's tag holds the state of its switch; on_btn_display() reads it back to learn
// which way to turn.
constexpr int kStatsShown = 1;
constexpr int kStatsHidden = 0;

class_global_data* g() { return get_share_global_data(); }

UIButtonEx* titled_button(UIBeta* panel, const char* title, const char* picture, const engine::Vec2& position,
                          handler on_touch) {
    UIButtonEx* button = popup_kit::add_button(panel, picture, position, true);
    if (button == nullptr) return nullptr;
    button->setTitleFontSize(kFontSize);
    button->setTitleColor(kTitleColour);
    button->setTitleText(title);
    button->addTouchEventListener(panel, on_touch);
    return button;
}

// Builds one input row: a stretched background at height y, with the icon and the edit box as its
// children, so their positions count from the background. Null means that the background or the
// box could not be made; init() checks for it.
UIEditBox* edit_field(UIBeta* panel, float y, const char* placeholder) {
    engine::ui::ImageView* back = popup_kit::add_picture(panel, "common/beta/edit_back.png", engine::Vec2(kFieldX, y));
    if (back == nullptr) return nullptr;
    // Both calls are needed before setSize(): the first lets the picture stretch, the second stops
    // the widget from keeping the picture's own size.
    back->setScale9Enabled(true);
    back->ignoreContentAdaptWithSize(false);
    back->setSize(kFieldSize);
    popup_kit::add_picture(back, "common/beta/image_edit.png", kEditIcon);
    UIEditBox* box = UIEditBox::create(placeholder, kEditSize, "Arial", kFontSize);
    if (box == nullptr) return nullptr;
    box->setPosition(kEditPosition);
    box->setColorSpaceHolder(kPlaceholderColour);
    box->setColor(kFieldColour);
    back->addChild(box);
    return box;
}

std::string field_text(UIEditBox* box) { return popup_kit::text_of(box); }

// The games of the newest-version records, ascending.
std::vector<int> listed_games() {
    // The ids are copied, so the clearing handlers walk a list of their own while they delete
    // folders.
    std::vector<int> ids;
    for (const auto& entry : g()->game_versions) ids.push_back(entry.first);
    return ids;
}

}  // namespace

UIBeta::~UIBeta() {
    // Another panel may have taken the pointer meanwhile; it is left alone then.
    if (g_beta == this) g_beta = nullptr;
}

bool UIBeta::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

bool UIBeta::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/beta/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/beta/line.png", kLinePosition);

    const struct {
        const char* text;
        engine::Vec2 position;
    } labels[] = {{"地址:", {-360, 140}}, {"端口:", {-360, 15}}, {"版本:", {-360, -55}}, {"渲染:", {-360, -125}}};
    for (const auto& label : labels) {
        engine::ui::Text* text = popup_kit::add_label(this, label.text, kFontSize, label.position);
        if (text != nullptr) text->setColor(kLabelColour);
    }
    // The heights repeat those of the labels: 140 for the address, 15 for the port, -55 for the
    // version. The label at -125 belongs to the display switch.
    address_ = edit_field(this, 140, "登陆地址");
    port_ = edit_field(this, 15, "登陆端口");
    version_ = edit_field(this, -55, "登陆版本");

    // Each row ties a member to its title, picture, place and handler; a new button needs a row
    // here and a member to hold it.
    const struct {
        UIButtonEx** slot;
        const char* title;
        const char* picture;
        engine::Vec2 position;
        handler on_touch;
    } buttons[] = {
        {&save_address_, "保存", kSavePicture, {10, 140}, &UIBeta::on_btn_save_address},
        {&write_test_, "测试登录", kSavePicture, {-270, 75}, &UIBeta::on_btn_write_test},
        {&write_online_, "正式登录", kSavePicture, {-110, 75}, &UIBeta::on_btn_write_online},
        {&save_port_, "保存", kSavePicture, {10, 15}, &UIBeta::on_btn_save_port},
        {&save_version_, "保存", kSavePicture, {10, -55}, &UIBeta::on_btn_save_version},
        {&info_[0], "基本信息", kItemPicture, {160, 140}, &UIBeta::on_btn_info_base},
        {&info_[1], "网址信息", kItemPicture, {320, 140}, &UIBeta::on_btn_info_url},
        {&info_[2], "接口信息", kItemPicture, {160, 70}, &UIBeta::on_btn_info_interface},
        {&info_[3], "管控信息", kItemPicture, {320, 70}, &UIBeta::on_btn_info_control},
        {&info_[4], "游戏信息", kItemPicture, {160, 0}, &UIBeta::on_btn_info_version},
        {&info_[5], "微信信息", kItemPicture, {320, 0}, &UIBeta::on_btn_info_wechat},
        {&info_[6], "友盟信息", kItemPicture, {160, -70}, &UIBeta::on_btn_info_umeng},
        {&info_[7], "渠道信息", kItemPicture, {320, -70}, &UIBeta::on_btn_info_channel},
        {&account_logon_, "账号登陆", kItemPicture, {160, -140}, &UIBeta::on_btn_account_logon},
        {&reset_, "重置数据", kItemPicture, {-320, -205}, &UIBeta::on_btn_reset},
        {&clear_cache_, "清除缓存", kItemPicture, {-160, -205}, &UIBeta::on_btn_clear_cache},
        {&clear_version_, "清除版本", kItemPicture, {0, -205}, &UIBeta::on_btn_clear_game_version},
        {&clear_resource_, "清除资源", kItemPicture, {160, -205}, &UIBeta::on_btn_clear_game_resource},
        {&return_, "重新登陆", kItemPicture, {320, -205}, &UIBeta::on_btn_return},
    };
    for (const auto& b : buttons) {
        *b.slot = titled_button(this, b.title, b.picture, b.position, b.on_touch);
        // The first button that cannot be made ends init(), leaving the later slots unfilled.
        if (*b.slot == nullptr) return false;
    }
    display_ = popup_kit::add_button(this, "common/beta/btn_off.png", kDisplayPosition, false);
    // A failed edit field is noticed only here. After this test the other methods use the fields
    // and the switch without checking them.
    if (display_ == nullptr || address_ == nullptr || port_ == nullptr || version_ == nullptr) return false;
    // Just a starting value: show() replaces tag and picture before the panel becomes visible.
    display_->setTag(kStatsHidden);
    display_->addTouchEventListener(this, &UIBeta::on_btn_display);
    return true;
}

void UIBeta::ShowBeta() {
    UIBeta* panel = UIBaseView::single_instance(g_beta);
    if (panel == nullptr) return;
    panel->setLocalZOrder(class_tools::get_index());
    panel->show();
}

// Unlike ShowBeta(), this creates nothing: it gives null when there is no panel or when the panel
// is not under the main layer.
UIBeta* UIBeta::current() { return g_beta != nullptr && UIBaseView::is_under_main(g_beta) ? g_beta : nullptr; }

void UIBeta::fill_address_and_port() {
    std::string host;
    int port = 0;
    g()->get_lobby_address(host, port);
    address_->setText(host.c_str());
    port_->setText(std::to_string(port).c_str());
}

// Runs at every showing and after a reset, so text typed but not saved is replaced by the values
// in force.
void UIBeta::fill_fields() {
    fill_address_and_port();
    version_->setText(std::to_string(g()->get_version()).c_str());
}

void UIBeta::show() {
    fill_fields();
    // The switch shows the state of the moment in the settings' pictures.
    const bool shown = engine::Director::getInstance()->isDisplayStats();
    // Taken from the director and not from the old tag, since the statistics can be switched
    // elsewhere while the panel is hidden.
    display_->setTag(shown ? kStatsShown : kStatsHidden);
    display_->loadTextureNormal(
        popup_kit::common_file(shown ? "common/setting/btn_on.png" : "common/setting/btn_off.png"));
    setVisible(true);
}

// Reads a leading whole number: blanks, one optional sign, then digits up to the first other
// character. " 80a" gives 80 and "-5" gives -5; "abc", "+-5" and the empty text give 0, which the
// callers refuse because their ranges begin at 1.
int64_t UIBeta::read_number(const std::string& text) {
    // 2147483647 + 1 = 2147483648, the smallest value too large for int32_t; it serves as the mark
    // for "too big".
    constexpr int64_t kBeyond = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    // The casts to unsigned char matter for text that is not ASCII: isspace() and isdigit() are
    // undefined for negative values other than EOF.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        // The value is below 2147483648 before each step, so ten times that plus 9 fits 64 bits
        // with ease. With "9999999999" nine digits pass and the tenth reaches the limit, so the
        // result is 2147483648.
        value = value * 10 + (text[i] - '0');
        if (value >= kBeyond) {  // more than 32 bits: out of every range
            value = kBeyond;
            break;
        }
    }
    // The limit also keeps the negation in range: the lowest result is -2147483648.
    return negative ? -value : value;
}

void UIBeta::on_btn_save_address(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string address = field_text(address_);
    // The empty text is what on_btn_reset() stores to drop the tester's address, so it is not
    // accepted as an address here.
    if (address.empty()) {
        UIHinting::ShowHinting("地址不能为空", false);
        return;
    }
    g()->beta_address = address;
    UIHinting::ShowHinting("保存成功", false);
}

void UIBeta::on_btn_write_test(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string& host = tester_build::test_server_host();
    // Field and setting are changed together, so no press on the save button is needed.
    address_->setText(host.c_str());
    g()->beta_address = host;
    UIHinting::ShowHinting("修改并保存成功", false);
}

void UIBeta::on_btn_write_online(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    // The tester's address and port are cleared before get_lobby_address() is asked, so its answer
    // cannot come from them. The host it gives is then stored as the tester's address, while the
    // port setting stays 0.
    g()->beta_address.clear();
    g()->beta_port = 0;
    std::string host;
    int port = 0;
    g()->get_lobby_address(host, port);
    address_->setText(host.c_str());
    g()->beta_address = host;
    UIHinting::ShowHinting("修改并保存成功", false);
}

void UIBeta::on_btn_save_port(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const int64_t port = read_number(field_text(port_));
    // The range is tested on the 64-bit value, before the cast. Narrowed first, 4294967376 would
    // turn into port 80; here read_number() has already made it 2147483648.
    if (port < 1 || port > kMaxPort) {
        UIHinting::ShowHinting("端口格式不正确", false);
        return;
    }
    g()->beta_port = static_cast<int32_t>(port);
    UIHinting::ShowHinting("保存成功", false);
}

void UIBeta::on_btn_save_version(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const int64_t version = read_number(field_text(version_));
    // Same order as for the port: test the wide value, then narrow it. A refused version leaves
    // the stored one unchanged.
    if (version < 1 || version > kMaxVersion) {
        UIHinting::ShowHinting("版本格式不正确", false);
        return;
    }
    g()->beta_version = static_cast<int32_t>(version);
    UIHinting::ShowHinting("保存成功", false);
}

void UIBeta::on_btn_display(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    // The press asks for the opposite of the tag: tag 0 turns the statistics on and becomes 1, tag
    // 1 turns them off and becomes 0. Tag, picture and director must change together, or the next
    // press would go the wrong way.
    const bool show_stats = display_->getTag() == kStatsHidden;
    display_->setTag(show_stats ? kStatsShown : kStatsHidden);
    display_->loadTextureNormal(popup_kit::common_file(show_stats ? "common/beta/btn_on.png" : "common/beta/btn_off.png"));
    engine::Director::getInstance()->setDisplayStats(show_stats);
}

void UIBeta::on_btn_reset(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    class_global_data* global = g();
    // All five settings are cleared before fill_fields() reads them back, so the fields show what
    // applies without them. The display switch is not part of the reset.
    global->beta_address.clear();
    global->beta_port = 0;
    global->beta_version = 0;
    global->beta_account.clear();
    global->beta_password.clear();
    fill_fields();
    UIHinting::ShowHinting("重置成功", false);
}

void UIBeta::on_btn_clear_cache(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string cache = class_tools::get_cache_path();
    std::error_code ignored;
    // remove_all() deletes the folder itself too, so it is made again at once for later writers.
    // With an error code these calls report failures there and not by an exception; a file that
    // cannot be deleted simply stays.
    std::filesystem::remove_all(cache, ignored);
    std::filesystem::create_directories(cache, ignored);
}

void UIBeta::on_btn_clear_game_version(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    // Only list.xml goes and the other files of each game stay. A game without that file is no
    // error, and folders of games missing from the version records are not touched.
    for (int id : listed_games()) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(g()->get_game_install_path(id)) / kListFile, ignored);
    }
}

void UIBeta::on_btn_clear_game_resource(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    for (int id : listed_games()) {
        std::error_code ignored;
        // Here the whole install folder goes, not just its list. Each game has its own error code,
        // so a failure with one does not keep the next from being cleared.
        std::filesystem::remove_all(g()->get_game_install_path(id), ignored);
    }
}

void UIBeta::on_btn_return(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    // Set before the restart is requested, so that the new start finds it; on_uilogon_result()
    // stores 1 in the same place.
    g()->set_temp_value(kAutoLogin, 0);
    tester_support::restart_later();
}

void UIBeta::on_btn_account_logon(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // This test comes before the question for leave, so outside the logon scene a press only
    // clicks and no refusal is shown.
    if (g()->get_curr_scene() != kLogonScene) return;
    if (!tester_support::allowed_or_refuse()) return;
    tester_support::open_logon(this);
}

void UIBeta::on_uilogon_result(std::string account, std::string password) {
    popup_kit::play_click();
    // Leave is asked again, because this is a separate entry that stores an account and restarts,
    // not a step within the button's handler.
    if (!tester_support::allowed_or_refuse()) return;
    g()->set_temp_value(kAutoLogin, 1);
    // The account must be stored before the restart is requested, since the restart is meant to
    // use it.
    g()->set_local_accout(account, password);
    tester_support::restart_later();
}

void UIBeta::on_btn_bank_limit(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
}

namespace {
// The information pages are open to everyone who can open the panel; each is
// built anew at every press.
void show_page(TouchType type, std::string (*builder)()) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The builder runs only after the touch test, so the other phases of a touch build no text.
    UIInfo::ShowInfo(builder());
}
}  // namespace

// These handlers differ in their builder alone and stand in the order of info_[0] to info_[7] in
// the button table of init().
void UIBeta::on_btn_info_base(engine::Ref*, TouchType type) { show_page(type, &tester_pages::base_page); }
void UIBeta::on_btn_info_url(engine::Ref*, TouchType type) { show_page(type, &tester_pages::url_page); }
void UIBeta::on_btn_info_interface(engine::Ref*, TouchType type) { show_page(type, &tester_pages::interface_page); }
void UIBeta::on_btn_info_control(engine::Ref*, TouchType type) { show_page(type, &tester_pages::control_page); }
void UIBeta::on_btn_info_version(engine::Ref*, TouchType type) { show_page(type, &tester_pages::version_page); }
void UIBeta::on_btn_info_wechat(engine::Ref*, TouchType type) { show_page(type, &tester_pages::wechat_page); }
void UIBeta::on_btn_info_umeng(engine::Ref*, TouchType type) { show_page(type, &tester_pages::umeng_page); }
void UIBeta::on_btn_info_channel(engine::Ref*, TouchType type) { show_page(type, &tester_pages::channel_page); }
