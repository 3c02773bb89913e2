/*
 * Shows a popup with a ranked list, the player's own row and praise buttons. ShowRank obtains the
 * single view that g_rank points to, gives it the node id, slides it in and requests the list; the
 * reply fills records_, from which reload_data fills pooled rows. A praise button goes back
 * through g_rank to the view, and a successful praise requests the list again. Showing and hiding
 * are animated, and the page is reported as started or finished from steps of those animations.
 * The node id has to be stored before the request is sent and before rows are taken, since both
 * copy it.
 */
#include "features/contest/UIRank.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {

// Set by the constructor and cleared by the destructor; it does not own the view. Rows reach their
// view through it.
UIRank* g_rank = nullptr;

constexpr int kLobbyScene = 3;
// Sent with the list request and with a praise, so both name the same ranking.
constexpr const char kType[] = "yesterday-win";
constexpr int kCursor = 0;
constexpr const char kMaskPicture[] = "common/mask.png";
constexpr const char kLoadingFile[] = "ani/ani_loading/ani_loading.json";
constexpr const char kLoadingName[] = "ani_loading";
constexpr float kFadeSeconds = 0.1f;
constexpr float kSlideSeconds = 0.3f;
constexpr int kFirstListed = 1;
constexpr int kMedals = 3;

// Panel places, from its centre.
constexpr float kTitleY = 289;
constexpr float kCloseX = 320;
constexpr float kSelfY = -270;
constexpr float kListX = -285;
constexpr float kListY = -222;

// Row places, from its lower-left corner.
constexpr float kRankX = 50;
constexpr float kRankListY = 49;
constexpr float kRankOwnY = 60;
// Higher than kOwnLabelY, because an unlisted own row shows neither medal nor number above the
// label.
constexpr float kOwnLabelUnlistedY = 50;
constexpr float kOwnLabelY = 25;
constexpr float kFaceX = 125;
constexpr int kFaceSide = 70;
constexpr float kNobleX = 210;
constexpr float kNobleY = 68;
// Beside a noble picture the nickname starts 66 further right than kNicknameX, which leaves room
// for the picture.
constexpr float kNicknameNobleX = 248;
constexpr float kNicknameX = 182;
constexpr float kNicknameY = 66;
constexpr int kNicknameWidth = 150;
constexpr float kWinsX = 270;
constexpr float kWinsY = 30;
constexpr float kPraiseX = 460;
constexpr float kStarsX = 490;
const engine::Color3B kOwnLabelColour(130, 57, 37);
const engine::Color3B kOwnNickname(107, 42, 24);
const engine::Color3B kOwnWins(126, 59, 42);
const engine::Color3B kListNickname(148, 76, 28);
const engine::Color3B kListWins(175, 110, 92);

constexpr const char kTextPraised[] = "点赞成功";
constexpr const char kTextUnlisted[] = "未入榜";
constexpr const char kTextOwnRank[] = "我的排名";

// Other touch phases are ignored, so a button acts once, on release.
bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

// An integer field of an object; 0 when absent or of another type.
int32_t number(const Json::Value& object, const char* key) {
    // JsonCpp raises an error for a key lookup on an array, a text or a number, so anything but an
    // object is turned away first.
    if (!object.isObject()) return 0;
    const Json::Value& value = object[key];
    // isInt tests the range as well: 3000000000 gives 0, and so does the text "12". A bad field
    // loses only its own value, not the record.
    return value.isInt() ? value.asInt() : 0;
}

std::string text(const Json::Value& object, const char* key) {
    if (!object.isObject()) return std::string();
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

// No overlay; a lost reply is silent, a refused one goes to the handler:
// the ranks' stops the loading animation and shows "%s(%d)", a praise's
// shows the server's text.
const web_policy kReplyPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();

}  // namespace

// ---- UIRankItem ----

UIRankItem* UIRankItem::create() { return engine::createAutoreleased<UIRankItem>(); }

