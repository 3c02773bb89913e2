#include "engine/frame_buffer.h"

#include <utility>
#include <vector>

#include "display_list.h"

namespace engine {

namespace {

void noteReplay(FrameBuffer::FrameStats& stats, const DisplayList::ReplayCounts& counts) {
    stats.itemsHidden = counts.hidden;
    stats.itemsDrawnAround = counts.drawnAround;
}

}  // namespace

FrameBuffer::FrameBuffer(int width, int height)
    : canvas_(width, height), last_(std::make_unique<DisplayList>()), next_(std::make_unique<DisplayList>()) {}

FrameBuffer::~FrameBuffer() = default;

void FrameBuffer::adopt(const DisplayList& list, Renderer& picture) {
    last_->copyForComparing(list);
    cairo_t* cr = canvas_.canvas_;
    cairo_surface_flush(picture.getSurface());
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, picture.getSurface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_flush(canvas_.getSurface());
    whole_ = false;
}

void FrameBuffer::keepCopiesIn(const Renderer& owner) {
    if (!owner.shareCopiesWith(canvas_)) return;
    if (work_) owner.shareCopiesWith(*work_);
    if (below_) below_->keepCopiesIn(owner);
}

void FrameBuffer::drawOverPictureBelow(size_t split) {
    const int w = canvas_.getWidth();
    const int h = canvas_.getHeight();
    if (!below_ || below_->getWidth() != w || below_->getHeight() != h) {
        below_ = std::make_unique<FrameBuffer>(w, h);
        below_->keepCopiesIn(canvas_);
        // The last frame is the start of the picture below: its items were
        // all below the large one (a popup appearing over the lobby), or
        // they are redrawn there where they changed.
        if (below_->isValid()) below_->adopt(*last_, canvas_);
        // The work canvas keeps the scaled and nine-slice copies of the
        // pictures below (a stretched background costs several
        // milliseconds to scale again): the picture below redraws its
        // changes on it while this buffer draws whole.
        below_->work_ = std::move(work_);
    }
    cairo_t* cr = canvas_.canvas_;
    if (below_->isValid()) {
        below_->draw([&](Renderer& renderer) { next_->replayBelow(renderer, split); });
        cairo_surface_flush(below_->getCanvas().getSurface());
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, below_->getCanvas().getSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        next_->replayFrom(canvas_, split);
        stats_.itemsBelow = split;
    } else {
        below_.reset();
        if (!next_->startsWithClear()) canvas_.clear(Color4B(0, 0, 0, 0));
        noteReplay(stats_, next_->replay(canvas_, nullptr));
    }
    stats_.whole = true;
    stats_.pixels = int64_t(w) * h;
    stats_.boxes = 1;
}

bool FrameBuffer::getDrawnBox(int* x0, int* y0, int* x1, int* y1) const {
    const DeviceBox box = last_->paintedBox();
    if (box.empty()) return false;
    *x0 = box.x0;
    *y0 = box.y0;
    *x1 = box.x1;
    *y1 = box.y1;
    return true;
}

void FrameBuffer::draw(const std::function<void(Renderer&)>& paint) {
    stats_ = FrameStats{};
    if (!canvas_.isValid()) return;
    const int w = canvas_.getWidth();
    const int h = canvas_.getHeight();

    next_->begin(w, h);
    canvas_.startRecording(next_.get());
    if (paint) paint(canvas_);
    canvas_.stopRecording();
    next_->finish();
    stats_.calls = next_->size();

    Damage damage;
    bool whole = whole_;
    std::vector<bool> changed;
    if (!whole) {
        DisplayList::findDamage(*last_, *next_, damage, &changed);
        whole = double(damage.area()) > kWholeFrameShare * double(w) * double(h);
    }
    const size_t split = whole && !whole_ ? next_->splitPoint(changed, kWholeFrameShare) : 0;
    if (split > 0) {
        drawOverPictureBelow(split);
        canvas_.closeClips();
        cairo_surface_flush(canvas_.getSurface());
        next_->releaseTextures();
        std::swap(last_, next_);
        return;
    }
    if (below_) {
        // The work canvas goes back, with the copies it keeps.
        if (below_->work_) work_ = std::move(below_->work_);
        below_.reset();
    }
    if (!whole && !damage.empty() && (!work_ || work_->getWidth() != w || work_->getHeight() != h)) {
        work_ = std::make_unique<Renderer>(w, h);
        canvas_.shareCopiesWith(*work_);
    }
    if (!damage.empty() && (!work_ || !work_->isValid())) whole = true;  // no work canvas to be had
    cairo_t* cr = canvas_.canvas_;
    if (whole) {
        if (!next_->startsWithClear()) canvas_.clear(Color4B(0, 0, 0, 0));
        noteReplay(stats_, next_->replay(canvas_, nullptr));
        stats_.whole = true;
        stats_.pixels = int64_t(w) * h;
        stats_.boxes = 1;
    } else if (!damage.empty()) {
        // The damage is drawn on the work canvas (calls that cut exactly
        // cut to it, the others whole: see DisplayList::replay) and copied
        // on: the picture outside it stays as it was.
        std::vector<cairo_rectangle_int_t>& boxes = work_->frameClip_;
        boxes.clear();
        for (const DeviceBox& b : damage.boxes()) {
            boxes.push_back(cairo_rectangle_int_t{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
        }
        if (!next_->startsWithClear()) work_->clear(Color4B(0, 0, 0, 0));
        noteReplay(stats_, next_->replay(*work_, &damage));
        work_->closeClips();
        cairo_surface_flush(work_->getSurface());
        cairo_save(cr);
        cairo_identity_matrix(cr);
        for (const cairo_rectangle_int_t& b : boxes) cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, work_->getSurface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        boxes.clear();
        stats_.pixels = damage.area();
        stats_.nineSliceCopies = work_->getNineSliceCopyCount();
        stats_.pictureCopies = work_->getPictureCopyCount();
        stats_.boxes = damage.boxes().size();
    }
    // A frame that left clips open would otherwise leave them to the next.
    canvas_.closeClips();
    cairo_surface_flush(canvas_.getSurface());
    next_->releaseTextures();
    std::swap(last_, next_);
    whole_ = false;
}

}  // namespace engine
