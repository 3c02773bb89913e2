#include "features/user/UIUserDress.h"

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/file_utils.h"
#include "engine/texture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIPermissions.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {

constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kTipMessage[] = "MSG_UPDATE_TIP_PACKAGE";
constexpr const char kFolder[] = "common/usercenter/userdress/";
const engine::Color3B kNameColour(123, 56, 38);
const engine::Color3B kSelectedColour(207, 102, 32);
const engine::Color3B kDescColour(163, 113, 99);
// Tints multiply the texture's colours: white leaves an owned frame as drawn, while 166 of 255
// darkens the others to about 65 percent.
const engine::Color3B kOwnedTint(255, 255, 255);
const engine::Color3B kNotOwnedTint(166, 166, 166);

// Cells and grids.
constexpr float kCell = 160;
// Columns are 158 apart although cells are 160 wide, so neighbours overlap by 2. The centres lie
// at 83, 241 and 399, and the last cell ends at 479, just inside the grid width of 480.
constexpr float kCellStep = 158;
constexpr int kColumns = 3;
constexpr float kFirstX = 83;
constexpr float kTopInset = 75;
constexpr float kGridWidth = 480;
constexpr float kGridHeight = 420;
constexpr float kLookScale = 0.75f;
constexpr float kHeadScale = 0.375f;
constexpr float kFrameScale = 0.75f;
constexpr float kPreviewScale = 0.4f;
constexpr int kCellFaceSide = 108;
constexpr int kHeadPreviewFaceSide = 121;
constexpr int kFramePreviewFaceSide = 112;
constexpr int kNoFrame = -1;
constexpr int kDescWidth = 196;
constexpr int kDescFit = 3;

constexpr const char* kStoragePermissions[] = {"android.permission.READ_EXTERNAL_STORAGE",
                                               "android.permission.WRITE_EXTERNAL_STORAGE"};
constexpr int kPermissionAccepted = 1;
constexpr long kUploadAccepted = 200;

constexpr const char kTextFrameWorn[] = "头像框使用成功！";
constexpr const char kTextPermission[] = "友情提示：权限未开启可能导致部分功能无法正常使用，可前往设置中打开";
constexpr const char kTextUnreadable[] = "自定义头像获取失败(2)...";
constexpr const char kTextWrongSize[] = "自定义头像尺寸不正确(%d)...";
constexpr const char kTextUploadNoResponse[] = "上传头像失败(1)...";
constexpr const char kTextUploadFailed[] = "上传头像失败(2)...";
constexpr const char kTextUploadRefused[] = "上传头像失败(3)...";
constexpr const char kTextFaceNoResponse[] = "修改头像失败...";
constexpr const char kTextFaceFailed[] = "修改头像失败...(%d)";
constexpr const char kTextFaceUnreadable[] = "解析修改头像回执失败...";
constexpr const char kTextFaceWorn[] = "使用头像成功！";
constexpr const char kMessageTitle[] = "提示";

// Putting on a frame: a refusal toasts its envelope, a lost reply shows
// nothing.
const web_policy kFramePolicy;
// The upload of a custom head and the change of the face that follows it,
// each under the overlay; every outcome reaches its handler, which reads
// the upload's HTTP status and shows the face change's failures in a box.
const web_policy kUploadPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();
const web_policy& kFacePolicy = kUploadPolicy;

std::string file(const std::string& name) { return std::string(kFolder) + name; }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

void toast(const std::string& text) { UIHinting::ShowHinting(text, false); }

// The file number is the distance from the current head's id, so 3302 gives face/big_head_2.png.
// The same path is the upload source when a built-in head is put on.
std::string head_picture(int id) {
    return popup_kit::common_file("face/big_head_" + std::to_string(id - UIUserDress::kCurrentHead) + ".png");
}

std::string frame_picture(int id) {
    return popup_kit::common_file("face/facebox/box" + std::to_string(id) + ".png");
}

