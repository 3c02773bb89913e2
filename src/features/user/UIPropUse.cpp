#include "features/user/UIPropUse.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "features/user/user_prop_use.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIPropUse* g_instance = nullptr;

constexpr const char kFolder[] = "common/propuse/";
const engine::Color3B kNameColour(123, 56, 38);
const engine::Color3B kCountColour(167, 91, 67);
const engine::Color3B kDescColour(163, 113, 99);
const engine::Size kDescSize(340, 80);

std::string file(const std::string& name) { return std::string(kFolder) + name; }

engine::ui::Text* left_label(engine::Node* parent, float size, const engine::Color3B& colour,
                             const engine::Vec2& position) {
    engine::ui::Text* label = popup_kit::add_label(parent, "", size, position);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    // Anchored at the left edge, so texts of different length start at the same x.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    return label;
}
}  // namespace

UIPropUse::~UIPropUse() {
    if (g_instance == this) g_instance = nullptr;
}

bool UIPropUse::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(file("back.png")));
    popup_kit::add_picture(this, file("title.png"), engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    engine::ui::ImageView* item = popup_kit::add_picture(this, file("item.png"), engine::Vec2(-190, 20));
    engine::ui::ImageView* info = popup_kit::add_picture(this, file("info_back.png"), engine::Vec2(93, -9));
    name_ = left_label(this, 30, kNameColour, engine::Vec2(-85, 105));
    count_ = left_label(this, 26, kCountColour, engine::Vec2(-85, 65));
    use_ = popup_kit::add_button(this, file("btn_use.png"), engine::Vec2(0, -130), true);
    if (item == nullptr || info == nullptr || name_ == nullptr || count_ == nullptr || use_ == nullptr) return false;
    // The transparent picture is a placeholder until show loads the prop's own; it hangs on the
    // item frame and moves with it.
    picture_ = popup_kit::add_picture(item, "common/transparent.png", engine::Vec2(0, 0));
    desc_ = popup_kit::add_label(info, "", 22, engine::Vec2(-163, 37));
    if (picture_ == nullptr || desc_ == nullptr) return false;
    desc_->setAnchorPoint(engine::Vec2(0, 1));
    // With the size fixed at 340 by 80 a long description wraps inside the panel instead of
    // widening the label.
    desc_->ignoreContentAdaptWithSize(false);
    desc_->setSize(kDescSize);
    desc_->setTextAreaSize(kDescSize);
    desc_->setColor(kDescColour);
    use_->addTouchEventListener(this, &UIPropUse::on_btn_ok);
    return true;
}

bool UIPropUse::page_context(int& context, std::string& text) {
    context = getTag();
    text.clear();
    return true;
}

UIPropUse* UIPropUse::Instance() { return UIBaseView::single_instance(g_instance); }

void UIPropUse::ShowPropUse(int prop_id) {
    UIPropUse* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(prop_id);
}

void UIPropUse::show(int prop_id) {
    class_global_data* global = get_share_global_data();
    struct_prop_describe describe;
    // A prop without a record returns before any widget is touched, so a popup already open keeps
    // its former prop and tag.
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(prop_id), describe)) return;
    picture_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(prop_id)));
    name_->setString(describe.name);
    desc_->setString(describe.desc);
    // A count of 5 gives "数量:5".
    count_->setString(class_tools::string_replace_key_with_integer(
        "数量:{COUNT}", "{COUNT}", global->get_prop_count_by_id(static_cast<uint32_t>(prop_id))));
    // The tag is the one place the shown prop's id is kept; page_context and on_btn_ok both depend
    // on it.
    setTag(prop_id);
    setVisible(true);
}

void UIPropUse::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const int id = getTag();
    class_global_data* global = get_share_global_data();
    struct_prop_describe describe;
    if (!global->get_prop_describe_by_id(static_cast<uint32_t>(id), describe)) return;
    // The count is read again at the tap, because the label holds the number from the time of show
    // and the prop may be used up since.
    if (global->get_prop_count_by_id(static_cast<uint32_t>(id)) == 0) return;
    if (user_prop_use::use_locally(id)) return;
    request_use_prop(id);
}

void UIPropUse::request_use_prop(int id) {
    use_call_.get(web_api::kUseProp, {{"{PROPID}", id}, {"{PARAM}", ""}}, user_prop_use::use_policy(),
                  [this](const hall_reply::web_reply& reply) { on_http_use_prop(reply); });
}

void UIPropUse::on_http_use_prop(const hall_reply::web_reply&) {
    user_prop_use::used();
    setVisible(false);
}
