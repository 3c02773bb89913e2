/*
 * Delivers named notifications to registered observers, each with either a member function or a
 * callback. Posting first copies the matching entries and then calls them, so handlers may add,
 * remove or post again. Removal only marks an entry; marked ones are skipped everywhere and erased
 * once no post is running.
 */
#include "engine/notification_center.h"

#include <algorithm>
#include <memory>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

bool NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* sender) {
    // One target can observe a name once. The sender is not compared, so a second registration for
    // another sender is refused too.
    if (!target || !selector || name.empty() || hasObserver(target, name)) {
        return false;
    }
    auto o = std::make_shared<Observer>();
    o->target = static_cast<const void*>(target);
    // The target is not retained, so it must be removed as an observer before it is destroyed.
    o->ref = target;
    o->selector = selector;
    o->name = name;
    o->sender = sender;
    o->id = ++nextId_;
    observers_.push_back(std::move(o));
    return true;
}

bool NotificationCenter::addObserver(const void* target, const std::string& name,
                                     std::function<void(Ref*)> callback, Ref* sender) {
    if (!target || !callback || name.empty() || hasObserver(target, name)) {
        return false;
    }
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->callback = std::move(callback);
    o->name = name;
    o->sender = sender;
    o->id = ++nextId_;
    observers_.push_back(std::move(o));
    return true;
}

void NotificationCenter::compact() {
    // Posts may still be running here; the outermost one erases the marked entries when it ends.
    if (posting_ > 0) {
        return;
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const std::shared_ptr<Observer>& o) { return o->removed; }),
                     observers_.end());
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto& o : observers_) {
        if (!o->removed && o->target == target && o->name == name) {
            o->removed = true;
        }
    }
    compact();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    for (auto& o : observers_) {
        if (!o->removed && o->target == target) {
            o->removed = true;
            ++count;
        }
    }
    compact();
    return count;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_) {
        // An observer without a sender hears every post of the name; one with a sender hears only
        // posts carrying that object.
        if (!o->removed && o->name == name && (!o->sender || o->sender == object)) {
            snapshot.push_back(o);
        }
    }
    if (snapshot.empty()) {
        return;
    }
    // A count, because posts nest: an inner post goes from 1 to 2 and back, and only the outer one
    // reaches 0 and erases.
    ++posting_;
    for (const auto& o : snapshot) {
        // An earlier handler removed this one, so it is no longer called, although the copy still
        // holds it.
        if (o->removed) {
            continue;
        }
        if (o->selector) {
            // An observer that releases itself stays alive until its
            // handler has returned.
            o->ref->retain();
            (o->ref->*(o->selector))(object);
            o->ref->release();
        } else if (o->callback) {
            auto f = o->callback;
            f(object);
        }
    }
    --posting_;
    compact();
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        return !o->removed && o->target == target && o->name == name;
    });
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [&](const std::shared_ptr<Observer>& o) {
                                              return !o->removed && o->name == name;
                                          }));
}

int NotificationCenter::observerCount() const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [](const std::shared_ptr<Observer>& o) { return !o->removed; }));
}

// During a post this also stops the handlers not yet called, since each mark is checked before the
// call.
void NotificationCenter::clear() {
    for (auto& o : observers_) {
        o->removed = true;
    }
    compact();
}

}  // namespace engine
