// The listeners of a server client (push, room), called in order of
// registration. A call goes to every listener registered when it starts that
// is still registered when its turn comes, so a listener may add or remove
// listeners, itself included, while it is being called.
//
// Thread safety: an object belongs to the thread that made it.
#pragma once

#include <algorithm>
#include <vector>

namespace net {

template <typename Listener>
class listener_list {
public:
    // Appends the listener (a listener added twice is called twice); false
    // for null.
    bool insert(Listener* listener) {
        if (listener == nullptr) return false;
        list_.push_back(listener);
        return true;
    }
    bool contains(Listener* listener) const { return std::find(list_.begin(), list_.end(), listener) != list_.end(); }
    // Removes the first registration of the listener, if any.
    void erase(Listener* listener) {
        auto it = std::find(list_.begin(), list_.end(), listener);
        if (it != list_.end()) list_.erase(it);
    }
    // Calls f(listener) as described above.
    template <typename F>
    void for_each(F f) const {
        const std::vector<Listener*> copy = list_;
        for (Listener* listener : copy) {
            if (contains(listener)) f(listener);
        }
    }

private:
    std::vector<Listener*> list_;
};

}  // namespace net
