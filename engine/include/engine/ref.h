// Reference-counted engine objects and the autorelease pool.
//
// Every engine object (nodes, actions, scenes, widgets, payload objects)
// derives from Ref. An object starts with one reference owned by whoever
// created it. retain() adds one, release() drops one and deletes the object at
// zero. autorelease() hands one reference to the pool, which releases it when
// the director drains the pool at the end of the frame: so an object that is
// removed (and released by its parent) inside its own callback stays alive
// until the frame's work is done.
//
// Thread safety: main thread only, like all engine objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; deletes the object when none is left. Releasing an
    // object that has no reference left is a programming error and is ignored
    // (with a message on stderr) rather than deleting twice.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return referenceCount_; }

    // Number of Ref objects alive in the process (diagnostics and tests).
    static int64_t liveObjectCount();

    // Called by ~Ref (when set) with the object being destroyed, after the
    // derived destructors ran: the script engine installs it so that script
    // values holding the object turn null instead of dangling.
    static void (*s_onDestroy)(Ref* object);

protected:
    Ref();

private:
    unsigned int referenceCount_ = 1;
};

// Holds autoreleased references until clear(). The director drains the
// current pool once per frame, after the scheduler and the actions ran.
class AutoreleasePool {
public:
    // The process's pool.
    static AutoreleasePool& instance();

    void addObject(Ref* object);
    // Releases every held reference. Objects autoreleased while clearing (by
    // destructors) are held for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

// Owning handle: retains what it holds, releases on reset or destruction.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// Creates T with `new`, runs init(args...) and returns it autoreleased, or
// null (and the object freed) when init returns false. The usual shape of
// the static create() functions of engine classes.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    object->release();  // the creator's reference: frees it
    return nullptr;
}

}  // namespace engine
