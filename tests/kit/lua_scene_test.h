// Fixture of the script tests that drive the engine's Lua bindings the way a
// game package does: a fresh engine in virtual time with a running scene
// whose host layout (960 x 640) takes the script's screen, a fresh Lua engine
// installed in the manager, a temporary folder of pictures (add_pictures)
// in the search paths next to the fixture scripts (tests/fixtures/lua), and
// helpers that run and read Lua.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/lua_engine.h"
#include "engine/ref.h"
#include "engine/scene.h"
#include "engine/script_engine.h"
#include "engine/testing.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_testing.h"

namespace testkit {

class lua_scene_test : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::reset();
        engine::TouchDispatcher::getInstance()->reset();
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
            960, 640, engine::ResolutionPolicy::SHOW_ALL);

        dir_ = std::filesystem::temp_directory_path() /
               ("lua_scene_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        add_pictures();
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath(dir_.string() + "/");
        files->addSearchPath(fixture_scripts());

        scene_ = engine::Scene::create();
        host_ = engine::ui::Layout::create();
        host_->setSize(engine::Size(960, 640));
        scene_->addChild(host_);
        engine::Director::getInstance()->runWithScene(scene_);
        engine::testing::advanceFrames(1);
        freshLuaEngine();
    }

    void TearDown() override {
        engine::ScriptEngineManager::getInstance()->removeScriptEngine();
        engine::TouchDispatcher::getInstance()->reset();
        engine::testing::reset();
        auto* files = engine::FileUtils::getInstance();
        files->removeSearchPath(dir_.string() + "/");
        files->removeSearchPath(fixture_scripts());
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The pictures of the suite, written with writePng into dir_.
    virtual void add_pictures() {}

    static std::string fixture_scripts() { return std::string(HALL_SOURCE_DIR) + "/tests/fixtures/lua/"; }

    // Replaces the script engine by a fresh one, as a game host does at
    // each start and stop.
    void freshLuaEngine() {
        auto* manager = engine::ScriptEngineManager::getInstance();
        manager->removeScriptEngine();
        engine_ = engine::LuaEngine::getInstance();
        ASSERT_NE(engine_, nullptr);
        manager->setScriptEngine(engine_);
        stack_ = engine_->getLuaStack();
        L_ = stack_->getLuaState();
    }

    // A w x h PNG of one colour in dir_.
    void writePng(const std::string& name, int w, int h, double r = 0.2, double g = 0.6, double b = 0.9) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(cairo_surface_write_to_png(s, (dir_ / name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
    }

    // Runs code that must succeed.
    void run(const std::string& code) {
        ASSERT_EQ(stack_->executeString(code.c_str()), 0) << stack_->lastError();
        ASSERT_EQ(lua_gettop(L_), 0);
    }

    // Runs code that must fail; the error text.
    std::string runFailing(const std::string& code) {
        EXPECT_EQ(stack_->executeString(code.c_str()), -1) << code;
        EXPECT_EQ(lua_gettop(L_), 0);
        return stack_->lastError();
    }

    // The value of a Lua expression as a number (booleans as 1 and 0).
    double eval(const std::string& expression) {
        double value = -12345.0;
        std::string code = "return " + expression;
        EXPECT_EQ(luaL_loadstring(L_, code.c_str()), 0) << expression;
        EXPECT_TRUE(stack_->executeFunction(0, 1, [&](lua_State* L, int) {
            value = lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? 1.0 : 0.0) : lua_tonumber(L, -1);
        })) << stack_->lastError();
        EXPECT_EQ(lua_gettop(L_), 0);
        return value;
    }

    // The value of a Lua expression as text ("(nil)" for what is no text).
    std::string evalString(const std::string& expression) {
        std::string value;
        std::string code = "return " + expression;
        EXPECT_EQ(luaL_loadstring(L_, code.c_str()), 0) << expression;
        EXPECT_TRUE(stack_->executeFunction(0, 1, [&](lua_State* L, int) {
            const char* s = lua_tostring(L, -1);
            value = s != nullptr ? s : "(nil)";
        })) << stack_->lastError();
        return value;
    }

    // Puts an engine object into the Lua global `name`.
    void setGlobal(const char* name, void* object, const char* type) {
        stack_->pushObject(object, type);
        lua_setglobal(L_, name);
    }

    // Live entries of the function reference table.
    int functionRefCount() {
        lua_getfield(L_, LUA_REGISTRYINDEX, "engine.function_refs");
        int count = 0;
        lua_pushnil(L_);
        while (lua_next(L_, -2) != 0) {
            ++count;
            lua_pop(L_, 1);
        }
        lua_pop(L_, 1);
        return count;
    }

    // Runs a fixture script and calls its init(layout).
    void startScript(const char* file) {
        ASSERT_EQ(engine_->executeScriptFile(file), 0) << stack_->lastError();
        stack_->pushObject(host_, "Layout");
        stack_->executeGlobalFunction("init", 1);
        ASSERT_EQ(lua_gettop(L_), 0);
        ASSERT_EQ(stack_->lastError(), "");
    }

    // Empties the host and lets the frame's pool go, so that everything the
    // script made is destroyed.
    void clearHost() {
        host_->removeAllChildren();
        engine::testing::advanceFrames(2);
    }

    std::filesystem::path dir_;
    engine::Scene* scene_ = nullptr;
    engine::ui::Layout* host_ = nullptr;
    engine::LuaEngine* engine_ = nullptr;
    engine::LuaStack* stack_ = nullptr;
    lua_State* L_ = nullptr;
};

}  // namespace testkit
