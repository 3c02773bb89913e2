#include "features/tester/UIBetaOperation.h"

#include <json/value.h>

#include <cctype>
#include <cstdint>
#include <limits>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tester_build.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/value.h"
#include "features/tester/UIServer.h"
#include "features/tester/tester_support.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"

namespace {

// The one popup instance. ShowBetaOperation hands it to single_instance, current() reads it and
// the destructor clears it, so it must not be left pointing at a destroyed popup.
UIBetaOperation* g_operation = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;
using handler = void (UIBetaOperation::*)(engine::Ref*, TouchType);

const engine::Color3B kLabelColour(116, 68, 49);
const engine::Color3B kPlaceholderColour(185, 152, 144);
const engine::Color3B kFieldColour(141, 72, 55);
const engine::Color3B kTitleColour(255, 255, 255);
constexpr float kFontSize = 26;
const engine::Size kFieldSize(270, 50);
const engine::Size kEditSize(240, 50);
// Minus half of kEditSize (240 / 2 and 50 / 2), which centres the edit box in its background
// picture. Change it together with kEditSize.
const engine::Vec2 kEditPosition(-120, -25);
// The left end of the result text. A rule reply of kWideWidth (800) starting at -400 ends at 400,
// which leaves 25 on each side of the 850 wide panel.
const engine::Vec2 kResultPosition(-400, -175);
const char* const kItemPicture = "common/beta/btn_item.png";
const char* const kSavePicture = "common/beta/btn_item1.png";
const char* const kTaskMessage = "MSG_DO_TASK";
const char* const kSeparator = "|";
const char* const kEmpty = "不能为空";
const char* const kTestServerOnly = "只允许测试服";
const char* const kRuleShape = "格式错误！格式类型：ID|TYPE|p3|p4|target";
const char* const kSettingShape = "格式错误！格式类型：key：value";
// In the same order as the parts of the rule field, ID|TYPE|p3|p4|target, because on_btn_run_rule
// pairs placeholder and part by index.
const char* const kRulePlaceholders[] = {"{PROPID}", "{TYPE}", "{PARAM3}", "{PARAM4}", "{TARGET}"};
// The placeholders that would put the player's secrets into a setting or
// the clipboard: they are dropped before the common placeholders are filled.
const char* const kSecretKeys[] = {"{PASSWORDMD5}", "{PASSWORD}", "{SESSION}"};
// Also the bound of the loop over kRulePlaceholders, so this number and the length of that array
// must stay equal.
constexpr size_t kFullRule = 5;
constexpr size_t kShortRule = 2;
constexpr int kFirstCustomCode = 16;
const char* const kShareTitle = "玩Tolvi比赛赢百元话费！";
const char* const kSharePath = "?contest={USERID}&propid={PROPID}";

class_global_data* g() { return get_share_global_data(); }

// The rule request: no overlay and no toast of its own. Every body that
// arrived, JSON or not, refused or not, is shown raw on the result label (a
// failed transfer shows nothing), so the handler gets every kind of reply.
const web_policy kRulePolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();

std::string field_text(UIEditBox* box) { return popup_kit::text_of(box); }

// The common placeholders filled, the secret ones never.
std::string fill_without_secrets(std::string text) {
    for (const char* key : kSecretKeys) text = class_tools::string_replace_key(text, key, "");
    return g()->make_url(text);
}

// A decimal integer as the fields give it, held inside 32 bits.
int read_int(const std::string& text) {
    // Held as 64 bits, so that kMax + 1 and one more digit on a value near the limit cannot
    // overflow.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops at 2147483648, the magnitude of kMin, which keeps a long row of digits from
        // overflowing. "3000000000" stops here and is then cut to 2147483647, while "-3000000000"
        // becomes -2147483648. Text without leading digits, such as "abc", gives 0.
        if (value > kMax + 1) {
            value = kMax + 1;
            break;
        }
    }
    if (negative) value = -value;
    if (value > kMax) value = kMax;
    if (value < kMin) value = kMin;
    return static_cast<int>(value);
}

// The way out for commands, payments and settings. A command goes as typed, while the other two
// carry the prefix "pay:" or "setconfig:", so the receiver of kTaskMessage depends on these exact
// spellings.
bool post_task(const std::string& text) {
    return get_share_game_observer()->post(kTaskMessage, engine::String::create(text));
}

// Returns null when the picture button cannot be made, which makes init fail. The listener is a
// member of the popup, so the popup itself is passed as the target.
UIButtonEx* titled_button(UIBetaOperation* popup, const char* title, const char* picture,
                          const engine::Vec2& position, handler on_touch) {
    UIButtonEx* button = popup_kit::add_button(popup, picture, position, true);
    if (button == nullptr) return nullptr;
    button->setTitleFontSize(kFontSize);
    button->setTitleColor(kTitleColour);
    button->setTitleText(title);
    button->addTouchEventListener(popup, on_touch);
    return button;
}

