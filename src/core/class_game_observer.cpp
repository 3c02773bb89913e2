// The named-message bus.
#include "core/class_game_observer.h"

#include <algorithm>

int class_game_observer::insert_listener(engine::Ref* target, SEL_GameMessage function, const char* name) {
    if (target == nullptr || function == nullptr || name == nullptr) {
        return 1;
    }
    for (const auto& l : listeners_) {
        if (l->target == target && l->name == name) {
            return 1;
        }
    }
    listeners_.push_back(std::make_shared<listener>(listener{target, function, name, true}));
    return 1;
}

int class_game_observer::delete_listener(engine::Ref* target, const char* name) {
    if (target == nullptr || name == nullptr) {
        return 1;
    }
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            // A delivery in progress holds its own copy of the list and
            // skips this entry from now on.
            (*it)->alive = false;
            listeners_.erase(it);
            break;
        }
    }
    return 1;
}

int class_game_observer::send(const char* name, engine::Ref* object) {
    if (name != nullptr) {
        deliver(name, object);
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
        deliver(m.name, m.object);
        if (m.object != nullptr) {
            m.object->release();
        }
    }
}

void class_game_observer::deliver(const std::string& name, engine::Ref* object) {
    std::vector<std::shared_ptr<listener>> snapshot;
    for (const auto& l : listeners_) {
        if (l->name == name) {
            snapshot.push_back(l);
        }
    }
    for (const auto& l : snapshot) {
        if (!l->alive) {
            continue;
        }
        engine::Ref* target = l->target;
        target->retain();
        (target->*(l->function))(object);
        target->release();
    }
}

class_game_observer* get_share_game_observer() {
    static class_game_observer* instance = new class_game_observer();
    return instance;
}
