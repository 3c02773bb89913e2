// Helpers of the script API tests: a fresh writable folder and database
// (the connection tests' fixture), sample packages installed into
// "games/<id>/", a host layout, and access to the running Lua state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connections/connections_test_support.h"
#include "core/class_global_data.h"
#include "engine/lua_engine.h"
#include "engine/script_engine.h"
#include "engine/ui/layout.h"
#include "game/class_bind_assistant.h"
#include "game/script_host.h"

namespace scripttest {

constexpr int kRecorder = 9001;
constexpr int kSecond = 9002;
constexpr int kMisbehaving = 9003;

class ScriptTest : public conntest::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        install("recorder", kRecorder);
        install("second", kSecond);
        install("misbehaving", kMisbehaving);
        g()->set_config_value("script_trace", "");
        layout_ = engine::ui::Layout::create();
        layout_->retain();
    }
    void TearDown() override {
        g()->stop_script_engine(0);
        engine::MainQueue::instance().drain();
        layout_->release();
        engine::AutoreleasePool::instance().clear();
        ConnectionTest::TearDown();
    }

    // Copies tests/script_api/packages/<name> to games/<id>/.
    void install(const std::string& name, int id) {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(HALL_SOURCE_DIR) / "tests/script_api/packages" / name;
        const fs::path to = g()->get_game_install_path(id);
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    static engine::LuaStack* stack() {
        auto* lua = dynamic_cast<engine::LuaEngine*>(engine::ScriptEngineManager::getInstance()->getScriptEngine());
        return lua != nullptr ? lua->getLuaStack() : nullptr;
    }
    static lua_State* L() { return stack()->getLuaState(); }

    // Runs Lua code in the current state; false (with the error) on failure.
    static ::testing::AssertionResult run(const std::string& code) {
        if (stack()->executeString(code.c_str()) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << stack()->lastError();
    }
    // The value of a Lua expression as text ("nil" when nil).
    static std::string eval(const std::string& expression) {
        lua_State* l = L();
        const std::string code = "return tostring(" + expression + ")";
        if (luaL_loadstring(l, code.c_str()) != 0 || lua_pcall(l, 0, 1, 0) != 0) {
            std::string error = lua_tostring(l, -1) != nullptr ? lua_tostring(l, -1) : "?";
            lua_pop(l, 1);
            return "error: " + error;
        }
        size_t length = 0;
        const char* text = lua_tolstring(l, -1, &length);
        std::string out(text != nullptr ? text : "", length);
        lua_pop(l, 1);
        return out;
    }
    // The error message of a Lua statement that must fail ("" when it did not).
    static std::string error_of(const std::string& code) {
        lua_State* l = L();
        if (luaL_loadstring(l, code.c_str()) != 0 || lua_pcall(l, 0, 0, 0) != 0) {
            std::string error = lua_tostring(l, -1) != nullptr ? lua_tostring(l, -1) : "?";
            lua_pop(l, 1);
            return error;
        }
        return "";
    }
    std::string trace() { return g()->get_config_value("script_trace", std::string()); }

    engine::ui::Layout* layout_ = nullptr;
};

}  // namespace scripttest