// Builds a stretched background picture with the edit box as its child, so the position given is
// that of the picture. Null from either step makes init fail.
UIEditBox* edit_field(UIBetaOperation* popup, const engine::Vec2& position, const char* placeholder) {
    engine::ui::ImageView* back = popup_kit::add_picture(popup, "common/beta/edit_back.png", position);
    if (back == nullptr) return nullptr;
    // Nine-patch scaling and not adapting to the content let setSize stretch the picture to
    // kFieldSize; otherwise it would keep the size of its texture.
    back->setScale9Enabled(true);
    back->ignoreContentAdaptWithSize(false);
    back->setSize(kFieldSize);
    UIEditBox* box = UIEditBox::create(placeholder, kEditSize, "Arial", kFontSize);
    if (box == nullptr) return nullptr;
    // A picture places its children from its centre.
    box->setPosition(kEditPosition);
    box->setColorSpaceHolder(kPlaceholderColour);
    box->setColor(kFieldColour);
    back->addChild(box);
    return box;
}

}  // namespace

UIBetaOperation::~UIBetaOperation() {
    // Compared first, so that destroying another instance does not clear the pointer to the one in
    // use.
    if (g_operation == this) g_operation = nullptr;
}

bool UIBetaOperation::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/beta/back.png"));
    setSize(engine::Size(kWidth, kHeight));

    const struct {
        const char* text;
        engine::Vec2 position;
    } labels[] = {{"命令行:", {-390, 215}},
                  {"快捷支付:", {-390, 115}},
                  {"永久数据:", {-390, 15}},
                  {"规则ID:仅测试服有效", {10, 215}},
                  {"仅限：QUZ测试服使用", {10, 55}}};
    for (const auto& label : labels) {
        engine::ui::Text* text = popup_kit::add_label(this, label.text, kFontSize, label.position);
        if (text == nullptr) return false;
        text->setColor(kLabelColour);
        // Anchored at the middle of the left edge, so labels of different lengths line up at x =
        // -390 and x = 10.
        text->setAnchorPoint(engine::Vec2(0, 0.5f));
    }
    command_field_ = edit_field(this, {-260, 165}, "请输入命令");
    product_field_ = edit_field(this, {-260, 65}, "商品示例:1006");
    setting_field_ = edit_field(this, {-260, -35}, "设置:A|B 查看：A");
    rule_field_ = edit_field(this, {140, 165}, "2或5,id|Ty|p3|p4|target");
    share_field_ = edit_field(this, {140, 5}, "请输入命令");
    // The handlers use these fields without a null check, so init must fail when one is missing.
    if (command_field_ == nullptr || product_field_ == nullptr || setting_field_ == nullptr ||
        rule_field_ == nullptr || share_field_ == nullptr) {
        return false;
    }
    // Each row gives the member to fill, the caption, the picture, the position and the handler. A
    // new button needs a row here and a member for its slot.
    const struct {
        UIButtonEx** slot;
        const char* title;
        const char* picture;
        engine::Vec2 position;
        handler on_touch;
    } buttons[] = {
        {&command_, "执行", kSavePicture, {-70, 165}, &UIBetaOperation::on_btn_command},
        {&pay_, "支付", kSavePicture, {-70, 65}, &UIBetaOperation::on_btn_pay},
        {&set_, "设置", kSavePicture, {-338, -95}, &UIBetaOperation::on_btn_set_config},
        {&get_, "查看", kSavePicture, {-182, -95}, &UIBetaOperation::on_btn_get_config},
        {&rule_, "运行", kSavePicture, {345, 165}, &UIBetaOperation::on_btn_run_rule},
        {&console_, "本地服务器", kItemPicture, {85, 105}, &UIBetaOperation::on_btn_start_test_server},
        {&console_run_, "本地执行", kItemPicture, {280, 105}, &UIBetaOperation::on_btn_run_test},
        {&share_, "运行", kSavePicture, {345, 5}, &UIBetaOperation::on_btn_temp},
    };
    for (const auto& b : buttons) {
        *b.slot = titled_button(this, b.title, b.picture, b.position, b.on_touch);
        if (*b.slot == nullptr) return false;
    }
    result_ = UILabelEx::create();
    if (result_ == nullptr) return false;
    result_->setFontSize(kFontSize);
    result_->setColor(kLabelColour);
    // Anchored at the top left, so a longer text grows downwards from kResultPosition and does not
    // cover the buttons above.
    result_->setAnchorPoint(engine::Vec2(0, 1));
    result_->setPosition(kResultPosition);
    addChild(result_);
    return true;
}

