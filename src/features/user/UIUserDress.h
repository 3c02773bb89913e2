// UIUserDress: the dress page, tab 3 of the user centre. Two grids, the
// head pictures and the head frames, each with a preview panel on the right.
//
// Heads and frames are prop descriptions: 3000-3299 the frames (the own
// props of those ids are the frames owned), 3300 the present head (the
// avatar), 3301-3399 the built-in pictures "face/big_head_{ID}.png" (ID = id
// - 3300), 3400 the upload of one's own picture (second-word feature bit
// 0x400 only). The frame grid lists the owned frames first, then the others
// greyed with the look marker; it is rebuilt after every
// "MSG_UPDATE_SELF_DATA" from cells kept for reuse, and selects the worn
// frame. The head grid is built on the head tab's first visit and selects
// the first built-in picture.
//
// Putting on a frame: a GET of URL id 125 with "{FRAMEID}" = the prop id; a
// success wears the frame and reloads the own props. Putting on a head: the
// picture (a built-in one, or one the host's picker made after the storage
// permission) must be exactly 240 x 240; it is PUT to URL template 40 +
// "/head/{user id}-{face id + 1}.png" (the template's own placeholders,
// such as the session, filled), then URL id 6 with "{FACEID}" = face id + 1
// puts it on; a success raises the own face id. Every step reports its own
// failure text. Entering the page clears the dress red dot
// ("qndata_show_dress_%d").
//
// HTTP requests and the picker's answer keep the page alive until they are
// handled. Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/feature_bits.h"
#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/popup_callbacks.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UILabelEx;
class UIUserFace;

// One 160 x 160 cell of either grid.
class UIDressItem : public engine::ui::ImageView {
public:
    static UIDressItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIDressItem"; }

    void set_data_head(int id);
    void set_data_frame(const struct_prop_describe& record, bool owned);
    void set_select(bool selected);
    int get_id() const { return id_; }
    bool is_owned() const { return owned_; }
    void update_head() { set_data_head(id_); }

    engine::ui::ImageView* get_look() const { return look_; }
    engine::ui::ImageView* get_picture() const { return picture_; }
    UIUserFace* get_face() const { return face_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::ImageView* get_flag() const { return flag_; }

private:
    engine::ui::ImageView* look_ = nullptr;
    engine::ui::ImageView* picture_ = nullptr;
    UIUserFace* face_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* flag_ = nullptr;
    int id_ = 0;
    bool owned_ = false;
};

class UIUserDress : public UIPopupItem, public class_permissions_callback {
public:
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 520;
    static constexpr int kFrameFirst = 3000;
    static constexpr int kFrameLast = 3299;
    static constexpr int kCurrentHead = 3300;
    static constexpr int kFirstBuiltInHead = 3301;
    static constexpr int kHeadLast = 3399;
    static constexpr int kUploadHead = 3400;
    static constexpr uint32_t kUploadModule2 = feature_bits::kModule2CustomHead;
    static constexpr int kHeadSide = 240;

    UIUserDress();
    ~UIUserDress() override;
    static UIUserDress* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserDress"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override {}
    void on_permissions_result(int result) override;

    void on_update_user_data(engine::Ref* message);
    void show_head();
    void show_frame();
    void switch_head(int id);
    void switch_frame(int id);

    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_change_head(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_change_frame(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_upload_head(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_use_frame(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The picker's answer: code 0 carries the picture's path.
    void on_create_head(int code, void* path);
    // Checks the picture at path and uploads it as the next custom head.
    void on_create_head(std::string path);
    void on_http_upload_head(const hall_reply::web_reply& reply);
    void on_http_update_head(const hall_reply::web_reply& reply);
    void on_http_change_frame(const hall_reply::web_reply& reply);

    // The upload address of the next custom head.
    static std::string head_upload_url();
    // The permission list the picker needs, as one line without blanks.
    static std::string storage_permissions();

    int get_selected_head() const { return selected_head_; }
    const struct_prop_describe& get_selected_frame() const { return selected_frame_; }
    const std::vector<UIDressItem*>& get_head_cells() const { return head_cells_; }
    const std::vector<UIDressItem*>& get_frame_cells() const { return frame_pool_.rows(); }
    UIButtonEx* get_head_tab() const { return head_tab_; }
    UIButtonEx* get_frame_tab() const { return frame_tab_; }
    engine::ui::ScrollView* get_head_grid() const { return head_grid_; }
    engine::ui::ScrollView* get_frame_grid() const { return frame_grid_; }
    engine::ui::Layout* get_head_preview() const { return head_preview_; }
    engine::ui::Layout* get_frame_preview() const { return frame_preview_; }
    engine::ui::ImageView* get_head_picture() const { return head_picture_; }
    UIUserFace* get_head_face() const { return head_face_; }
    engine::ui::ImageView* get_head_frame() const { return head_frame_; }
    engine::ui::Text* get_head_name() const { return head_name_; }
    UILabelEx* get_head_desc() const { return head_desc_; }
    UIButtonEx* get_head_use() const { return head_use_; }
    engine::ui::Text* get_frame_name() const { return frame_name_; }
    UIUserFace* get_frame_face() const { return frame_face_; }
    engine::ui::ImageView* get_frame_picture() const { return frame_picture_; }
    UILabelEx* get_frame_desc() const { return frame_desc_; }
    UIButtonEx* get_frame_use() const { return frame_use_; }

private:
    UIDressItem* get_frame_item();
    void start_picker();
    void show_head_tab(bool head);
    void place(UIDressItem* cell, int index, float inner_height);

    UIButtonEx* head_tab_ = nullptr;
    UIButtonEx* frame_tab_ = nullptr;
    engine::ui::ScrollView* head_grid_ = nullptr;
    engine::ui::ScrollView* frame_grid_ = nullptr;

    engine::ui::Layout* head_preview_ = nullptr;
    engine::ui::ImageView* head_picture_ = nullptr;
    UIUserFace* head_face_ = nullptr;
    engine::ui::ImageView* head_frame_ = nullptr;
    engine::ui::Text* head_name_ = nullptr;
    UILabelEx* head_desc_ = nullptr;
    UIButtonEx* head_use_ = nullptr;

    engine::ui::Layout* frame_preview_ = nullptr;
    engine::ui::Text* frame_name_ = nullptr;
    UIUserFace* frame_face_ = nullptr;
    engine::ui::ImageView* frame_picture_ = nullptr;
    UILabelEx* frame_desc_ = nullptr;
    UIButtonEx* frame_use_ = nullptr;

    std::vector<UIDressItem*> head_cells_;
    // The frame cells; a rebuild reuses the oldest hidden cell first.
    row_pool<UIDressItem> frame_pool_;
    bool entered_ = false;
    bool head_built_ = false;
    bool frame_built_ = false;
    int selected_head_ = 0;
    struct_prop_describe selected_frame_;
    web_call frame_call_{this};
    // The upload of a custom head, then the change of the face.
    web_call upload_call_{this};
    web_call face_call_{this};
    bus_listening listening_{this};
};
