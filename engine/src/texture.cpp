/*
 * Decodes PNG and JPEG bytes into a Cairo image surface and measures its pixels on request. The
 * file loaders go through initWithImageData, which decodes and passes the surface to
 * initWithSurface, where the size is set. Each measurement is kept with the stamp_ it was made
 * under, so a new stamp from clear or markContentChanged makes it stale. The measuring methods
 * refuse a texture without a path_, and initWithImageData empties path_, so the file loaders set
 * it again after decoding. Load failures are logged once per path, under a lock because loads may
 * run on several threads.
 */
#include "engine/texture.h"

#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "jpeg_decoder.h"

namespace engine {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Feeds Cairo's PNG reader from a byte range; reading past the end is a
// read error, never an overrun.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

cairo_status_t readFromMemory(void* closure, unsigned char* out, unsigned int length) {
    auto* reader = static_cast<MemoryReader*>(closure);
    // Compared by subtraction, since offset + length could wrap. The offset grows only after this
    // check, so it stays at or below size and the difference cannot underflow.
    if (length > reader->size - reader->offset) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Stamps are unique across all textures in the process and start at 1. The counter is atomic
// because textures are also created and filled on the cache's worker thread.
uint64_t nextStamp() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Both live as long as the process and are never destroyed: the texture
// cache's worker, which is never joined, may still report a picture it
// could not decode while the process exits.
std::mutex& reportMutex() {
    static std::mutex* m = new std::mutex();
    return *m;
}

std::set<std::string>& reportedPaths() {
    static std::set<std::string>* paths = new std::set<std::string>();
    return *paths;
}

}  // namespace

Texture2D::Texture2D() : stamp_(nextStamp()) {}

Texture2D::~Texture2D() { clear(); }

// Leaves the texture empty but keeps path_, which the loaders manage themselves. The new stamp
// makes the kept measurements of the old picture stale.
void Texture2D::clear() {
    dropUniformParts();
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = nullptr;
    width_ = height_ = 0;
    stamp_ = nextStamp();
}

// To be called after the surface's pixels are changed in place; otherwise the measuring methods go
// on returning results for the old pixels.
void Texture2D::markContentChanged() { stamp_ = nextStamp(); }

void Texture2D::dropUniformParts() const {
    for (UniformPart& part : uniformParts_) {
        if (part.pixel) cairo_surface_destroy(part.pixel);
    }
    uniformParts_.clear();
}

// Smallest k for which cutting k pixels off all four sides leaves a fully opaque rectangle, or -1
// when there is none, the format is not handled or the texture has no path_. The stamp is recorded
// before measuring, so a -1 is remembered too and the scan is not repeated.
int Texture2D::getOpaqueInset() const {
    if (!surface_ || path_.empty()) return -1;
    if (opaqueStamp_ == stamp_) return opaqueInset_;
    opaqueStamp_ = stamp_;
    opaqueInset_ = -1;
    const cairo_format_t format = cairo_image_surface_get_format(surface_);
    if (format == CAIRO_FORMAT_RGB24) {
        opaqueInset_ = 0;
        return opaqueInset_;
    }
    if (format != CAIRO_FORMAT_ARGB32) return opaqueInset_;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (data == nullptr) return opaqueInset_;
    // Per row, the smallest inset from both sides that leaves only opaque
    // pixels, found from the middle outwards (a row whose middle is not
    // opaque has none).
    const int none = std::max(width_, height_);
    // The starting value is larger than any k tried below, so a row left at it rules out every k
    // that includes that row.
    std::vector<int> rowInset(size_t(height_), none);
    const int mid = width_ / 2;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        const auto opaque = [row](int x) { return (row[x] >> 24) == 0xffu; };
        if (!opaque(mid)) continue;
        int left = mid;
        while (left > 0 && opaque(left - 1)) --left;
        int right = mid + 1;
        while (right < width_ && opaque(right)) ++right;
        // In a row 10 wide with pixels 0, 1 and 9 not opaque, mid is 5, left stops at 2 and right
        // at 9, so the inset is max(2, 10 - 9) = 2.
        rowInset[size_t(y)] = std::max(left, width_ - right);
    }
    // The rows [k, height - k) must all leave [k, width - k) opaque.
    for (int k = 0; 2 * k < std::min(width_, height_); ++k) {
        bool all = true;
        for (int y = k; y < height_ - k && all; ++y) all = rowInset[size_t(y)] <= k;
        if (all) {
            opaqueInset_ = k;
            break;
        }
    }
    return opaqueInset_;
}

