// The handlers of the hall message boxes a script opens. Every box gets a
// record of its own (its OK and cancel functions and the two parameters
// handed back), keyed by an id that the box carries as its value, so an
// answer calls the handlers of the box that was answered, once, however
// many boxes a script has opened since. Records of a Lua state that was
// reset since call nothing.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/ref.h"

struct lua_State;

class script_message_boxes : public engine::Ref {
public:
    static script_message_boxes* instance();

    // Opens a hall box for the Lua call in L: text, title and kind at 1..3,
    // the button texts at 4 and 5 (when texts), the handlers at 6 and 7 (when
    // functions), the integer at 8 and the text at 9. Returns the box's id,
    // or 0 when no box could be opened (the handlers are then released).
    int open(lua_State* L);

    void on_ok(int id, void* data);
    void on_cancel(int id, void* data);

    // Boxes whose answer has not arrived yet.
    size_t waiting() const { return records_.size(); }

private:
    struct record {
        int ok = 0;
        int cancel = 0;
        int integer = 0;
        std::string text;
        unsigned int generation = 0;
    };
    void answer(int id, bool ok);
    void release(const record& r);

    int next_id_ = 1;
    std::map<int, record> records_;
};
