// UIContestDetails: the detail popup of one contest. It shows the contest's
// title, prize podium (ranks 1-3), up to two further prize lines, five info
// rows and the sign-up cost (filled from the contest record when the open
// animation ends), and its live status from its own status request (URL id
// 149 for this contest): players signed up, the start time or a countdown,
// and the action that fits: sign up (URL id 150), wait, enter the started
// contest's room ("enter:%d" on the bus), open the activity page ("open:4")
// or share an invitation; the help and reward buttons open the rule picture
// and the prize table.
//
// Status: a display (re)starts the 1-s tick; the fifth tick after it sends
// a status request, and so does every tick after that until a reply is
// displayed. Showing another contest forgets the last one's status, and a
// sign-up is sent only once a status reply listed the shown contest. After
// every accepted sign-up reply the status is asked again and
// "MSG_UPDATE_CONTEST_DATA" is posted (the contest view refreshes).
//
// Closing with the close button while signed up for an open contest warns
// first (always for a contest that starts when full, within 149 s of the
// start for a timed one); the back key closes without the warning.
//
// One popup per main layer; it is hidden, not destroyed, when closed.
//
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "features/contest/struct_contest_data.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

namespace engine {
namespace ui {
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace engine
class UIRichText;

class UIContestDetails : public UIPopups {
public:
    static constexpr int kGameIds = 124;
    static constexpr float kWidth = 1000;
    static constexpr float kHeight = 445;
    // Ticks after a status display before the next status request.
    static constexpr int kRequestAfterTicks = 4;
    static constexpr float kTickSeconds = 1.0f;
    // A timed contest warns on closing this close to its start.
    static constexpr int kWarnWithinSeconds = 149;
    // Cost props that lead to the share or the activity button.
    static constexpr int kSharedFreeProp = 1066;
    static constexpr int kActivityProp = 1063;
    static constexpr uint32_t kActivityGroupProp = 101035;
    static constexpr uint32_t kShareModule = 4;
    static constexpr uint32_t kShopModule = 1024;
    static constexpr int kMaxFurtherLines = 2;

    // What the cost scan decided.
    enum class extra_action { none, share, activity };

    UIContestDetails() = default;
    ~UIContestDetails() override;
    bool init() override;
    std::string getDescription() const override { return "UIContestDetails"; }

    static UIContestDetails* create();
    static void ShowContestDetails(struct_contest_data contest);
    // Hides the contest details popup when it exists.
    static void HideContestDetails();
    // The popup when it exists on the current main layer, else null.
    static UIContestDetails* Current();
    void show(struct_contest_data contest);

    void request_contest_status();
    void on_http_contest_status(const hall_reply::web_reply& reply);
    void reload_status();
    void on_schedule_update(float dt);
    void on_btn_sign(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_contest_apply(const hall_reply::web_reply& reply);
    void on_btn_alstart(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_active(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_share(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_reward_details(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    void on_btn_messagebox_exit(int tag, void* data);
    void on_enter_finish() override;
    void on_leave_finish() override;

    // ---- what the popup shows (tests and the runner read these)
    const struct_contest_data& get_contest() const { return contest_; }
    const struct_contest_status& get_status() const { return status_; }
    int get_tick_count() const { return tick_count_; }
    bool is_applied_elsewhere() const { return applied_elsewhere_; }
    bool is_ticking() const;
    UIButtonEx* get_sign() const { return sign_; }
    UIButtonEx* get_enter() const { return enter_; }
    UIButtonEx* get_active() const { return active_; }
    UIButtonEx* get_share() const { return share_; }
    UIButtonEx* get_help() const { return help_; }
    UIButtonEx* get_reward() const { return reward_; }
    engine::ui::ImageView* get_status_picture() const { return status_picture_; }
    std::string get_title() const;
    // Podium place 1..3: its picture file name and label.
    std::string get_podium_picture(int rank) const;
    engine::ui::Text* get_podium_label(int rank) const;
    std::string get_further_lines() const;
    std::string get_info_row(int row) const;  // 1..5
    engine::ui::ImageView* get_cost_picture() const { return cost_picture_; }
    engine::ui::Text* get_cost_label() const { return cost_label_; }
    // The rich text last set on the status text ("" while it is hidden).
    std::string get_status_text() const;
    bool is_count_box_shown() const;
    std::string get_player_count() const;
    // The day label ("" while hidden), the hour and minute labels.
    std::string get_day() const;
    std::string get_hour() const;
    std::string get_minute() const;

private:
    void fill_texts();
    void fill_prizes();
    void fill_cost();
    void show_countdown();
    void scan_costs(engine::ui::Widget* main_widget);
    void set_status_text(const std::string& text);

    struct_contest_data contest_;
    struct_contest_status status_;
    int tick_count_ = 0;
    bool applied_elsewhere_ = false;

    UIButtonEx* help_ = nullptr;
    engine::ui::TextBMFont* title_ = nullptr;
    engine::ui::ImageView* podium_pictures_[3] = {nullptr, nullptr, nullptr};
    engine::ui::Text* podium_labels_[3] = {nullptr, nullptr, nullptr};
    engine::ui::Text* further_ = nullptr;
    UIButtonEx* reward_ = nullptr;
    UIRichText* status_text_ = nullptr;
    std::string status_text_value_;
    engine::ui::ImageView* count_box_ = nullptr;
    engine::ui::Text* player_count_ = nullptr;
    engine::ui::ImageView* start_box_ = nullptr;
    engine::ui::TextBMFont* day_ = nullptr;
    engine::ui::TextBMFont* hour_ = nullptr;
    engine::ui::TextBMFont* minute_ = nullptr;
    engine::ui::Text* info_rows_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    UIButtonEx* enter_ = nullptr;
    UIButtonEx* sign_ = nullptr;
    engine::ui::ImageView* cost_picture_ = nullptr;
    engine::ui::Text* cost_label_ = nullptr;
    engine::ui::ImageView* status_picture_ = nullptr;
    UIButtonEx* active_ = nullptr;
    UIButtonEx* share_ = nullptr;
    // Every tick from the fifth after a display asks for the status until a
    // reply is shown, so several asks may be out at once: each has its own
    // call, and the first reply to come is shown (a later ask must not drop
    // the reply of a slow server). A sign-up may be out beside them.
    std::vector<std::unique_ptr<web_call>> status_calls_;
    web_call apply_call_{this};
};