bool UIRankItem::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    rank_picture_ = popup_kit::add_picture(this, "common/rank/img_rank_1.png", engine::Vec2(kRankX, kRankListY));
    rank_number_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/rank/fnt_rank1.fnt"));
    own_label_ = popup_kit::add_label(this, "", 19, engine::Vec2(kRankX, kOwnLabelY));
    face_ = UIUserFace::create();
    noble_ = popup_kit::add_picture(this, "common/rank/img_noble_1.png", engine::Vec2(kNobleX, kNobleY));
    nickname_ = UILabelEx::create();
    wins_back_ = popup_kit::add_picture(this, "common/rank/img_win_back.png", engine::Vec2(kWinsX, kWinsY));
    praise_ = popup_kit::add_button(this, "common/rank/btn_praise.png", engine::Vec2(kPraiseX, kHeight / 2), true);
    stars_ = popup_kit::add_label(this, "0", 24, engine::Vec2(kStarsX, kHeight / 2));
    engine::ui::ImageView* line = popup_kit::add_picture(this, "common/rank/img_line.png", engine::Vec2(kWidth / 2, 0));
    // Every piece is tested before the first one is used below; one that failed makes the whole
    // row fail.
    if (rank_picture_ == nullptr || rank_number_ == nullptr || own_label_ == nullptr || face_ == nullptr ||
        noble_ == nullptr || nickname_ == nullptr || wins_back_ == nullptr || praise_ == nullptr || stars_ == nullptr ||
        line == nullptr) {
        return false;
    }
    rank_number_->setPosition(engine::Vec2(kRankX, kRankListY));
    addChild(rank_number_);
    own_label_->setColor(kOwnLabelColour);
    own_label_->setVisible(false);
    face_->setPosition(engine::Vec2(kFaceX, kHeight / 2));
    // The avatar does not react to touches of its own.
    face_->setTouchEnabled(false);
    addChild(face_);
    nickname_->setFontSize(24);
    nickname_->setAnchorPoint(engine::Vec2(0, 0.5f));
    nickname_->setPosition(engine::Vec2(kNicknameX, kNicknameY));
    addChild(nickname_);
    // A picture's children stand from its centre.
    wins_ = popup_kit::add_label(wins_back_, "", 21, engine::Vec2(0, 0));
    // Tested apart from the others, because its parent wins_back_ had to be known to exist before
    // the label could be added to it.
    if (wins_ == nullptr) return false;
    // Anchored at its left edge, so a longer count grows to the right, away from the praise
    // button.
    stars_->setAnchorPoint(engine::Vec2(0, 0.5f));
    praise_->addTouchEventListener(this, &UIRankItem::on_btn_praise);
    return true;
}

// Fills the row for one record, as a list row or as the own row. Rows are reused, so each
// visibility, colour and position that depends on the record is set in both directions; a property
// set in one case only would carry over from the previous record. Rank 2 shows the medal picture
// img_rank_2.png, rank 7 shows the number 7.
void UIRankItem::set_data(const struct_rank_data& record, bool own_row) {
    data_ = record;
    const bool medal = record.rank >= kFirstListed && record.rank <= kMedals;
    // The texture changes only for ranks 1 to 3, the ones with a medal; for other ranks the old
    // picture stays loaded but hidden.
    if (medal) {
        rank_picture_->loadTexture(
            popup_kit::common_file("common/rank/img_rank_" + std::to_string(record.rank) + ".png"));
    }
    rank_picture_->setVisible(medal);
    rank_number_->setVisible(!medal);
    rank_number_->setString(std::to_string(record.rank));
    const float rank_y = own_row ? kRankOwnY : kRankListY;
    rank_picture_->setPosition(engine::Vec2(kRankX, rank_y));
    rank_number_->setPosition(engine::Vec2(kRankX, rank_y));
    own_label_->setVisible(own_row);
    if (own_row) {
        // An own rank of 0, which read_rank gives when the reply has no entry for the player,
        // counts as unlisted, and so does a rank beyond the page that was requested.
        if (record.rank < kFirstListed || record.rank > UIRank::kPageSize) {
            own_label_->setString(kTextUnlisted);
            own_label_->setPosition(engine::Vec2(kRankX, kOwnLabelUnlistedY));
            // Has to follow the general medal and number settings above, which would otherwise
            // leave the number 0 showing for an unlisted player.
            rank_picture_->setVisible(false);
            rank_number_->setVisible(false);
        } else {
            own_label_->setString(kTextOwnRank);
            own_label_->setPosition(engine::Vec2(kRankX, kOwnLabelY));
        }
    }
    wins_back_->loadTexture(
        popup_kit::common_file(own_row ? "common/rank/img_win_back2.png" : "common/rank/img_win_back.png"));
    rank_number_->setFntFile(popup_kit::common_file(own_row ? "common/rank/fnt_rank2.fnt" : "common/rank/fnt_rank1.fnt"));
    nickname_->setColor(own_row ? kOwnNickname : kListNickname);
    wins_->setColor(own_row ? kOwnWins : kListWins);
    face_->init(kFaceSide, kFaceSide, record.userid, record.gender, record.faceid, record.frame);
    // 0 means no noble picture, so no file is looked up for it; 3 loads img_noble_3.png.
    if (record.noble != 0) {
        noble_->loadTexture(popup_kit::common_file("common/rank/img_noble_" + std::to_string(record.noble) + ".png"));
    }
    noble_->setVisible(record.noble != 0);
    nickname_->setPositionX(record.noble != 0 ? kNicknameNobleX : kNicknameX);
    nickname_->setTextEx(record.nickname.c_str(), kNicknameWidth, UILabelEx::kKeepHead);
    wins_->setString(class_tools::string_replace_key_with_integer("昨日胜局{COUNT}", "{COUNT}", record.score));
    stars_->setString(std::to_string(record.star));
}

