/*
 * Loads pictures into widgets from local files, sprite frames or web addresses, using a disk cache
 * in front of the download service. On a cache miss a widget queues a job with itself as target
 * and keeps the job's id in download_id_; on_update_return accepts a result only if its id still
 * matches. UINetImageView takes any path, UICustomImage builds a player's head address itself and
 * covers the wait with a default picture, and UIUserFace delegates its head to a UINetImageView.
 */
#include "web/UIWebImage.h"

#include <cstdlib>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "web/class_game_download.h"

namespace {
const char* const kCacheFolder = "image/";
const char* const kEmptyPicture = "common/kong.png";

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

bool is_address(const std::string& path) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

// The whole address is hashed, query included, so "a.png?v=1" and "a.png?v=2" get separate files.
// The parts are joined without separators, so the cache path must end with one.
std::string cache_file(const std::string& address, const char* extension) {
    return class_tools::get_cache_path() + kCacheFolder + class_tools::md5(address) + extension;
}

// Zero means no job; the service numbers its jobs from 10000 upwards. Taking the id by reference
// lets the widget's field be reset together with the stop.
void stop(int& id) {
    if (id != 0) {
        get_share_game_download()->stop_download(id);
        id = 0;
    }
}

engine::ui::TextureResType res_type(int kind) {
    return kind == 1 ? engine::ui::TextureResType::PLIST : engine::ui::TextureResType::LOCAL;
}
}  // namespace

// ---- UINetImageView ----------------------------------------------------------------

UINetImageView::~UINetImageView() {
    stop(download_id_);
}

UINetImageView* UINetImageView::create() {
    return engine::createAutoreleased<UINetImageView>();
}