// The user data stores the frame as an offset from kFrameFirst, while the prop records use the
// full id. on_http_change_frame does the reverse when it stores a newly worn frame.
int worn_frame() {
    return static_cast<int>(get_share_global_data()->self_user_data.head_frame) + UIUserDress::kFrameFirst;
}

// Draws the own avatar at the given side length. It is passed kNoFrame because the previews lay
// the frame over it as a picture of their own, which can show a frame that isn't worn.
void set_face(UIUserFace* face, int side) {
    const struct_global_user_data& self = get_share_global_data()->self_user_data;
    face->init(side, side, static_cast<int>(self.user_id), static_cast<int>(self.face_sex),
               static_cast<int>(self.face_id), kNoFrame);
}

void show_box(const std::string& text) {
    class_tools::show_messagebox(text, kMessageTitle, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
}

// The pattern must contain exactly one %d; the number is narrowed to int to match it. Text that
// doesn't fit the 128-byte buffer is cut off.
std::string with_number(const char* pattern, long number) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, static_cast<int>(number));
    return text;
}

// A description panel under a preview: the back picture and its label.
UILabelEx* add_description(engine::Node* panel) {
    engine::ui::ImageView* back = popup_kit::add_picture(panel, file("img_desc.png"), engine::Vec2(0, -30));
    UILabelEx* label = UILabelEx::create();
    if (back == nullptr || label == nullptr) return nullptr;
    label->setFontSize(20);
    label->setColor(kDescColour);
    // Anchored at the top left, so the text grows downwards from a fixed first line.
    label->setAnchorPoint(engine::Vec2(0, 1));
    label->setPosition(engine::Vec2(-101, 53));
    back->addChild(label);
    return label;
}

engine::ui::Text* add_name(engine::Node* panel) {
    engine::ui::Text* name = popup_kit::add_label(panel, "", 28, engine::Vec2(0, 225));
    if (name != nullptr) name->setColor(kNameColour);
    return name;
}

}  // namespace

// ---- UIDressItem ----

UIDressItem* UIDressItem::create() { return engine::createAutoreleased<UIDressItem>(); }

bool UIDressItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(file("item_back_1.png")));
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kCell, kCell));
    setTouchEnabled(true);
    look_ = popup_kit::add_picture(this, file("img_look.png"), engine::Vec2(0, 18));
    picture_ = popup_kit::add_picture(this, "common/transparent.png", engine::Vec2(0, 18));
    face_ = UIUserFace::create();
    if (look_ == nullptr || picture_ == nullptr || face_ == nullptr) return false;
    look_->setScale(kLookScale);
    picture_->setScale(kHeadScale);
    face_->setPosition(engine::Vec2(0, 18));
    // The listener sits on the cell, so the avatar inside must not take the touch for itself.
    face_->setTouchEnabled(false);
    addChild(face_);
    name_ = popup_kit::add_label(this, "", 22, engine::Vec2(0, -52));
    if (name_ == nullptr) return false;
    name_->setColor(kNameColour);
    flag_ = popup_kit::add_picture(this, file("img_flag.png"), engine::Vec2(-36, 36));
    if (flag_ == nullptr) return false;
    flag_->setVisible(false);
    return true;
}

// Can be called again on a cell already filled, as on_update_user_data does for the current head,
// so the flag, look and avatar are reset first. The current head shows the live avatar with the
// flag; other ids, the upload entry included, show a numbered picture. Without a record the name
// stays as it was.
void UIDressItem::set_data_head(int id) {
    id_ = id;
    flag_->setVisible(false);
    look_->setVisible(false);
    face_->setVisible(false);
    if (id == UIUserDress::kCurrentHead) {
        flag_->setVisible(true);
        face_->setVisible(true);
        picture_->setVisible(false);
        set_face(face_, kCellFaceSide);
    } else {
        picture_->setVisible(true);
        picture_->setScale(kHeadScale);
        picture_->loadTexture(head_picture(id));
    }
    struct_prop_describe record;
    if (get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(id), record)) {
        name_->setString(record.name);
    }
}

