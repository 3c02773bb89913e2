// The named-message bus over the engine's notification centre.
#include "core/class_game_observer.h"

#include <algorithm>
#include <vector>

int class_game_observer::insert_listener(engine::Ref* target, SEL_GameMessage function, const char* name) {
    if (target != nullptr && function != nullptr && name != nullptr) {
        // A repeated registration of the same target and name is ignored there.
        engine::NotificationCenter::getInstance()->addObserver(target, function, name);
    }
    return 1;
}

int class_game_observer::delete_listener(engine::Ref* target, const char* name) {
    if (target != nullptr && name != nullptr) {
        engine::NotificationCenter::getInstance()->removeObserver(target, name);
    }
    return 1;
}

int class_game_observer::send(const char* name, engine::Ref* object) {
    if (name != nullptr) {
        engine::NotificationCenter::getInstance()->postNotification(name, object);
    }
    return 1;
}

bool class_game_observer::post(const char* name, engine::Ref* object) {
    if (name == nullptr) {
        return false;
    }
    if (object != nullptr) {
        object->retain();
    }
    pending_.push_back(message{name, object});
    return true;
}

void class_game_observer::update() {
    if (pending_.empty()) {
        return;
    }
    // Take the batch out first: what the listeners post joins the pending
    // list behind it and waits for the next tick.
    const size_t count = std::min(kMessagesPerUpdate, pending_.size());
    std::vector<message> batch(pending_.begin(), pending_.begin() + static_cast<long>(count));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(count));
    for (message& m : batch) {
        engine::NotificationCenter::getInstance()->postNotification(m.name, m.object);
        if (m.object != nullptr) {
            m.object->release();
        }
    }
}

class_game_observer* get_share_game_observer() {
    static class_game_observer* instance = new class_game_observer();
    return instance;
}
