// Fixture of the script tests of the engine's bindings: the kit's Lua scene
// with three pictures of its own (box, cross and bar).
#pragma once

#include "kit/log_capture.h"
#include "kit/lua_scene_test.h"

namespace lua_engine_bindings {

using LogCapture = testkit::log_capture;

class LuaTest : public testkit::lua_scene_test {
protected:
    void add_pictures() override {
        writePng("box.png", 40, 40, 0.9, 0.9, 0.9);
        writePng("cross.png", 40, 40, 0.1, 0.6, 0.1);
        writePng("bar.png", 200, 20, 0.9, 0.2, 0.2);
    }
};

}  // namespace lua_engine_bindings
