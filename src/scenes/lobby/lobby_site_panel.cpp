/*
 * Lists the sites of one game as a column of buttons and turns a tap into a command for the lobby.
 * UISitePanel::init() reads the site records, drops friend sites when their module is off and
 * hands each remaining record to a button by copy. initSiteItem() picks the picture and takes the
 * labels from the record's rule text. From then on the button works from its own copy: a tap
 * builds the command from it and posts it as "MSG_DO_TASK", with no way back through the panel.
 */
#include "scenes/lobby/lobby_site_panel.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/value.h"

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

constexpr float kFontSize = 21;
const engine::Color3B kTextColour(246, 246, 246);
constexpr float kTextY = 28;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// Two ints of at most 11 characters each make a path of 50 characters at most, so the buffer
// cannot cut it.
std::string site_picture(int folder, int site_id) {
    char text[96];
    std::snprintf(text, sizeof text, "scene_room/icons/sites/%d/%d.png", folder, site_id);
    return common_file(text);
}

// Level names of the first four sites, for rules without "caption_ex".
std::string builtin_level_name(int site_id) {
    switch (site_id) {
        case 100: return "新手入门场";
        case 200: return "新手进阶场";
        case 300: return "高手对战场";
        case 400: return "王者对决场";
        default: return std::string();
    }
}

// A text rule value, empty when the rule does not set it. The default is a
// Lua expression run before the rule, so the empty default is written as
// one: without it an earlier site's value would be read again.
std::string rule_text(const std::string& rule, const char* key) {
    const std::string value = class_tools::get_rule_value(rule, key, std::string("''"));
    // An unset key may come back as the two quote characters or as an empty string; both end up
    // empty here.
    return value == "''" ? std::string() : value;
}

// The anchor decides which way the text grows: with x 0 it runs right from the given x, with x 1
// it ends there. The label has no parent yet, so the caller has to add it.
engine::ui::Text* make_label(const std::string& text, const engine::Vec2& anchor, float x) {
    engine::ui::Text* label = engine::ui::Text::create();
    label->setFontSize(kFontSize);
    label->setColor(kTextColour);
    label->setAnchorPoint(anchor);
    label->setPosition(engine::Vec2(x, kTextY));
    label->setText(text);
    return label;
}
}  // namespace

// ---- site button ----

UISiteItem* UISiteItem::create() { return engine::createAutoreleased<UISiteItem>(); }

bool UISiteItem::initSiteItem(struct_site_data site) {
    site_ = std::move(site);
    // A friend site still gets its labels, but they are created hidden.
    const bool friend_site = site_.mode == kFriendSite;

    // The picture of the game's own folder, else the one of its type's.
    picture_ = site_picture(site_.gameid, site_.id);
    // The second path is not tested, so it is the one loaded even if that file is missing too.
    if (!class_tools::file_exist(picture_)) picture_ = site_picture(site_.game_type, site_.id);
    loadTextureNormal(picture_);

    const std::string caption = rule_text(site_.rule, "caption");
    // The gold picture and the caption go together: without a caption in the rule neither is
    // created. The picture starts at x 20 and the text at x 45.
    if (!caption.empty()) {
        gold_ = engine::ui::ImageView::create(common_file("scene_room/icons/sites/gold.png"));
        gold_->setAnchorPoint(engine::Vec2(0, 0.5f));
        gold_->setPosition(engine::Vec2(20, kTextY));
        gold_->setVisible(!friend_site);
        addChild(gold_);
        caption_ = make_label(caption, engine::Vec2(0, 0.5f), 45);
        caption_->setVisible(!friend_site);
        addChild(caption_);
    }

    std::string name = rule_text(site_.rule, "caption_ex");
    // The rule's own name wins. A site that has neither this nor a built-in name gets an empty
    // label.
    if (name.empty()) name = builtin_level_name(site_.id);
    level_ = make_label(name, engine::Vec2(1, 0.5f), 340);
    level_->setVisible(!friend_site);
    addChild(level_);

    addTouchEventListener(this, &UISiteItem::on_btn_item);
    return true;
}

// Friend site of game 1023: "create:1023", without the site id. Site 200 of the same game:
// "site:1023200". A site id of 1000 or more would run into the game's digits.
std::string UISiteItem::site_command() const {
    if (site_.mode == kFriendSite) return "create:" + std::to_string(site_.gameid);
    // The site code: game id x 1000 + site id.
    return "site:" + std::to_string(static_cast<int64_t>(site_.gameid) * 1000 + site_.id);
}

// Only the end of a touch counts, so one tap posts one command.
void UISiteItem::on_btn_item(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    class_tools::play_effect(common_file("sound/click.mp3"));
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(site_command()));
}

// ---- panel ----

UISitePanel* UISitePanel::create(int game) {
    auto* panel = new UISitePanel();
    if (!panel->init(game)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UISitePanel::init(int game) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = game;
    game_ = game;
    setSize(engine::Size(kWidth, kHeight));
    class_global_data* global = get_share_global_data();
    std::vector<struct_site_data> sites;
    global->get_site_data(sites, game);
    // Asked once for the whole list, so a later change of the module does not alter a panel
    // already built.
    const bool friend_sites = global->have_module2(feature_bits::kModule2FriendSite);
    float y = kTopY;
    for (const struct_site_data& site : sites) {
        // Skipped before y moves on, so a dropped site leaves no gap: if the second of three is
        // dropped, the third takes its row.
        if (site.mode == UISiteItem::kFriendSite && !friend_sites) continue;
        UISiteItem* item = UISiteItem::create();
        if (item == nullptr) continue;
        // Keeps the row size set below when initSiteItem() loads a picture of another size.
        item->ignoreContentAdaptWithSize(false);
        item->setSize(engine::Size(kItemWidth, kItemHeight));
        item->setAnchorPoint(engine::Vec2(0, 0));
        item->setPosition(engine::Vec2(0, y));
        item->setVisible(true);
        addChild(item);
        item->initSiteItem(site);
        items_.push_back(item);
        // Rows run downward in the order of the records, the first one at kTopY.
        y -= kItemHeight;
    }
    return true;
}

void UISitePanel::enter() { lobby_view_panel::enter(); }
void UISitePanel::leave() { lobby_view_panel::leave(); }

// The buttons take touches on their own, so switching off the panel alone would leave them active.
void UISitePanel::setTouchEnabled(bool on) {
    lobby_view_panel::setTouchEnabled(on);
    for (UISiteItem* item : items_) item->setTouchEnabled(on);
}

void UISitePanel::setVisible(bool visible) { lobby_view_panel::setVisible(visible); }