// Counts the fully transparent rings around the picture, from the outer edge inwards and up to
// kMaxClearBorder. A format other than ARGB32 gives 0, and no surface or no path_ gives -1.
int Texture2D::getClearBorder() const {
    if (!surface_ || path_.empty()) return -1;
    if (clearStamp_ == stamp_) return clearBorder_;
    clearStamp_ = stamp_;
    clearBorder_ = 0;
    if (cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) return clearBorder_;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (data == nullptr) return clearBorder_;
    const auto clear = [&](int x, int y) {
        return (reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] >> 24) == 0;
    };
    // Ring k: the pixels at distance k from the nearest edge.
    for (int k = 0; k < kMaxClearBorder && 2 * k < std::min(width_, height_); ++k) {
        bool ring = true;
        for (int x = k; x < width_ - k && ring; ++x) ring = clear(x, k) && clear(x, height_ - 1 - k);
        for (int y = k; y < height_ - k && ring; ++y) ring = clear(k, y) && clear(width_ - 1 - k, y);
        if (!ring) break;
        // In a 5 by 5 picture where only the centre pixel shows, rings 0 and 1 are clear and ring
        // 2 is not, so the result is 2 if the limit allows it.
        clearBorder_ = k + 1;
    }
    return clearBorder_;
}

// Radius of the smallest circle around the picture's centre that covers every pixel with non-zero
// alpha. A fully transparent ARGB32 picture gives 0; other formats give -1.
double Texture2D::getContentRadius() const {
    if (!surface_ || path_.empty()) return -1;
    if (radiusStamp_ == stamp_) return contentRadius_;
    radiusStamp_ = stamp_;
    contentRadius_ = -1;
    if (cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) return contentRadius_;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (data == nullptr) return contentRadius_;
    const double cx = width_ / 2.0;
    const double cy = height_ / 2.0;
    // The farther of a pixel's two edges from the centre, along one axis.
    const auto reach = [](int at, double centre) {
        // Measures to the pixel's outer edge, so that the whole pixel is covered. In a 4 by 4
        // picture with only pixel (3, 3) showing, both axes reach 2 and the radius is the square
        // root of 8.
        return std::max(std::fabs(at - centre), std::fabs(at + 1 - centre));
    };
    double farthest = 0;
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        // In a row, the showing pixel farthest from the centre is its first
        // or its last.
        int first = 0;
        while (first < width_ && (row[first] >> 24) == 0) ++first;
        if (first == width_) continue;
        // Needs no lower bound: the row has a showing pixel at first, where this search stops at
        // the latest.
        int last = width_ - 1;
        while ((row[last] >> 24) == 0) --last;
        const double dx = std::max(reach(first, cx), reach(last, cx));
        const double dy = reach(y, cy);
        farthest = std::max(farthest, dx * dx + dy * dy);
    }
    contentRadius_ = std::sqrt(farthest);
    return contentRadius_;
}

// Returns a 1 by 1 surface of the part's colour when all its pixels are equal, else null. The
// texture owns the surface and destroys it when the picture changes or the list of parts is
// emptied, so a caller that keeps it longer must take its own reference.
cairo_surface_t* Texture2D::getUniformPart(int x, int y, int w, int h) const {
    // Parts asked about are few per picture (a picture, its nine slices).
    constexpr size_t kMaxParts = 16;
    if (!surface_ || path_.empty() || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) {
        return nullptr;
    }
    if (uniformStamp_ != stamp_) {
        dropUniformParts();
        uniformStamp_ = stamp_;
    }
    for (const UniformPart& part : uniformParts_) {
        if (part.x == x && part.y == y && part.w == w && part.h == h) return part.pixel;
    }
    const cairo_format_t format = cairo_image_surface_get_format(surface_);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return nullptr;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (data == nullptr) return nullptr;
    // An opaque picture's fourth byte carries nothing.
    const uint32_t mask = format == CAIRO_FORMAT_RGB24 ? 0x00ffffffu : 0xffffffffu;
    const uint32_t first = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & mask;
    bool uniform = true;
    for (int row = y; row < y + h && uniform; ++row) {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(data + size_t(row) * size_t(stride)) + x;
        for (int i = 0; i < w; ++i) {
            if ((pixels[i] & mask) != first) {
                uniform = false;
                break;
            }
        }
    }
    cairo_surface_t* pixel = nullptr;
    if (uniform) {
        pixel = cairo_image_surface_create(format, 1, 1);
        if (cairo_surface_status(pixel) == CAIRO_STATUS_SUCCESS) {
            // Cairo requires a flush before its pixels are written directly and a mark_dirty
            // afterwards, or it may go on using stale contents.
            cairo_surface_flush(pixel);
            *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(pixel)) = first;
            cairo_surface_mark_dirty(pixel);
        } else {
            cairo_surface_destroy(pixel);
            pixel = nullptr;
        }
    }
    // A full list is emptied as a whole, so asking for a 17th part destroys the 16 pixels handed
    // out before.
    if (uniformParts_.size() >= kMaxParts) dropUniformParts();
    // A null pixel is stored as well, so that a part known to be uneven is not scanned again.
    uniformParts_.push_back(UniformPart{x, y, w, h, pixel});
    return pixel;
}

