// class_game_observer: the hall's named-message bus.
//
// A listener is an engine object and one of its member functions taking the
// message object; it registers under a message name in the engine's
// notification centre, so a message posted straight through the centre
// reaches the same listeners. send() delivers at once;
// post() keeps the message (and one reference to its object) and the periodic
// driver's update() delivers at most five queued messages per tick, oldest
// first. A message posted during a delivery waits for a later tick.
//
// Delivery calls the listeners registered when it starts, in registration
// order. A listener registered during the delivery is not called by it; one
// removed during the delivery is skipped, so a listener may remove (and
// destroy) another safely. Targets are not retained: a target removes its
// registrations before it goes.
//
// Thread safety: main thread only, no lock. Other threads hand their results
// to the main thread first (engine::MainQueue or their own locked queues).
#pragma once

#include <deque>
#include <string>

#include "engine/notification_center.h"
#include "engine/ref.h"

// Member function of a listener taking the message object (may be null).
using SEL_GameMessage = engine::SEL_CallFuncO;

template <typename T>
SEL_GameMessage game_message_selector(void (T::*method)(engine::Ref*)) {
    return static_cast<SEL_GameMessage>(method);
}

class class_game_observer {
public:
    // Messages delivered per update().
    static constexpr size_t kMessagesPerUpdate = 5;

    // Registers target->function(object) for name; a second registration of
    // the same target under the same name is ignored. Null arguments are
    // ignored. Returns 1.
    int insert_listener(engine::Ref* target, SEL_GameMessage function, const char* name);
    template <typename T>
    int insert_listener(T* target, void (T::*function)(engine::Ref*), const char* name) {
        return insert_listener(static_cast<engine::Ref*>(target), game_message_selector(function), name);
    }
    // Removes target's registration for name. Returns 1.
    int delete_listener(engine::Ref* target, const char* name);

    // Delivers to every listener of name before returning. Returns 1.
    int send(const char* name, engine::Ref* object);
    // Queues (copy of name, object) and retains object. False, and nothing
    // queued, when name is null.
    bool post(const char* name, engine::Ref* object);
    // Delivers up to kMessagesPerUpdate pending messages in posting order and
    // releases their objects.
    void update();

    size_t pending_count() const { return pending_.size(); }

private:
    struct message {
        std::string name;
        engine::Ref* object;
    };

    std::deque<message> pending_;  // oldest first
};

// The process-wide bus, created on first use and never destroyed.
class_game_observer* get_share_game_observer();