void UIRankItem::on_btn_praise(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // The row sends its own node id and the user id of its record. Without a view the click only
    // makes its sound.
    if (g_rank != nullptr) g_rank->praise(node_id_, data_.userid);
}

// ---- UIRank ----

UIRank::UIRank() { g_rank = this; }

UIRank::~UIRank() {
    // A later view may already have put itself into g_rank, and its pointer must not be wiped out
    // by the end of an older one.
    if (g_rank == this) g_rank = nullptr;
    // Also finishes the page of a view that is destroyed without having gone through
    // on_leave_finish.
    class_action_manager::page_finish(this);
}

// Null if there is no view and also if the view exists but is not under the main one, so callers
// need to test just one thing.
UIRank* UIRank::Instance() { return g_rank != nullptr && UIBaseView::is_under_main(g_rank) ? g_rank : nullptr; }

// The node id serves as the page's id, and the text is left empty.
bool UIRank::page_context(int& id, std::string& text) {
    id = node_id_;
    text.clear();
    return true;
}

// Builds the mask, the panel and a page of spare rows, and ends hidden. built_ stays false until
// all pieces exist, which keeps setVisible from touching them too early.
bool UIRank::init() {
    if (!UIBaseView::init()) return false;
    const engine::Size visible = getSize();
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);

    mask_ = engine::ui::ImageView::create(popup_kit::common_file(kMaskPicture));
    panel_ = engine::ui::ImageView::create(popup_kit::common_file("common/rank/back.png"));
    loading_ = UIArmature::create();
    list_ = engine::ui::ScrollView::create();
    if (mask_ == nullptr || panel_ == nullptr || loading_ == nullptr || list_ == nullptr) return false;
    mask_->setScale9Enabled(true);
    mask_->setSize(visible);
    mask_->setPosition(centre);
    mask_->setTouchEnabled(true);
    // A touch beside the panel lands on the mask and closes the popup.
    mask_->addTouchEventListener(this, &UIRank::on_btn_close);
    addChild(mask_);
    panel_->setPosition(engine::Vec2(kPanelShownX, centre.y));
    // The panel takes touches itself, so that a touch on its empty parts does not reach the mask
    // behind it and close the popup.
    panel_->setTouchEnabled(true);
    addChild(panel_);

    engine::ui::ImageView* title = popup_kit::add_picture(panel_, "common/rank/img_title.png", engine::Vec2(0, kTitleY));
    if (title == nullptr) return false;
    help_ = popup_kit::add_button(title, "common/rank/btn_help.png", engine::Vec2(0, 0), false);
    close_ = popup_kit::add_button(panel_, "common/rank/btn_close.png", engine::Vec2(kCloseX, kTitleY), true);
    engine::ui::ImageView* self_back =
        popup_kit::add_picture(panel_, "common/rank/img_self_back.png", engine::Vec2(0, kSelfY));
    own_row_ = UIRankItem::create();
    if (help_ == nullptr || close_ == nullptr || self_back == nullptr || own_row_ == nullptr) return false;
    close_->addTouchEventListener(this, &UIRank::on_btn_close);
    // The row's places count from its lower-left corner, while children of self_back stand from
    // its centre; moving the row by half its size centres it.
    own_row_->setPosition(engine::Vec2(-UIRankItem::kWidth / 2, -UIRankItem::kHeight / 2));
    self_back->addChild(own_row_);

    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setPosition(engine::Vec2(kListX, kListY));
    panel_->addChild(list_);
    // A page of rows is built at once and kept hidden.
    for (int i = 0; i < kPageSize; ++i) {
        if (get_a_item() == nullptr) return false;
    }
    // Turns the rows just taken into spares, so the first reply finds them ready.
    pool_.clear();

    loading_->init(popup_kit::common_file(kLoadingFile));
    loading_->play(kLoadingName, 0, true);
    loading_->stop();
    loading_->setVisible(false);
    panel_->addChild(loading_);

    built_ = true;
    // The base method is called directly, because with built_ set the override would play the
    // leaving animation instead.
    engine::ui::Layout::setVisible(false);
    return true;
}

