/*
 * Keeps objects alive by counting references. The release() that brings the count to zero deletes
 * the object, so it must not be touched afterwards. autorelease() leaves one reference with the
 * shared pool, which gives it back at the next clear().
 */
#include "engine/ref.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace engine {

namespace {
// Relaxed order is enough for a mere tally: no other data is published through it.
std::atomic<int64_t> g_liveObjects{0};
}

void (*Ref::s_onDestroy)(Ref*) = nullptr;

Ref::Ref() { g_liveObjects.fetch_add(1, std::memory_order_relaxed); }

Ref::~Ref() {
    // Runs in the base destructor: the derived parts are already gone, so the hook may use the
    // address but not the derived object.
    if (s_onDestroy != nullptr) s_onDestroy(this);
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

int64_t Ref::liveObjectCount() { return g_liveObjects.load(std::memory_order_relaxed); }

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
    if (referenceCount_ == 0) {
        std::fprintf(stderr, "engine: release of an object with no reference left (%p)\n",
                     static_cast<void*>(this));
        return;
    }
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) {
        // An object added twice is listed twice and released twice.
        objects_.push_back(object);
    }
}

void AutoreleasePool::clear() {
    std::vector<Ref*> batch;
    // Taken out first, so that objects added by a destructor during the loop wait for the next
    // clear() and do not disturb the iteration.
    batch.swap(objects_);
    for (Ref* object : batch) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
