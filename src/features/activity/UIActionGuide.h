// UIActionGuide: a pushed action picture.
//
// The lobby and the game layer hand each action push to ShowActionGuide: a
// picture to show in one scene after a delay, with a task command behind
// it. Every call builds its own popup, which waits for the delay, drops
// itself silently when the current scene is not the push's, posts the
// command at once when there is no picture, and otherwise shows the picture
// (fetched once per URL into the cache folder) through the wait-visible
// queue at the picture's size. With close-on-tap a tap closes the picture
// and posts the command after the closing; without it every tap posts the
// command. A tap beside the picture closes it and posts nothing; a failed
// download leaves no trace. Removals run after the callback that asks for
// them has returned.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIPopups.h"

class UIActionGuide : public UIPopups {
public:
    // Tap state: not tapped, and tapped to close.
    static constexpr int kNotTapped = 2;
    static constexpr int kTappedToClose = 1;
    // The longest extension a cache file takes from its URL, dot aside.
    static constexpr size_t kMaxExtensionLength = 5;

    UIActionGuide() = default;
    ~UIActionGuide() override;

    // A pushed action picture shown in the given scene after delay seconds;
    // nothing when url and command are both empty.
    static void ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close);
    // The cache file of a picture's URL: the cache folder's "image/", the
    // URL's MD5 and its extension.
    static std::string cache_file(const std::string& url);
    // The extension of the URL's last path piece (after the last "/", before
    // "?" or "#"): "." and 1 to kMaxExtensionLength letters or digits; ""
    // for anything else.
    static std::string url_extension(const std::string& url);

    bool init() override;
    std::string getDescription() const override { return "UIActionGuide"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_leave_finish() override;
    // Leaving the scene (a scene change) stops the download.
    void onExit() override;

    void show(int push_id, std::string url, std::string action, int scene, int delay, bool close);
    // The timed step: the scene check, then the command or the picture.
    void show();
    void on_update_return(int code, void* job);
    void on_btn_action(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_push_id() const { return push_id_; }
    const std::string& get_url() const { return url_; }
    const std::string& get_action() const { return action_; }
    int get_scene() const { return scene_; }
    int get_delay() const { return delay_; }
    bool get_close_on_tap() const { return close_on_tap_; }
    int get_tap_state() const { return tap_state_; }
    int get_download_id() const { return download_id_; }
    engine::ui::ImageView* get_picture() const { return picture_; }

private:
    // Loads the picture file, takes its size and queues the popup; false
    // (nothing queued) when the file is no picture.
    bool present(const std::string& file);
    void post_action();
    void stop_download();
    // Takes the popup off its parent once the running callback has returned.
    void remove_later();

    int push_id_ = 0;
    std::string url_;
    std::string action_;
    int scene_ = 0;
    int delay_ = 0;
    bool close_on_tap_ = true;
    int tap_state_ = kNotTapped;
    int download_id_ = 0;
    bool removing_ = false;
    engine::ui::ImageView* picture_ = nullptr;
};