bool Texture2D::initWithImageFile(const std::string& path) {
    clear();
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    // Set before the failure returns, so that a texture that could not be loaded still carries the
    // path it was asked for.
    path_ = full.empty() ? path : full;
    if (full.empty()) {
        reportLoadFailure(path, "file not found");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!files->readData(full, bytes)) {
        reportLoadFailure(full, "file not readable");
        return false;
    }
    bool ok = initWithImageData(bytes.data(), bytes.size(), full);
    path_ = full;
    return ok;
}

// Takes a path that is already resolved and reads it with a plain stream, without FileUtils; the
// cache's preload worker loads through here.
bool Texture2D::initWithFullPath(const std::string& fullPath) {
    clear();
    std::ifstream in(fullPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        path_ = fullPath;
        reportLoadFailure(fullPath, "file not readable");
        return false;
    }
    // An empty file gives no bytes and is turned down in initWithImageData as neither PNG nor
    // JPEG.
    bool ok = initWithImageData(bytes.data(), bytes.size(), fullPath);
    path_ = fullPath;
    return ok;
}

bool Texture2D::initWithImageData(const uint8_t* data, size_t size, const std::string& nameForLog) {
    clear();
    path_.clear();
    // The first bytes say what the picture is; its name may lie (a web
    // picture cached as ".jpg" can be a PNG).
    if (data != nullptr && jpeg::looksLikeJpeg(data, size)) {
        std::string why;
        cairo_surface_t* surface = jpeg::decode(data, size, why);
        if (surface == nullptr) {
            reportLoadFailure(nameForLog, why);
            return false;
        }
        bool ok = initWithSurface(surface);
        // initWithSurface has taken its own reference, so the one from decoding is dropped whether
        // or not it succeeded.
        cairo_surface_destroy(surface);
        return ok;
    }
    if (data == nullptr || size < sizeof(kPngSignature) ||
        std::memcmp(data, kPngSignature, sizeof(kPngSignature)) != 0) {
        reportLoadFailure(nameForLog, "not a PNG or JPEG picture");
        return false;
    }
    MemoryReader reader{data, size, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readFromMemory, &reader);
    cairo_status_t status = cairo_surface_status(surface);
    // Cairo reports a failed read through the status of the surface it returns, not through a null
    // pointer, and that error surface is destroyed like any other.
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        reportLoadFailure(nameForLog, cairo_status_to_string(status));
        return false;
    }
    bool ok = initWithSurface(surface);
    cairo_surface_destroy(surface);
    return ok;
}

// Shares the caller's surface by adding a reference; the pixels are not copied, and the caller
// still has to drop its own reference. The old picture is gone even when the new surface is
// refused.
bool Texture2D::initWithSurface(cairo_surface_t* surface) {
    clear();
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    if (w <= 0 || h <= 0) return false;
    surface_ = cairo_surface_reference(surface);
    width_ = w;
    height_ = h;
    stamp_ = nextStamp();
    return true;
}

// Returns the colour with straight alpha, and transparent black outside the picture. An A8 surface
// holds no colour, so only its alpha is filled in.
Color4B Texture2D::getPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    cairo_surface_flush(surface_);
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + size_t(y) * cairo_image_surface_get_stride(surface_);
    cairo_format_t format = cairo_image_surface_get_format(surface_);
    if (format == CAIRO_FORMAT_A8) return Color4B(0, 0, 0, row[x]);
    uint32_t px;
    std::memcpy(&px, row + size_t(x) * 4, 4);
    uint8_t a = format == CAIRO_FORMAT_RGB24 ? 255 : uint8_t(px >> 24);
    if (a == 0) return Color4B(0, 0, 0, 0);
    // Cairo stores colours multiplied by alpha. Adding a / 2 rounds to nearest: c = 64 at a = 128
    // gives (16320 + 64) / 128 = 128. The return above keeps a from being 0 here.
    auto unpremultiply = [a](uint32_t c) { return uint8_t((c * 255 + a / 2) / a); };
    return Color4B(unpremultiply((px >> 16) & 0xff), unpremultiply((px >> 8) & 0xff),
                   unpremultiply(px & 0xff), a);
}

void Texture2D::reportLoadFailure(const std::string& path, const std::string& why) {
    {
        std::lock_guard<std::mutex> lock(reportMutex());
        // Only the path counts, so a later failure of the same path for another reason stays
        // silent until resetFailureReports. The lock is released before logging.
        if (!reportedPaths().insert(path).second) return;
    }
    log("cannot load picture %s: %s", path.c_str(), why.c_str());
}

void Texture2D::resetFailureReports() {
    std::lock_guard<std::mutex> lock(reportMutex());
    reportedPaths().clear();
}

}  // namespace engine
