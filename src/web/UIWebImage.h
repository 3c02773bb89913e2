// Pictures that may live on a web server, and the avatar button.
//
// UINetImageView: an image view that takes a local path or an http(s)
// address; an address is shown from the cache file "image/" + MD5 of the
// address + ".png" or ".jpg" under the cache folder, downloaded first when
// the file is missing. Widgets showing one address share one file.
//
// UICustomImage: the head portrait of a player for game scripts: a default
// picture by sex and size, or the player's uploaded head (cached as ".png").
//
// UIUserFace: the avatar button, a head picture with an optional face frame
// on a 120 x 120 button, scaled to the requested size.
//
// A widget with a pending download is retained by the download service until
// its result is delivered or the job is stopped; the destructors stop it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image_view.h"

class UINetImageView : public engine::ui::ImageView {
public:
    UINetImageView() = default;
    ~UINetImageView() override;
    static UINetImageView* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UINetImageView"; }

    // kind: 0 a file, 1 a frame of a loaded sprite sheet. A null or empty
    // path does nothing; an address with neither ".png" nor ".jpg" in it
    // shows nothing.
    virtual void loadTexture(const char* path, int kind);
    void loadTexture(const std::string& file,
                     engine::ui::TextureResType type = engine::ui::TextureResType::LOCAL) override;
    void on_update_return(int code, void* job);

    int get_download_id() const { return download_id_; }
    // The cache file of an address with the extension the widget uses, or
    // "" when the address names neither a PNG nor a JPEG.
    static std::string cache_file_for(const std::string& address);

private:
    int download_id_ = 0;
};

class UICustomImage : public engine::ui::ImageView {
public:
    UICustomImage() = default;
    ~UICustomImage() override;
    static UICustomImage* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UICustomImage"; }

    void set_head(int width, int height, int userId, int faceId, int sex);
    void set_real_head(int width, int height, int userId, int faceId, int sex, bool) {
        set_head(width, height, userId, faceId, sex);
    }
    void updata_head() { set_head(width_, height_, user_id_, face_id_, sex_); }
    void on_update_return(int code, void* job);

    int get_download_id() const { return download_id_; }

    // The head's values as scripts read and write them; updata_head shows
    // the head they describe.
    int get_head_width() const { return width_; }
    void set_head_width(int width) { width_ = width; }
    int get_head_height() const { return height_; }
    void set_head_height(int height) { height_ = height; }
    int get_face_id() const { return face_id_; }
    void set_face_id(int id) { face_id_ = id; }
    int get_user_id() const { return user_id_; }
    void set_user_id(int id) { user_id_ = id; }
    int get_sex_id() const { return sex_; }
    void set_sex_id(int sex) { sex_ = sex; }
    bool get_have_head() const { return have_head_; }
    void set_have_head(bool have) { have_head_ = have; }

private:
    int width_ = 0;
    int height_ = 0;
    int face_id_ = 0;
    int user_id_ = 0;
    int sex_ = 0;
    bool have_head_ = false;
    int download_id_ = 0;
};

class UIUserFace : public engine::ui::Button {
public:
    static constexpr float kSide = 120;
    static constexpr float kHeadSide = 95;
    static constexpr int kFrameBase = 3000;

    UIUserFace() = default;
    ~UIUserFace() override = default;
    static UIUserFace* create();
    bool init() override;
    using engine::ui::Button::init;
    std::string getDescription() const override { return "UIUserFace"; }
    // Sets the avatar: head of the user, frame (negative: none), drawn at
    // width x height.
    void init(int width, int height, int userId, int sex, int faceId, int frameId);

    UINetImageView* get_head() const { return head_; }
    engine::ui::ImageView* get_frame() const { return frame_; }

private:
    UINetImageView* head_ = nullptr;
    engine::ui::ImageView* frame_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int face_id_ = 0;
    int frame_id_ = 0;
    int user_id_ = 0;
    int sex_ = 0;
};