// Every visible part is set here, because the cell may be a recycled one that last showed another
// frame. A frame not owned gets the look picture and the dark tint; the flag marks the frame being
// worn.
void UIDressItem::set_data_frame(const struct_prop_describe& record, bool owned) {
    id_ = record.id;
    owned_ = owned;
    flag_->setVisible(false);
    look_->setVisible(!owned);
    face_->setVisible(false);
    picture_->setVisible(true);
    picture_->setScale(kFrameScale);
    picture_->loadTexture(frame_picture(record.id));
    name_->setString(record.name);
    picture_->setColor(owned ? kOwnedTint : kNotOwnedTint);
    flag_->setVisible(record.id == worn_frame());
}

void UIDressItem::set_select(bool selected) {
    loadTexture(popup_kit::common_file(selected ? "common/usercenter/userprop/item_back_2.png"
                                                : "common/usercenter/userprop/item_back_1.png"));
    name_->setColor(selected ? kSelectedColour : kNameColour);
}

// ---- UIUserDress ----

UIUserDress::UIUserDress() {
    listening_.listen(kSelfData, &UIUserDress::on_update_user_data);
}

UIUserDress::~UIUserDress() = default;

UIUserDress* UIUserDress::create() { return engine::createAutoreleased<UIUserDress>(); }

bool UIUserDress::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));

    engine::ui::ImageView* back = popup_kit::add_picture(this, file("back.png"), engine::Vec2(11, 28));
    if (back == nullptr) return false;
    back->setAnchorPoint(engine::Vec2(0, 0));
    if (popup_kit::add_picture(back, file("item_back.png"), engine::Vec2(243, 452)) == nullptr) return false;
    head_tab_ = popup_kit::add_button(back, file("btn_head_1.png"), engine::Vec2(361, 448), false);
    frame_tab_ = popup_kit::add_button(back, file("btn_frame_1.png"), engine::Vec2(122, 448), false);
    if (head_tab_ == nullptr || frame_tab_ == nullptr) return false;
    // The disabled textures are the look of the chosen tab: show_head_tab sets the chosen button
    // to not bright.
    head_tab_->loadTextureDisabled(popup_kit::common_file(file("btn_head_2.png")));
    frame_tab_->loadTextureDisabled(popup_kit::common_file(file("btn_frame_2.png")));
    // Lifted above the grids, which are added to the same parent afterwards and would otherwise be
    // drawn over the tabs.
    head_tab_->setLocalZOrder(10);
    frame_tab_->setLocalZOrder(10);
    head_tab_->addTouchEventListener(this, &UIUserDress::on_btn_item);
    frame_tab_->addTouchEventListener(this, &UIUserDress::on_btn_item);
    // Both grids get the same place and size, and show_head_tab makes one of them visible at a
    // time.
    for (engine::ui::ScrollView** grid : {&head_grid_, &frame_grid_}) {
        *grid = engine::ui::ScrollView::create();
        if (*grid == nullptr) return false;
        (*grid)->setAnchorPoint(engine::Vec2(0, 0));
        (*grid)->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        (*grid)->setSize(engine::Size(kGridWidth, kGridHeight));
        (*grid)->setPosition(engine::Vec2(2, 5));
        back->addChild(*grid);
    }

    // The head preview: picture or avatar, the worn frame over both.
    head_preview_ = engine::ui::Layout::create();
    if (head_preview_ == nullptr) return false;
    head_preview_->setPosition(engine::Vec2(607, 255));
    addChild(head_preview_);
    head_picture_ = popup_kit::add_picture(head_preview_, "common/transparent.png", engine::Vec2(0, 125));
    head_face_ = UIUserFace::create();
    if (head_picture_ == nullptr || head_face_ == nullptr) return false;
    head_picture_->setScale(kPreviewScale);
    head_face_->setPosition(engine::Vec2(0, 125));
    head_face_->setTouchEnabled(false);
    head_face_->setVisible(false);
    head_preview_->addChild(head_face_);
    head_frame_ = popup_kit::add_picture(head_preview_, "common/transparent.png", engine::Vec2(0, 125));
    head_name_ = add_name(head_preview_);
    head_desc_ = add_description(head_preview_);
    head_use_ = popup_kit::add_button(head_preview_, file("btn_use.png"), engine::Vec2(0, -172), false);
    if (head_frame_ == nullptr || head_name_ == nullptr || head_desc_ == nullptr || head_use_ == nullptr) return false;
    head_use_->addTouchEventListener(this, &UIUserDress::on_btn_upload_head);

    // The frame preview: the avatar in the selected frame.
    frame_preview_ = engine::ui::Layout::create();
    if (frame_preview_ == nullptr) return false;
    frame_preview_->setPosition(engine::Vec2(607, 255));
    addChild(frame_preview_);
    frame_name_ = add_name(frame_preview_);
    frame_face_ = UIUserFace::create();
    if (frame_name_ == nullptr || frame_face_ == nullptr) return false;
    frame_face_->setPosition(engine::Vec2(0, 125));
    frame_face_->setTouchEnabled(false);
    frame_preview_->addChild(frame_face_);
    frame_picture_ = popup_kit::add_picture(frame_preview_, "common/transparent.png", engine::Vec2(0, 125));
    frame_desc_ = add_description(frame_preview_);
    frame_use_ = popup_kit::add_button(frame_preview_, file("btn_use.png"), engine::Vec2(0, -172), true);
    if (frame_picture_ == nullptr || frame_desc_ == nullptr || frame_use_ == nullptr) return false;
    frame_use_->addTouchEventListener(this, &UIUserDress::on_btn_use_frame);

    // Fills the avatars, the worn frame and the whole frame grid straight away. The head grid
    // stays empty until show_head.
    on_update_user_data(nullptr);
    return true;
}

