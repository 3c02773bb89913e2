/*
 * Runs per-frame update callbacks and timed callbacks for targets identified by address.
 * Scheduling calls create or refresh an Entry, and update() runs the update entries in priority
 * order before the timers. While update() is running, removal only marks entries and new update
 * entries wait in a pending list, so the lists being walked keep their elements; compact() settles
 * both afterwards. Pause state is kept per target in paused_, apart from the entries, and is
 * dropped once a running target has none left.
 */
#include "engine/scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Accumulated frame times are compared with this slack so that 60 frames of
// 1/60 s count as one full second despite rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// One scheduled callback, either per-frame or timed. Lists hold entries through unique_ptr, so an
// Entry pointer stays valid when a list grows, but not after compact() has erased a removed entry.
struct Scheduler::Entry {
    const void* target = nullptr;
    bool isUpdate = false;
    int priority = 0;
    unsigned long long order = 0;
    bool removed = false;

    // What to call: a selector on `ref`, or `func`.
    SEL_SCHEDULE selector = nullptr;
    // Set only for selector entries, and retained only while the selector runs.
    Ref* ref = nullptr;
    std::string key;
    SchedulerFunc func;

    // Timing of timed entries.
    double interval = 0.0;
    // Number of further firings after the first, so 0 fires once and 2 fires three times.
    unsigned int repeat = kRepeatForever;
    double delay = 0.0;
    // Total scaled time since scheduling. It is not reset on firing, so time left over counts
    // towards the next firing.
    double elapsed = 0.0;
    // Point on the elapsed scale at which the entry fires next.
    double nextAt = 0.0;
    unsigned int timesExecuted = 0;

    void call(float dt) {
        if (selector) {
            // The target may be released inside its own callback; it stays
            // alive until the callback has returned.
            ref->retain();
            (ref->*selector)(dt);
            ref->release();
        } else if (func) {
            // A copy: the callback may reschedule its own key, replacing func.
            SchedulerFunc f = func;
            f(dt);
        }
    }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// A timer is identified by target and selector, or by target and key when selector is null.
// Removed entries are skipped, so a timer that has ended can be scheduled again before compaction
// erases it.
Scheduler::Entry* Scheduler::findTimer(const void* target, SEL_SCHEDULE selector,
                                       const std::string& key) const {
    for (const auto& e : timers_) {
        if (e->removed || e->target != target) {
            continue;
        }
        if (selector ? e->selector == selector : (!e->selector && e->key == key)) {
            return e.get();
        }
    }
    return nullptr;
}

Scheduler::Entry* Scheduler::findUpdate(const void* target) const {
    // The pending list is searched too, so an update scheduled from inside a callback is already
    // found, replaced or unscheduled within the same frame.
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const auto& e : *list) {
            if (!e->removed && e->target == target) {
                return e.get();
            }
        }
    }
    return nullptr;
}

