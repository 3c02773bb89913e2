/*
 * Lays out a game's variants as a mosaic of two to four tiles and turns a tap into a "MSG_DO_TASK"
 * command. A tile whose local version is up to date posts the command at once; an older one first
 * starts a download and posts when that succeeds. In each tile a nonzero download_id_ means a job
 * is under way, and a tap then cancels it. g_pending_variant links the tiles: a finished download
 * starts its variant only if it still holds that claim, which leave() drops.
 */
#include "scenes/lobby/lobby_rule_panel.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/armature.h"
#include "engine/value.h"
#include "net/class_game_action.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIProgressBar.h"
#include "web/class_game_update.h"

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

// The variant whose tap waits for its download; 0 = none. Shared by all
// tiles so that only the last tapped one continues by itself.
int g_pending_variant = 0;

constexpr int kRunning = 2;  // select_download: the job runs now

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// The pattern must take exactly two ints; snprintf cuts a result longer than 191 characters.
std::string format2(const char* pattern, int a, int b) {
    char text[192];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::string format3(const char* pattern, int a, int b, int c) {
    char text[192];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

struct tile_place {
    float w, h, x, y;
};
// Mosaics by tile count; in the three-tile form the lower right tile
// overlaps the tall one by 10, in the two-tile form the tiles overlap by 5.
const tile_place kFour[4] = {{220, 180, 0, 180}, {210, 180, 0, 0}, {210, 180, 220, 180}, {220, 180, 210, 0}};
const tile_place kThree[3] = {{220, 360, 0, 0}, {210, 180, 220, 180}, {220, 180, 210, 0}};
const tile_place kTwo[2] = {{220, 360, 0, 0}, {220, 360, 215, 0}};

// The array returned has exactly count entries, so a caller may index it up to count - 1; other
// counts give null.
const tile_place* mosaic(size_t count) {
    switch (count) {
        case 2: return kTwo;
        case 3: return kThree;
        case 4: return kFour;
        default: return nullptr;
    }
}
}  // namespace

// ---- tile ----

UIRuleItem::UIRuleItem() {
    listening_.listen("MSG_STOP_DOWNLOAD", &UIRuleItem::on_update_stop);
}

// The update object was given this tile as its callback target, so a job still under way is
// stopped before the tile goes.
UIRuleItem::~UIRuleItem() {
    if (!armature_file_.empty()) engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(armature_file_);
    if (download_id_ != 0) get_share_game_update()->stop_download(download_id_);
}

UIRuleItem* UIRuleItem::create() { return engine::createAutoreleased<UIRuleItem>(); }

bool UIRuleItem::init() {
    if (!UIButtonEx::init()) return false;
    addTouchEventListener(this, &UIRuleItem::on_btn_item);
    return true;
}

// The tile needs its final size before this call, because the centre for the armature and the
// overlay is computed from it here. Variant 101 at index 0 of 3 loads
// "scene_room/icons/rule/3/101_1.png".
bool UIRuleItem::initRuleItem(int variant_id, int game_id, int index, int count) {
    variant_id_ = variant_id;
    game_id_ = game_id;
    const int n = index + 1;
    const engine::Size size = getSize();
    const engine::Vec2 centre(size.width / 2, size.height / 2);
    loadTextureNormal(common_file(format3("scene_room/icons/rule/%d/%d_%d.png", count, variant_id, n)));

    const std::string file = common_file(format3("scene_room/icons/rule/%d/%d_%d_rule_ani.json", count, variant_id, n));
    if (class_tools::file_exist(file) && engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file)) {
        // Remembered only once the file is registered, so the destructor removes nothing that this
        // tile did not add.
        armature_file_ = file;
        // The armature's name lists variant, count and n, unlike its file.
        engine::Armature* armature = engine::Armature::create(format3("%d_%d_%d_rule_ani", variant_id, count, n));
        if (armature != nullptr) {
            if (armature->getAnimation() != nullptr && armature->getAnimation()->getMovementCount() > 0) {
                armature->getAnimation()->playWithIndex(0);
            }
            armature->setPosition(centre);
            addChild(armature);
            armature_ = armature;
        }
    }

    // The mask depends on the place in the mosaic, not on the variant: the second of three tiles
    // uses "3/mask_2.png".
    overlay_.build(this, common_file(format2("scene_room/icons/rule/%d/mask_%d.png", count, n)), centre);
    return true;
}

std::string UIRuleItem::rule_command() const {
    // Game id x 1000 + variant: the interpreter takes the last three digits
    // as the variant, which also holds for variant ids below 100.
    const int64_t code = static_cast<int64_t>(game_id_) * 1000 + variant_id_;
    // Game 12 with variant 45 gives 12045, so "rule:12045". Variant ids must stay below 1000 or
    // they would spill into the game id; the 64-bit product keeps large game ids from overflowing.
    return "rule:" + std::to_string(code);
}