void UIUserDress::show_head_tab(bool head) {
    // A tab that is not bright shows its disabled texture, so the chosen tab is the one set to
    // false.
    head_tab_->setBright(!head);
    frame_tab_->setBright(head);
    head_grid_->setVisible(head);
    head_preview_->setVisible(head);
    frame_grid_->setVisible(!head);
    frame_preview_->setVisible(!head);
}

void UIUserDress::on_item_enter(int) {
    // The first entry opens on the frames; later entries keep the tab the player left.
    if (!entered_) {
        entered_ = true;
        show_frame();
        show_head_tab(false);
    }
    setVisible(true);
    class_global_data* global = get_share_global_data();
    char key[64];
    std::snprintf(key, sizeof key, "qndata_show_dress_%d", static_cast<int>(global->self_user_data.user_id));
    // The marker must be 0 before the message is posted: UIUserCenter reads the markers again on
    // that message, and in the reverse order it would light the dress dot once more.
    global->set_config_value(key, 0);
    get_share_game_observer()->post(kTipMessage, nullptr);
}

void UIUserDress::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    if (sender == head_tab_) {
        show_head_tab(true);
        show_head();
    } else if (sender == frame_tab_) {
        show_head_tab(false);
        show_frame();
    }
}

// Rows are counted down from the top of the inner container, whose origin is at the bottom left,
// so the height passed in must be the one the container was given. With a height of 480, index 4
// is row 1, column 1 and lands at (83 + 158, 480 - 75 - 160) = (241, 245).
void UIUserDress::place(UIDressItem* cell, int index, float inner_height) {
    const int row = index / kColumns;
    const int column = index % kColumns;
    cell->setPosition(engine::Vec2(kFirstX + kCellStep * static_cast<float>(column),
                                   inner_height - kTopInset - kCell * static_cast<float>(row)));
}