// Shows or hides with an animation: the mask fades for 0.1 s while the panel slides for 0.3 s.
// Before init has finished only the plain visibility is switched, since mask_ and panel_ may still
// be null.
void UIRank::setVisible(bool visible) {
    if (!built_) {
        engine::ui::Layout::setVisible(visible);
        return;
    }
    const float y = getSize().height / 2;
    if (visible) {
        engine::ui::Layout::setVisible(true);
        mask_->stopAllActions();
        mask_->setOpacity(0);
        mask_->runAction(engine::FadeIn::create(kFadeSeconds));
        // Drops a leaving slide that is still running. Its last step, on_leave_finish, would
        // otherwise hide the popup that has just been shown again.
        panel_->stopAllActions();
        panel_->setPosition(engine::Vec2(kPanelHiddenX, y));
        panel_->runAction(engine::Sequence::create({engine::CallFunc::create([this] { on_enter_start(); }),
                                                    engine::MoveTo::create(kSlideSeconds, engine::Vec2(kPanelShownX, y))}));
        return;
    }
    // The view stays visible until the slide out has ended, so this stops only calls made after
    // that. A second call during the slide starts it again from where the panel is.
    if (!isVisible()) return;
    mask_->stopAllActions();
    mask_->setOpacity(255);
    mask_->runAction(engine::FadeOut::create(kFadeSeconds));
    panel_->stopAllActions();
    panel_->runAction(engine::Sequence::create({engine::MoveTo::create(kSlideSeconds, engine::Vec2(kPanelHiddenX, y)),
                                                engine::CallFunc::create([this] { on_leave_finish(); })}));
}

// Runs as the first step of the slide in, not inside setVisible itself.
void UIRank::on_enter_start() {
    class_action_manager::page_start(this);
    engine::ui::Layout::setVisible(true);
    UIBaseView::deleteWaitVisible(this);
}

// Runs after the slide out; hiding the view earlier would cut the animation off.
void UIRank::on_leave_finish() {
    class_action_manager::page_finish(this);
    engine::ui::Layout::setVisible(false);
}

// Leaves with the same animation as the close button.
bool UIRank::on_key_back_clicked() {
    setVisible(false);
    return false;
}

// Does nothing outside the lobby scene or when no view can be had. Each call brings the view to a
// new z-order, replays the slide in and asks for the list again, also when the popup is already
// open.
void UIRank::ShowRank(int node_id) {
    class_global_data* global = get_share_global_data();
    if (global->get_curr_scene() != kLobbyScene) return;
    UIRank* view = UIBaseView::single_instance(g_rank);
    if (view == nullptr) return;
    view->setLocalZOrder(class_tools::get_index());
    view->node_id_ = node_id;
    // The own row does not come from the pool, so get_a_item never gives it the node id.
    view->own_row_->set_node_id(node_id);
    view->setVisible(true);
    view->request_rank_data();
}