bool Scheduler::hasEntries(const void* target) const {
    for (const auto* list : {&updates_, &timers_, &pendingUpdates_}) {
        for (const auto& e : *list) {
            if (!e->removed && e->target == target) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::notePaused(const void* target, bool paused) {
    // A target that already has entries keeps its pause state.
    if (paused_.find(target) == paused_.end()) {
        paused_[target] = paused;
    }
}

// Must run after the removal, since hasEntries() ignores marked entries. Without it, a later
// object at the same address would inherit the old pause state.
void Scheduler::forgetTargetIfEmpty(const void* target) {
    auto it = paused_.find(target);
    if (it != paused_.end() && !hasEntries(target)) {
        paused_.erase(it);
    }
}

// Adds a timer or, if the target already has one with this selector or key, restarts it in place
// with the new timing.
void Scheduler::addTimer(const void* target, SEL_SCHEDULE selector, Ref* ref, const std::string& key,
                         const SchedulerFunc& func, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!target || (!selector && !func)) {
        return;
    }
    notePaused(target, paused);
    Entry* e = findTimer(target, selector, key);
    if (!e) {
        auto entry = std::make_unique<Entry>();
        entry->target = target;
        entry->selector = selector;
        entry->ref = ref;
        entry->key = key;
        entry->order = ++sequence_;
        e = entry.get();
        timers_.push_back(std::move(entry));
    }
    if (func) {
        e->func = func;
    }
    // Negative intervals and delays are treated as zero.
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    e->elapsed = 0.0;
    e->timesExecuted = 0;
    // A delay replaces the first interval instead of adding to it: delay 2 and interval 0.5 fire
    // at 2.0, 2.5, 3.0. With both at zero, the timer is due on its first update.
    e->nextAt = e->delay > 0.0 ? e->delay : e->interval;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused) {
    if (!target || !selector) {
        return;
    }
    addTimer(static_cast<const void*>(target), selector, target, std::string(), nullptr, interval,
             repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::schedule(const SchedulerFunc& callback, const void* target, float interval,
                         unsigned int repeat, float delay, bool paused, const std::string& key) {
    // An empty key is refused because selector entries store one, and selector lookups pass one to
    // findTimer().
    if (key.empty()) {
        return;
    }
    addTimer(target, nullptr, nullptr, key, callback, interval, repeat, delay, paused);
}

void Scheduler::schedule(const SchedulerFunc& callback, const void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

// Keeps at most one live update entry per target. The same priority just swaps the callback and
// keeps its place; a different priority removes the entry and inserts a new one.
void Scheduler::scheduleUpdate(const void* target, int priority, bool paused,
                               const SchedulerFunc& update) {
    if (!target || !update) {
        return;
    }
    notePaused(target, paused);
    if (Entry* existing = findUpdate(target)) {
        if (existing->priority == priority) {
            existing->func = update;
            return;
        }
        removeEntry(existing);
    }
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->isUpdate = true;
    entry->priority = priority;
    entry->order = ++sequence_;
    entry->func = update;
    // Inserting into updates_ now would shift entries under the running loop and could run one
    // twice, so the new entry first runs in the next frame.
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
        return;
    }
    // upper_bound places the entry after those of equal priority, so lower values run first and
    // ties run in scheduling order. Adding priority 0 to 0, 0, 5 puts it at index 2.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::unique_ptr<Entry>& e) { return p < e->priority; });
    updates_.insert(pos, std::move(entry));
}

// Outside update() the entry is destroyed before this returns, so callers must not use the pointer
// afterwards.
void Scheduler::removeEntry(Entry* entry) {
    if (!entry || entry->removed) {
        return;
    }
    entry->removed = true;
    // Keep the callable alive if we are inside it; it is dropped at compaction.
    dirty_ = true;
    if (!updating_) {
        compact();
    }
}

// Erases marked entries, then merges pending updates into their priority positions. Call it only
// when no loop is walking the lists, because it moves elements and destroys callbacks.
void Scheduler::compact() {
    auto gone = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
    pendingUpdates_.erase(std::remove_if(pendingUpdates_.begin(), pendingUpdates_.end(), gone),
                          pendingUpdates_.end());
    if (!updating_ && !pendingUpdates_.empty()) {
        for (auto& entry : pendingUpdates_) {
            int priority = entry->priority;
            auto pos = std::upper_bound(
                updates_.begin(), updates_.end(), priority,
                [](int p, const std::unique_ptr<Entry>& e) { return p < e->priority; });
            updates_.insert(pos, std::move(entry));
        }
        pendingUpdates_.clear();
    }
    dirty_ = false;
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    const void* key = static_cast<const void*>(target);
    removeEntry(findTimer(key, selector, std::string()));
    forgetTargetIfEmpty(key);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (key.empty()) {
        return;
    }
    removeEntry(findTimer(target, nullptr, key));
    forgetTargetIfEmpty(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    removeEntry(findUpdate(target));
    forgetTargetIfEmpty(target);
}

// Also drops the pause state at once, so scheduling the target again takes its paused argument
// afresh.
void Scheduler::unscheduleAllForTarget(const void* target) {
    bool any = false;
    for (auto* list : {&updates_, &timers_, &pendingUpdates_}) {
        for (auto& e : *list) {
            if (!e->removed && e->target == target) {
                e->removed = true;
                any = true;
            }
        }
    }
    if (any) {
        dirty_ = true;
        if (!updating_) {
            compact();
        }
    }
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &timers_, &pendingUpdates_}) {
        for (auto& e : *list) {
            e->removed = true;
        }
    }
    dirty_ = true;
    if (!updating_) {
        compact();
    }
    paused_.clear();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return findTimer(static_cast<const void*>(target), selector, std::string()) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return !key.empty() && findTimer(target, nullptr, key) != nullptr;
}

bool Scheduler::isUpdateScheduled(const void* target) const { return findUpdate(target) != nullptr; }

// Records the pause even for a target without entries; entries added later then stay paused until
// resumeTarget(), whatever their paused argument says.
void Scheduler::pauseTarget(const void* target) {
    if (target) {
        paused_[target] = true;
    }
}

void Scheduler::resumeTarget(const void* target) {
    auto it = paused_.find(target);
    if (it == paused_.end()) {
        return;
    }
    it->second = false;
    // A target without entries needs no record, since isTargetPaused() reports unknown targets as
    // running.
    forgetTargetIfEmpty(target);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

// Advances one timer and fires it for each due time passed. With interval 0.5 and dt 1.2 it fires
// twice, for 0.5 and 1.0, and leaves nextAt at 1.5.
void Scheduler::runTimer(Entry& e, float dt) {
    e.elapsed += dt;
    // Fire as often as the accumulated time allows; each firing reports the
    // time since the previous one in the entry's own timeline.
    while (!e.removed && e.elapsed + kTimeEpsilon >= e.nextAt) {
        bool first = e.timesExecuted == 0;
        // The first firing reports the delay if there is one, later ones the interval; a zero
        // interval reports the frame's dt.
        double reported = first && e.delay > 0.0 ? e.delay : (e.interval > 0.0 ? e.interval : dt);
        ++e.timesExecuted;
        // The count already includes this firing, so with repeat 2 the third firing gives 3 > 2
        // and is the last.
        bool last = e.repeat != kRepeatForever && e.timesExecuted > e.repeat;
        if (last) {
            // Removed before the call so that the callback may schedule the
            // same key again.
            e.removed = true;
            dirty_ = true;
            expired_ = true;
            e.call(static_cast<float>(reported));
            return;
        }
        e.call(static_cast<float>(reported));
        if (e.interval > 0.0) {
            e.nextAt += e.interval;
        } else {
            // Every frame from now on: once per update.
            e.nextAt = e.elapsed + kTimeEpsilon * 2;
            break;
        }
    }
}

void Scheduler::update(float dt) {
    if (updating_) {
        return;  // no re-entry from a callback
    }
    // Scaling happens once here, so update callbacks and timers share the same time scale.
    dt *= timeScale_;
    updating_ = true;
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount && i < updates_.size(); ++i) {
        Entry* e = updates_[i].get();
        if (e->removed || isTargetPaused(e->target)) {
            continue;
        }
        SchedulerFunc func = e->func;  // the entry may be removed inside
        func(dt);
    }
    // Counted after the update callbacks, so timers they add are advanced in this frame, while
    // timers added by timer callbacks wait for the next.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount && i < timers_.size(); ++i) {
        Entry* e = timers_[i].get();
        if (e->removed || isTargetPaused(e->target)) {
            continue;
        }
        runTimer(*e, dt);
    }
    // Must be cleared before compact(), which merges pending updates only when no update is
    // running.
    updating_ = false;
    compact();
    if (!expired_) {
        return;
    }
    expired_ = false;
    // Targets whose last entry ran out forget their state, so that a new
    // object at the same address starts afresh.
    for (auto it = paused_.begin(); it != paused_.end();) {
        // Paused targets are kept even without entries, so an explicit pause outlasts their last
        // timer.
        if (!it->second && !hasEntries(it->first)) {
            it = paused_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