void UIUserDress::show_head() {
    // Built once for the life of the page; self-data updates refresh only the current head's cell,
    // not the list.
    if (head_built_) return;
    head_built_ = true;
    class_global_data* global = get_share_global_data();
    int n = 0;
    for (const auto& entry : global->prop_describes) {
        if (entry.first >= kCurrentHead && entry.first <= kHeadLast) ++n;
    }
    // Adding 3 instead of 2 leaves room for the upload cell after the n heads: with n = 6 there
    // may be 7 cells, and 9 / 3 gives 3 rows, 480 high. The height never falls below the visible
    // grid, so a short list, which place counts from the top, still starts at the upper edge.
    const float height = std::max(kCell * static_cast<float>((n + 3) / kColumns), head_grid_->getSize().height);
    head_grid_->setInnerContainerSize(engine::Size(head_grid_->getSize().width, height));
    std::vector<int> ids;
    // The ids run on from 3300, whatever ids the records have.
    for (int i = 0; i < n; ++i) ids.push_back(kCurrentHead + i);
    if (global->have_module2(kUploadModule2)) ids.push_back(kUploadHead);
    for (int id : ids) {
        UIDressItem* cell = UIDressItem::create();
        if (cell == nullptr) continue;
        // The index is the number of cells made so far, so a cell that couldn't be created leaves
        // no gap.
        place(cell, static_cast<int>(head_cells_.size()), height);
        cell->set_data_head(id);
        cell->addTouchEventListener(this, &UIUserDress::on_btn_change_head);
        head_grid_->addChild(cell);
        head_cells_.push_back(cell);
    }
    head_grid_->jumpToTop();
    if (n != 0) switch_head(kFirstBuiltInHead);
}

// The selection changes only if some cell carries the id, and the preview is then drawn from
// selected_head_, not from the argument. An unknown id therefore keeps the former selection, and a
// head without a record leaves the preview as it is.
void UIUserDress::switch_head(int id) {
    for (UIDressItem* cell : head_cells_) {
        cell->set_select(false);
        if (cell->get_id() == id) {
            cell->set_select(true);
            selected_head_ = id;
        }
    }
    struct_prop_describe record;
    if (!get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(selected_head_), record)) return;
    head_name_->setString(record.name);
    head_desc_->setTextEx(record.desc.c_str(), kDescWidth, kDescFit);
    // The current head is already worn, so there is no button. The upload entry has no picture to
    // preview yet and its button takes the load texture. Built-in heads show their picture with
    // the ordinary use button.
    if (record.id == kCurrentHead) {
        head_use_->setVisible(false);
        head_picture_->setVisible(false);
        head_face_->setVisible(true);
    } else if (record.id == kUploadHead) {
        head_use_->setVisible(true);
        head_use_->loadTextureNormal(popup_kit::common_file(file("btn_load.png")));
        head_picture_->setVisible(false);
        head_face_->setVisible(false);
    } else {
        head_use_->setVisible(true);
        head_use_->loadTextureNormal(popup_kit::common_file(file("btn_use.png")));
        head_face_->setVisible(false);
        head_picture_->setVisible(true);
        head_picture_->loadTexture(head_picture(record.id));
    }
}

UIDressItem* UIUserDress::get_frame_item() {
    return frame_pool_.take([this]() -> UIDressItem* {
        UIDressItem* cell = UIDressItem::create();
        if (cell == nullptr) return nullptr;
        cell->addTouchEventListener(this, &UIUserDress::on_btn_change_frame);
        frame_grid_->addChild(cell);
        return cell;
    });
}

void UIUserDress::show_frame() {
    if (frame_built_) return;
    frame_built_ = true;
    frame_pool_.clear();
    class_global_data* global = get_share_global_data();
    std::vector<struct_prop_describe> records;
    for (const auto& entry : global->prop_describes) {
        if (entry.first >= kFrameFirst && entry.first <= kFrameLast) records.push_back(entry.second);
    }
    const int count = static_cast<int>(records.size());
    const float height = std::max(kCell * static_cast<float>((count + 2) / kColumns), frame_grid_->getSize().height);
    frame_grid_->setInnerContainerSize(engine::Size(frame_grid_->getSize().width, height));
    int placed = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool owned = pass == 0;
        for (const struct_prop_describe& record : records) {
            if ((global->get_prop_count_by_id(static_cast<uint32_t>(record.id)) != 0) != owned) continue;
            UIDressItem* cell = get_frame_item();
            if (cell == nullptr) continue;
            place(cell, placed++, height);
            cell->set_data_frame(record, owned);
        }
    }
    frame_grid_->jumpToTop();
    switch_frame(worn_frame());
}

