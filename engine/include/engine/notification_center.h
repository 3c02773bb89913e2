// The notification centre: named messages delivered at once to observers.
//
// An observer is a target with a member function (or a function) taking the
// message's object, registered under a name. A target registers at most once
// per name; a second registration of the same target and name is ignored.
// Posting calls the observers of the name in order of registration over the
// list as it was when the post began: an observer added during a post hears
// the next post; one removed during a post is no longer called (its target
// may be gone).
//
// The centre does not retain targets; a target removes its registrations
// before it goes away. The message object is only lent for the call.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ref.h"

namespace engine {

using SEL_CallFuncO = void (Ref::*)(Ref*);

template <typename T>
SEL_CallFuncO callfuncOf(void (T::*method)(Ref*)) {
    return static_cast<SEL_CallFuncO>(method);
}

class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // `sender`, when given, filters: the observer hears only posts with that
    // object. Returns false when the target is already registered for the
    // name (nothing changes) or an argument is missing.
    bool addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                     Ref* sender = nullptr);
    template <typename T>
    bool addObserver(T* target, void (T::*method)(Ref*), const std::string& name,
                     Ref* sender = nullptr) {
        return addObserver(target, callfuncOf(method), name, sender);
    }
    // Function observer keyed by `target` (any address).
    bool addObserver(const void* target, const std::string& name, std::function<void(Ref*)> callback,
                     Ref* sender = nullptr);

    void removeObserver(const void* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(const void* target);

    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    int observerCount(const std::string& name) const;
    // Every observer added and not removed, whatever its name.
    int observerCount() const;
    // Drops every registration (tests, shutdown).
    void clear();

private:
    NotificationCenter() = default;

    struct Observer {
        const void* target = nullptr;
        Ref* ref = nullptr;
        SEL_CallFuncO selector = nullptr;
        std::function<void(Ref*)> callback;
        std::string name;
        Ref* sender = nullptr;
        unsigned long long id = 0;
        bool removed = false;
    };
    void compact();

    std::vector<std::shared_ptr<Observer>> observers_;
    unsigned long long nextId_ = 0;
    int posting_ = 0;
};

}  // namespace engine