void UIRank::request_rank_data() {
    rank_call_.get(web_api::kRank,
                   {{"{TYPE}", kType}, {"{NODEID}", node_id_}, {"{SIZE}", kPageSize}, {"{CURSOR}", kCursor}},
                   kReplyPolicy, [this](const hall_reply::web_reply& reply) { on_http_rank_data(reply); });
    // The loading animation plays only while there is nothing to show. After a praise or at a new
    // opening the old rows stay until the reply replaces them.
    if (records_.empty()) {
        loading_->play(kLoadingName, 0, true);
        loading_->setVisible(true);
    }
}

// Turns one entry into a record without ever failing: an absent or mistyped field becomes 0 or an
// empty text. An entry that is no object gives an all-default record, whose rank 0 shows as
// unlisted in the own row.
struct_rank_data UIRank::read_rank(const Json::Value& entry) {
    struct_rank_data record;
    const Json::Value& user = entry.isObject() ? entry["user"] : Json::Value::nullSingleton();
    record.nickname = text(user, "nickname");
    record.userid = number(user, "userid");
    record.faceid = number(user, "faceid");
    record.gender = number(user, "gender");
    record.frame = number(user, "frame");
    record.noble = number(user, "noble");
    record.rank = number(entry, "rank");
    record.score = number(entry, "score");
    record.star = number(entry, "star");
    return record;
}

void UIRank::on_http_rank_data(const hall_reply::web_reply& reply) {
    loading_->stop();
    loading_->setVisible(false);
    // A refusal leaves records_ and the rows as they were; only the message appears.
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return;
    }
    records_.clear();
    const Json::Value& ranks = reply.resdata.isObject() ? reply.resdata["ranks"] : Json::Value::nullSingleton();
    // A successful reply without a list of ranks empties the popup's list.
    if (ranks.isArray()) {
        for (const Json::Value& entry : ranks) records_.push_back(read_rank(entry));
    }
    const Json::Value& mine = reply.resdata.isObject() ? reply.resdata["myRank"] : Json::Value::nullSingleton();
    own_row_->set_data(read_rank(mine), true);
    reload_data();
}

// Lays the rows out again from records_. The pool is cleared first so that shown rows are reused,
// and the content is at least as high as the window, which keeps a short list at the top.
void UIRank::reload_data() {
    pool_.clear();
    const float height = std::max(kRowStep * static_cast<float>(records_.size()), list_->getSize().height);
    list_->setInnerContainerSize(engine::Size(list_->getSize().width, height));
    for (size_t k = 0; k < records_.size(); ++k) {
        UIRankItem* row = get_a_item();
        if (row == nullptr) continue;
        // A row's origin is its lower edge, so one extra step is taken off: row 0 ends at the top
        // of the content and row 2 stands three steps below it.
        row->setPosition(engine::Vec2(0, height - kRowStep - kRowStep * static_cast<float>(k)));
        row->set_data(records_[k], false);
    }
    // Comes after the new content height is set, as the top depends on it.
    list_->jumpToTop();
}

UIRankItem* UIRank::get_a_item() {
    UIRankItem* row = pool_.take([this]() -> UIRankItem* {
        UIRankItem* made = UIRankItem::create();
        if (made != nullptr) list_->addChild(made);
        return made;
    });
    // Set at each taking, because a reused row may still carry the node id of an earlier opening.
    if (row != nullptr) row->set_node_id(node_id_);
    return row;
}

void UIRank::on_btn_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    setVisible(false);
}

// Uses a call object of its own, apart from the one that loads the list.
void UIRank::praise(int node_id, int user_id) {
    praise_call_.get(web_api::kRankPraise, {{"{TYPE}", kType}, {"{NODEID}", node_id}, {"{TOUSERID}", user_id}},
                     kReplyPolicy, [this](const hall_reply::web_reply& reply) { on_http_praise_user(reply); });
}

void UIRank::on_http_praise_user(const hall_reply::web_reply& reply) {
    if (reply.success()) {
        UIHinting::ShowHinting(kTextPraised, false);
        // The star count is not raised locally; the new number arrives with the reloaded list.
        request_rank_data();
        return;
    }
    UIHinting::ShowHinting(reply.resmsg, false);
}