void UIUserDress::switch_frame(int id) {
    for (UIDressItem* cell : frame_pool_.rows()) cell->set_select(cell->get_id() == id);
    struct_prop_describe record;
    if (get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(id), record)) {
        selected_frame_ = record;
    }
    // No frame selected yet: no picture to ask for.
    if (selected_frame_.id != 0) frame_picture_->loadTexture(frame_picture(selected_frame_.id));
    frame_name_->setString(selected_frame_.name);
    frame_desc_->setTextEx(selected_frame_.desc.c_str(), kDescWidth, kDescFit);
    // Also for the frame already worn.
    frame_use_->setVisible(selected_frame_.id != 0 &&
                           get_share_global_data()->get_prop_count_by_id(static_cast<uint32_t>(selected_frame_.id)) != 0);
}

void UIUserDress::on_update_user_data(engine::Ref*) {
    if (frame_use_ == nullptr) return;  // not built (the last widget init makes)
    set_face(head_face_, kHeadPreviewFaceSide);
    head_frame_->loadTexture(frame_picture(worn_frame()));
    // Only the current head's cell shows the own avatar; the others have fixed pictures and need
    // no refresh.
    for (UIDressItem* cell : head_cells_) {
        if (cell->get_id() == kCurrentHead) cell->set_data_head(kCurrentHead);
    }
    set_face(frame_face_, kFramePreviewFaceSide);
    // Resetting the flag makes show_frame run in full, so the owned order, the tints and the worn
    // flag follow the new data.
    frame_built_ = false;
    show_frame();
}

void UIUserDress::on_btn_change_head(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    auto* cell = dynamic_cast<UIDressItem*>(sender);
    if (cell == nullptr) return;
    head_preview_->setVisible(true);
    switch_head(cell->get_id());
}

void UIUserDress::on_btn_change_frame(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    auto* cell = dynamic_cast<UIDressItem*>(sender);
    if (cell == nullptr) return;
    frame_preview_->setVisible(true);
    switch_frame(cell->get_id());
}

// ---- Putting on a frame ----

void UIUserDress::on_btn_use_frame(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // The frame goes with the request as its tag.
    frame_call_.get(web_api::kChangeFrame, {{"{FRAMEID}", selected_frame_.id}}, kFramePolicy,
                    [this](const hall_reply::web_reply& reply) { on_http_change_frame(reply); },
                    std::to_string(selected_frame_.id));
}

void UIUserDress::on_http_change_frame(const hall_reply::web_reply&) {
    toast(kTextFrameWorn);
    // The frame the request named, whatever the selection became meanwhile.
    const int frame = std::atoi(frame_call_.tag().c_str());
    class_global_data* global = get_share_global_data();
    if (frame >= kFrameFirst && frame <= kFrameLast) {
        global->self_user_data.head_frame = static_cast<uint32_t>(frame - kFrameFirst);
    }
    global->request_user_data();
}

// ---- The custom head ----

std::string UIUserDress::storage_permissions() {
    // Builds {"permissions":[...]} with the two storage permission names, the form
    // get_permissions_check is given.
    Json::Value list(Json::objectValue);
    Json::Value& names = list["permissions"];
    names = Json::Value(Json::arrayValue);
    for (const char* name : kStoragePermissions) names.append(name);
    Json::StreamWriterBuilder builder;
    std::string text = Json::writeString(builder, list);
    // The writer's default layout adds line breaks and indentation. Removing all white space from
    // the finished text is possible only because the key and the permission names contain none.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }),
               text.end());
    return text;
}

std::string UIUserDress::head_upload_url() {
    // The template's own placeholders (the session that lets the upload
    // service tell whose head it is) are filled; one without any stays as it is.
    class_global_data* global = get_share_global_data();
    const struct_global_user_data& self = global->self_user_data;
    return global->make_url(global->get_url_data(web_api::kUpload) + "/head/" + std::to_string(self.user_id) + "-" +
                            std::to_string(self.face_id + 1) + ".png");
}