void UIBetaOperation::ShowBetaOperation() {
    // single_instance takes the pointer that current() and the destructor also use; null means
    // there is no popup to show.
    UIBetaOperation* popup = UIBaseView::single_instance(g_operation);
    if (popup == nullptr) return;
    // A fresh index on every opening puts an already open popup above what was raised before it.
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

UIBetaOperation* UIBetaOperation::current() {
    // An instance that exists but is not under the current main layer counts as none.
    return g_operation != nullptr && UIBaseView::is_under_main(g_operation) ? g_operation : nullptr;
}

void UIBetaOperation::show() { setVisible(true); }

bool UIBetaOperation::test_server_mode() {
    const std::string& host = tester_build::test_server_host();
    // Both must match. Changing the override alone is not enough, because the running session may
    // still be logged in through another host.
    return g()->beta_address == host && g()->logon_host == host;
}

// The result has at least one part: an empty text gives one empty part, "A|" gives "A" and "", and
// "a||b" gives three parts. Callers can therefore check the shape by the count alone.
std::vector<std::string> UIBetaOperation::split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find(kSeparator, start);
        if (bar == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

void UIBetaOperation::on_btn_command(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string text = field_text(command_field_);
    if (text.empty()) {
        UIHinting::ShowHinting(kEmpty, false);
        return;
    }
    post_task(text);
    setVisible(false);
}

void UIBetaOperation::on_btn_pay(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string text = field_text(product_field_);
    if (text.empty()) {
        UIHinting::ShowHinting(kEmpty, false);
        return;
    }
    post_task("pay:" + text);
    setVisible(false);
}

void UIBetaOperation::on_btn_set_config(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string text = field_text(setting_field_);
    if (text.empty()) {
        UIHinting::ShowHinting(kEmpty, false);
        return;
    }
    const std::vector<std::string> parts = split(text);
    std::string key, value;
    // One part leaves the value empty and three or more leave both empty, so those shapes are
    // refused below. "A|B" gives key A and value B.
    if (parts.size() == 1) {
        key = fill_without_secrets(parts[0]);
    } else if (parts.size() == 2) {
        key = fill_without_secrets(parts[0]);
        value = fill_without_secrets(parts[1]);
    }
    // Tested after the placeholders are filled, so a key or value that fills to nothing is refused
    // as well.
    if (key.empty() || value.empty()) {
        UIHinting::ShowHinting(kSettingShape, false);
        return;
    }
    // Only the lobby stores settings from a task command; the filled key is
    // posted, so that the get button reads the same key back.
    if (g()->get_curr_scene() != kLobbyScene) {
        UIHinting::ShowHinting("设置失败", false);
        return;
    }
    post_task("setconfig:" + key + kSeparator + value);
    UIHinting::ShowHinting("设置成功", false);
}

void UIBetaOperation::on_btn_get_config(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string text = field_text(setting_field_);
    if (text.empty()) {
        UIHinting::ShowHinting(kEmpty, false);
        return;
    }
    // The whole field is the key here and is not split. After setting "A|B" the field must be cut
    // down to "A" to read the value back. The key goes through the same filling as in
    // on_btn_set_config, so both name the same entry.
    const std::string value = g()->get_config_value(fill_without_secrets(text), std::string());
    if (value.empty()) {
        result_->setTextEx("该数据为空", kShortWidth, UILabelEx::kBreakLines);
        return;
    }
    const bool copied = class_tools::copy_to_pasteboard(value);
    result_->setTextEx(("当前数据:" + value).c_str(), kShortWidth, UILabelEx::kBreakLines);
    UIHinting::ShowHinting(copied ? "已将数据黏贴到粘贴板" : "复制失败", false);
}

// Shared by the web request and the console run. On true, out holds exactly kFullRule parts, which
// lets both callers index it without checks; on false the toast has been shown.
bool UIBetaOperation::rule_parameters(std::vector<std::string>& out) {
    const std::string text = field_text(rule_field_);
    if (text.empty()) {
        UIHinting::ShowHinting(kEmpty, false);
        return false;
    }
    out = split(text);
    // The short form gets default values for the last three: "2|5" becomes 2, 5, 1, 0, 0. Three or
    // four parts are not completed and are refused.
    if (out.size() == kShortRule) {
        out.push_back("1");
        out.push_back("0");
        out.push_back("0");
    }
    if (out.size() != kFullRule) {
        UIHinting::ShowHinting(kRuleShape, false);
        return false;
    }
    return true;
}

void UIBetaOperation::on_btn_run_rule(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    if (!test_server_mode()) {
        UIHinting::ShowHinting(kTestServerOnly, false);
        return;
    }
    std::vector<std::string> parts;
    if (!rule_parameters(parts)) return;
    // Typed text goes in as data (encoded): "&", "#" or "?" cannot add or cut
    // parts of the address.
    rule_call_.get(web_api::kRule,
                   {{kRulePlaceholders[0], parts[0]},
                    {kRulePlaceholders[1], parts[1]},
                    {kRulePlaceholders[2], parts[2]},
                    {kRulePlaceholders[3], parts[3]},
                    {kRulePlaceholders[4], parts[4]}},
                   kRulePolicy, [this](const hall_reply::web_reply& reply) { on_http_run_rule(reply); });
}

void UIBetaOperation::on_http_run_rule(const hall_reply::web_reply& reply) {
    // The reply also takes down an overlay another step left up.
    UILoading::ShowLoading(false, "", true);
    if (reply.kind == hall_reply::reply_kind::no_response || reply.kind == hall_reply::reply_kind::failed) return;
    result_->setTextEx(("当前数据:" + rule_call_.body()).c_str(), kWideWidth, UILabelEx::kBreakLines);
    handle_rule_reply(reply, true);
}

void UIBetaOperation::on_http_use_prop_test(int, std::string text) {
    UILoading::ShowLoading(false, "", true);
    handle_rule_reply(hall_reply::read_reply_body(text), false);
}

void UIBetaOperation::handle_rule_reply(const hall_reply::web_reply& reply, bool apply) {
    if (reply.kind != hall_reply::reply_kind::answered) return;
    if (reply.rescode != hall_reply::kRescodeSuccess) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return;
    }
    const Json::Value& data = reply.resdata;
    if (!data.isObject()) return;
    const Json::Value& code = data["code"];
    if (code.isInt()) {
        const int value = code.asInt();
        if (value % 2 != 0) {
            g()->request_user_data();
            UIHinting::ShowHinting("lua 规则错误 联系开发人员（1）", false);
            return;
        }
        if (value >= kFirstCustomCode) {
            g()->request_user_data();
            UIHinting::ShowHinting(
                class_tools::string_replace_key_with_integer("lua 自定义错误 联系开发人员（{CODE}）", "{CODE}", value),
                false);
            return;
        }
    }
    const Json::Value& changes = data["changes"];
    if (!changes.isArray() || changes.empty()) return;
    if (!apply) {
        UIAward::ShowNewAward(changes);
        return;
    }
    g()->change_group_prop_data_by_list(changes);
    UIAward::ShowNewAward(changes);
    g()->request_user_data();
    UIHinting::ShowHinting("道具已使用成功", false);
}

void UIBetaOperation::on_btn_start_test_server(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    if (!test_server_mode()) {
        UIHinting::ShowHinting(kTestServerOnly, false);
        return;
    }
    UIServer::ShowServer();
}

void UIBetaOperation::on_btn_run_test(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    if (!test_server_mode()) {
        UIHinting::ShowHinting(kTestServerOnly, false);
        return;
    }
    std::vector<std::string> parts;
    if (!rule_parameters(parts)) return;
    UIServer* console = UIServer::Instance();
    if (console == nullptr) return;
    // The cast turns a member of this class into the base-typed callback that run_rule takes. It
    // is valid because the object passed with it is a UIBetaOperation. The first four parts go as
    // numbers: "2|5" runs with 2, 5, 1 and 0.
    console->run_rule(this, static_cast<UIServer::rule_answer>(&UIBetaOperation::on_http_use_prop_test),
                      read_int(parts[0]), read_int(parts[1]), read_int(parts[2]), read_int(parts[3]));
}

void UIBetaOperation::on_btn_temp(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (!tester_support::allowed_or_refuse()) return;
    const std::string prop = field_text(share_field_);
    class_global_data* global = g();
    struct_share_data record;
    // Without a share record for this app there is no username to share to, so the button ends
    // without a toast.
    if (!global->get_share_data(global->get_app_id(), record)) return;
    const std::string page = global->make_url(global->get_share_address());
    // make_url runs on the template first and the typed text goes in afterwards, so the text is
    // not expanded. An empty field leaves propid empty.
    const std::string path = class_tools::string_replace_key(global->make_url(kSharePath), "{PROPID}", prop);
    const int package = global->get_resource_id() + global->get_app_id();
    class_tools::share_wechat_program(kShareTitle, "", global->get_common_file(package, "icon.png"), page,
                                      global->get_common_file(package, "share.png"), record.username, path, 0,
                                      nullptr, nullptr);
}