void UIRuleItem::on_btn_item(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    class_game_update* update = get_share_game_update();
    if (download_id_ != 0) {
        // A second tap cancels without a sound or a report.
        if (g_pending_variant == variant_id_) g_pending_variant = 0;
        // The id is cleared before stop_download, so a stop message arriving during that call
        // finds no job and returns early.
        const int id = download_id_;
        download_id_ = 0;
        overlay_.show(false);
        update->stop_download(id);
        return;
    }
    // Takes the claim from any tile tapped earlier. That tile's download goes on, but its result
    // then only hides the overlay.
    g_pending_variant = variant_id_;
    get_share_game_action()->send_button_event("BtnRuleItem_" + std::to_string(variant_id_));
    class_tools::play_effect(common_file("sound/click.mp3"));
    class_global_data* global = get_share_global_data();
    // An equal or higher local version skips the download.
    if (global->get_local_game_version(variant_id_) < global->get_newest_game_version(variant_id_)) {
        overlay_.show(true);
        // The overlay is reused, so the bar could still show the percentage of an earlier
        // download.
        if (overlay_.progress != nullptr) overlay_.progress->setPercent(0);
        download_id_ = update->download_game(
            variant_id_, this, static_cast<SEL_DownloadCallFunc>(&UIRuleItem::on_update_result), this,
            static_cast<SEL_UpdateProgressFunc>(&UIRuleItem::on_update_progress), nullptr);
        // Any state other than kRunning is shown as waiting in the queue.
        overlay_.status->setText(update->select_download(download_id_) == kRunning ? "正在下载..." : "正在排队...");
        return;
    }
    // Nothing is left to wait for. Clearing the claim also keeps a download running in another
    // tile from starting its variant after this one.
    g_pending_variant = 0;
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(rule_command()));
}

void UIRuleItem::on_update_progress(int done, int total) { overlay_.show_progress(done, total); }

void UIRuleItem::on_update_result(int code, void*) {
    // The job is over whatever the code says; with the id left set, the next tap would count as a
    // cancel instead of a new try.
    download_id_ = 0;
    overlay_.show(false);
    if (code != 0) {
        UIHinting::ShowHinting(lobby_download_error(code), false);
        return;
    }
    if (g_pending_variant == variant_id_) {
        g_pending_variant = 0;
        get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(rule_command()));
    }
}

// Every tile hears this message, and those without a job ignore it.
void UIRuleItem::on_update_stop(engine::Ref*) {
    if (download_id_ == 0) return;
    if (g_pending_variant == variant_id_) g_pending_variant = 0;
    overlay_.show(false);
    const int id = download_id_;
    download_id_ = 0;
    get_share_game_update()->stop_download(id);
}

// ---- panel ----

int UIRulePanel::get_pending_variant() { return g_pending_variant; }
void UIRulePanel::set_pending_variant(int variant) { g_pending_variant = variant; }

UIRulePanel* UIRulePanel::create(int game_id) {
    auto* panel = new UIRulePanel();
    if (!panel->init(game_id)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIRulePanel::init(int game_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = game_id;
    game_id_ = game_id;
    setSize(engine::Size(kWidth, kHeight));
    lobby_view_panel::setTouchEnabled(true);
    addTouchEventListener(this, &UIRulePanel::on_btn_touch);
    std::vector<int> variants;
    get_share_global_data()->get_rule_data(variants, game_id);
    const tile_place* places = mosaic(variants.size());
    // A game with no, one or more than four variants still gets a valid panel, just without tiles.
    if (places == nullptr) return true;
    const int count = static_cast<int>(variants.size());
    for (int i = 0; i < count; ++i) {
        UIRuleItem* item = UIRuleItem::create();
        // A tile that cannot be created leaves a gap; the others keep their places, which go by i
        // and not by the size of items_.
        if (item == nullptr) continue;
        // Keeps the mosaic's size when the picture is loaded later; otherwise the tile would take
        // the size of its texture.
        item->ignoreContentAdaptWithSize(false);
        item->setSize(engine::Size(places[i].w, places[i].h));
        item->setAnchorPoint(engine::Vec2(0, 0));
        item->setTag(variants[i]);
        item->setPosition(engine::Vec2(places[i].x, places[i].y));
        item->setVisible(true);
        addChild(item);
        item->initRuleItem(variants[i], game_id, i, count);
        // items_ holds plain pointers beside the child list, so a tile removed from the panel must
        // leave items_ too, or setTouchEnabled would reach a dead object.
        items_.push_back(item);
    }
    return true;
}

void UIRulePanel::enter() { lobby_view_panel::enter(); }

// Running downloads are not stopped here. They finish in the background, but without the claim
// none of them starts a game after the player has left the view.
void UIRulePanel::leave() {
    lobby_view_panel::leave();
    g_pending_variant = 0;
}

void UIRulePanel::setTouchEnabled(bool on) {
    lobby_view_panel::setTouchEnabled(on);
    for (UIRuleItem* item : items_) item->setTouchEnabled(on);
}

// Taps beside the tiles end here without effect; each tile has its own listener.
void UIRulePanel::on_btn_touch(engine::Ref*, touch_type) {}