// Starts the platform's image picker for a square of kHeadSide; the result comes back through the
// on_create_head overload that takes a code and a path.
void UIUserDress::start_picker() {
    class_tools::create_custom_image(kHeadSide, kHeadSide, this, java_result_selector(&UIUserDress::on_create_head));
}

void UIUserDress::on_btn_upload_head(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // The current head and an empty selection have nothing to put on.
    if (selected_head_ == kCurrentHead || selected_head_ == 0) return;
    if (selected_head_ == kUploadHead) {
        // With the permission granted the picker starts at once; otherwise the permission popup
        // asks, and on_permissions_result starts the picker on acceptance.
        if (class_tools::get_permissions_check(storage_permissions())) {
            start_picker();
        } else {
            UIPermissions::ShowPermissions(this, UIPermissions::kKindStorage);
        }
        return;
    }
    // A built-in head takes the same route as a picked image: its file is read, checked and
    // uploaded as the player's own picture.
    on_create_head(head_picture(selected_head_));
}

void UIUserDress::on_permissions_result(int result) {
    if (result == kPermissionAccepted) {
        start_picker();
        return;
    }
    toast(kTextPermission);
}

// The picker's callback. A code other than 0 or a null path ends quietly; otherwise the C string
// is copied into a std::string before anything else is done with it.
void UIUserDress::on_create_head(int code, void* path) {
    if (code != 0 || path == nullptr) return;
    on_create_head(std::string(static_cast<const char*>(path)));
}

void UIUserDress::on_create_head(std::string path) {
    const bool picked = selected_head_ == kUploadHead;
    const std::vector<uint8_t> data = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (data.empty()) {
        toast(kTextUnreadable);
        return;
    }
    auto* picture = new engine::Texture2D();
    const bool decoded = picture->initWithImageData(data.data(), data.size(), path);
    const int width = decoded ? picture->getPixelsWide() : 0;
    const int height = decoded ? picture->getPixelsHigh() : 0;
    picture->release();
    if (width != kHeadSide || height != kHeadSide) {
        toast(with_number(kTextWrongSize, width));
        return;
    }
    // The picker's file has served its turn; a built-in picture stays.
    if (picked) class_tools::delete_file(path);
    upload_call_.put(head_upload_url(), std::string(data.begin(), data.end()), kUploadPolicy,
                     [this](const hall_reply::web_reply& reply) { on_http_upload_head(reply); });
}

void UIUserDress::on_http_upload_head(const hall_reply::web_reply& reply) {
    if (reply.kind == hall_reply::reply_kind::no_response) {
        toast(kTextUploadNoResponse);
        return;
    }
    // A failure with an HTTP status is the server's refusal; one without
    // is the transfer's.
    if (reply.kind == hall_reply::reply_kind::failed && reply.status == 0) {
        toast(kTextUploadFailed);
        return;
    }
    if (reply.status != kUploadAccepted) {
        toast(kTextUploadRefused);
        return;
    }
    face_call_.get(web_api::kChangeFace,
                   {{"{FACEID}", static_cast<int>(get_share_global_data()->self_user_data.face_id + 1)}}, kFacePolicy,
                   [this](const hall_reply::web_reply& face) { on_http_update_head(face); });
}

void UIUserDress::on_http_update_head(const hall_reply::web_reply& reply) {
    switch (reply.kind) {
    case hall_reply::reply_kind::no_response:
        show_box(kTextFaceNoResponse);
        return;
    case hall_reply::reply_kind::failed:
        show_box(with_number(kTextFaceFailed, reply.status));
        return;
    case hall_reply::reply_kind::not_json:
    case hall_reply::reply_kind::not_object:
        show_box(kTextFaceUnreadable);
        return;
    case hall_reply::reply_kind::answered:
        break;
    }
    if (!reply.success()) {
        show_box(hall_reply::envelope_text(reply));
        return;
    }
    toast(kTextFaceWorn);
    class_global_data* global = get_share_global_data();
    global->self_user_data.face_id += 1;
    global->update_user_data();
    global->request_user_data();
}