bool UINetImageView::init() {
    if (!engine::ui::ImageView::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(false);
    return true;
}

std::string UINetImageView::cache_file_for(const std::string& address) {
    // The extension may stand anywhere, so "a.png?v=2" qualifies; an address containing both
    // extensions is cached as ".png".
    if (address.find(".png") != std::string::npos) {
        return cache_file(address, ".png");
    }
    if (address.find(".jpg") != std::string::npos) {
        return cache_file(address, ".jpg");
    }
    return "";
}

// Routes the enum form into the pointer form, so both share the empty check, the stop and the
// cache lookup.
void UINetImageView::loadTexture(const std::string& file, engine::ui::TextureResType type) {
    loadTexture(file.c_str(), type == engine::ui::TextureResType::PLIST ? 1 : 0);
}

void UINetImageView::loadTexture(const char* path, int kind) {
    // Returns before the stop below, so an empty path leaves a pending download and the current
    // picture alone.
    if (path == nullptr || *path == '\0') {
        return;
    }
    // Needed for local pictures too: an earlier download would still match download_id_ and
    // replace the new picture when it arrived.
    stop(download_id_);
    const std::string address(path);
    if (kind == 1 || !is_address(address)) {
        engine::ui::ImageView::loadTexture(address, res_type(kind));
        return;
    }
    const std::string file = cache_file_for(address);
    if (file.empty()) {
        return;
    }
    // The service downloads to a temporary file and moves it here only after a successful
    // transfer, so a file under this name is not one still being written.
    if (class_tools::file_exist(file)) {
        engine::ui::ImageView::loadTexture(file, res_type(kind));
        return;
    }
    struct_download_unit unit;
    unit.url = address;
    unit.file_path = file;
    // The kind travels with the job as text, and on_update_return turns it back into a number.
    unit.extra = std::to_string(kind);
    // Results are delivered from the service's update, not from inside this call, so the id is
    // stored before on_update_return can compare it.
    download_id_ = get_share_game_download()->download_to_file(
        unit, this, static_cast<SEL_DownloadCallFunc>(&UINetImageView::on_update_return), nullptr, nullptr);
}

void UINetImageView::on_update_return(int code, void* job) {
    auto* unit = static_cast<struct_download_unit*>(job);
    // Only the current job may set the picture: a result of a job this
    // widget has since replaced is dropped.
    if (code != 0 || unit == nullptr || unit->id != download_id_) {
        return;
    }
    engine::ui::ImageView::loadTexture(unit->file_path, res_type(std::atoi(unit->extra.c_str())));
}

// ---- UICustomImage ------------------------------------------------------------------

UICustomImage::~UICustomImage() {
    stop(download_id_);
}

UICustomImage* UICustomImage::create() {
    return engine::createAutoreleased<UICustomImage>();
}

bool UICustomImage::init() {
    if (!engine::ui::ImageView::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(false);
    return true;
}

void UICustomImage::set_head(int width, int height, int userId, int faceId, int sex) {
    // Ends the previous head's job first, so its picture cannot land on the player set now.
    stop(download_id_);
    width_ = width;
    height_ = height;
    user_id_ = userId;
    face_id_ = faceId;
    sex_ = sex;
    setSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    // Any nonzero sex selects the boy pictures. The larger variant starts at width 100; 99 still
    // gets the small one.
    const char* picture = sex != 0 ? (width > 99 ? "common/boy2.png" : "common/boy1.png")
                                   : (width > 99 ? "common/girl2.png" : "common/girl1.png");
    const std::string fallback = common_file(picture);
    // Face 0 stands for the default picture, without a cache lookup or download.
    if (faceId == 0) {
        loadTexture(fallback);
        return;
    }
    const std::string address = get_share_global_data()->get_head_url(userId, faceId, sex, width);
    const std::string file = cache_file(address, ".png");
    if (class_tools::file_exist(file)) {
        loadTexture(file);
        return;
    }
    // Shown while the download runs, and kept if it fails, since on_update_return loads a picture
    // only on code 0.
    loadTexture(fallback);
    struct_download_unit unit;
    unit.url = address;
    unit.file_path = file;
    download_id_ = get_share_game_download()->download_to_file(
        unit, this, static_cast<SEL_DownloadCallFunc>(&UICustomImage::on_update_return), nullptr, nullptr);
}

void UICustomImage::on_update_return(int code, void* job) {
    auto* unit = static_cast<struct_download_unit*>(job);
    if (unit == nullptr || unit->id != download_id_) {
        return;
    }
    // Cleared on failure as well, because the job is over either way.
    download_id_ = 0;
    if (code == 0) {
        loadTexture(unit->file_path);
    }
}

// ---- UIUserFace ---------------------------------------------------------------------

UIUserFace* UIUserFace::create() {
    return engine::createAutoreleased<UIUserFace>();
}

bool UIUserFace::init() {
    if (!engine::ui::Button::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(false);
    setScale9Enabled(true);
    setSize(engine::Size(kSide, kSide));
    loadTextureNormal(common_file(kEmptyPicture));
    head_ = UINetImageView::create();
    frame_ = engine::ui::ImageView::create();
    // The six-argument init uses both children unchecked, so it may run only after this one has
    // succeeded.
    if (head_ == nullptr || frame_ == nullptr) {
        return false;
    }
    head_->setPosition(engine::Vec2(0, 0));
    head_->setVisible(true);
    addChild(head_);
    frame_->setPosition(engine::Vec2(0, 0));
    addChild(frame_);
    setTouchEnabled(false);
    return true;
}

void UIUserFace::init(int width, int height, int userId, int sex, int faceId, int frameId) {
    width_ = width;
    height_ = height;
    user_id_ = userId;
    sex_ = sex;
    face_id_ = faceId;
    frame_id_ = frameId;
    head_->setSize(engine::Size(kHeadSide, kHeadSide));
    head_->loadTexture(get_share_global_data()->get_head_url(userId, faceId, sex, width).c_str(), 0);
    // Frame 0 is a real frame; only negative ids hide it. Showing it again matters when the same
    // button is reused after a frameless user.
    if (frameId < 0) {
        frame_->setVisible(false);
    } else {
        frame_->setVisible(true);
        // Frame 5 becomes 3005 and loads "face/facebox/box3005.png".
        frame_->loadTexture(
            common_file(class_tools::string_replace_key_with_integer("face/facebox/box{ID}.png", "{ID}",
                                                                      frameId + kFrameBase)));
    }
    // The layout stays at 120 x 120 and only the scale changes: a width of 60 gives 0.5, which
    // draws the 95-wide head 47.5 wide. Unequal width and height stretch the picture.
    setScaleX(static_cast<float>(width) / kSide);
    setScaleY(static_cast<float>(height) / kSide);
}
