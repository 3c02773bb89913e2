// Timed callbacks of the engine.
//
// A target (any object, named by its address) schedules callbacks: a member
// function of a Ref (a selector) or a std::function under a key. Each has an
// interval (0 = every frame), a repeat count and a first delay. The director
// calls update(dt) once per frame with the frame's time; a callback whose
// interval is shorter than a frame fires several times in that frame, each
// time with its interval as dt, so a 0.02 s tick fires 50 times per second at
// any frame rate. Targets can be paused and resumed as a whole (nodes are
// paused while they are not in the running scene).
//
// Removing entries, targets or everything is safe from inside a callback.
//
// Thread safety: main thread only; other threads post to MainQueue.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"

namespace engine {

using SEL_SCHEDULE = void (Ref::*)(float);
using SchedulerFunc = std::function<void(float)>;

// Repeat count meaning "until unscheduled".
constexpr unsigned int kRepeatForever = UINT_MAX - 1;

// Member function of a Ref-derived class as a selector:
//   schedule(selectorOf(&layer_game::on_update), 0.02f)
template <typename T>
SEL_SCHEDULE selectorOf(void (T::*method)(float)) {
    return static_cast<SEL_SCHEDULE>(method);
}

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scales every dt given to update(); 1 is real speed.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Selector on a Ref. Scheduling the same selector of the same target
    // again changes its interval (and repeat and delay) instead of adding a
    // second entry. `repeat` extra firings after the first; kRepeatForever to
    // run until unscheduled.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                  float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    // Callback under a key; the same key for the same target replaces the
    // timing as above.
    void schedule(const SchedulerFunc& callback, const void* target, float interval,
                  unsigned int repeat, float delay, bool paused, const std::string& key);
    void schedule(const SchedulerFunc& callback, const void* target, float interval, bool paused,
                  const std::string& key);

    // Every-frame update of a target, run before the timed entries; lower
    // priority runs first, ties in order of scheduling.
    void scheduleUpdate(const void* target, int priority, bool paused, const SchedulerFunc& update);

    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, const void* target);
    void unscheduleUpdate(const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    // Paused targets keep their entries (and the time already elapsed) but
    // receive nothing. A target with no entries can be paused too; entries it
    // schedules later start paused.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs one frame: updates first, then the timed entries in the order in
    // which they were first scheduled.
    void update(float dt);

private:
    struct Entry;
    Entry* findTimer(const void* target, SEL_SCHEDULE selector, const std::string& key) const;
    Entry* findUpdate(const void* target) const;
    void addTimer(const void* target, SEL_SCHEDULE selector, Ref* ref, const std::string& key,
                  const SchedulerFunc& func, float interval, unsigned int repeat, float delay,
                  bool paused);
    void notePaused(const void* target, bool paused);
    void removeEntry(Entry* entry);
    bool hasEntries(const void* target) const;
    void forgetTargetIfEmpty(const void* target);
    void runTimer(Entry& entry, float dt);
    void compact();

    float timeScale_ = 1.0f;
    bool updating_ = false;
    bool dirty_ = false;
    bool expired_ = false;
    std::vector<std::unique_ptr<Entry>> updates_;  // sorted by priority, then order
    std::vector<std::unique_ptr<Entry>> timers_;   // in order of scheduling
    std::vector<std::unique_ptr<Entry>> pendingUpdates_;  // added during update()
    std::unordered_map<const void*, bool> paused_;  // target -> paused
    unsigned long long sequence_ = 0;
};

}  // namespace engine
