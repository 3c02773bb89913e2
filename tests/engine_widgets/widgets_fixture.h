// Shared fixture of the widget tests: a fresh engine in virtual time with a
// 960 x 640 design area, a running scene holding a touch-group layer, a
// temporary folder for pictures, and a recorder of touch events.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"
#include "engine/testing.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/touch_group.h"
#include "engine/ui/ui_testing.h"
#include "engine/ui/widget.h"

namespace widgets_test {

using engine::Vec2;
using engine::Size;
using engine::ui::Widget;
using Type = engine::ui::Widget::TouchEventType;

// Records every touch event a widget's listener hears.
struct Recorder {
    std::vector<Type> events;
    // The listener holds a pointer to this recorder, so the recorder must stay at the same address
    // and outlive any touch the widget can still get.
    void listen(Widget* w) {
        w->addTouchEventListener([this](engine::Ref*, Type t) { events.push_back(t); });
    }
    // Looks at the last event only. An ENDED left from an earlier tap would also count, so clear
    // events before checking another tap.
    bool clicked() const { return !events.empty() && events.back() == Type::ENDED; }
    bool heardNothing() const { return events.empty(); }
};

class WidgetsTest : public ::testing::Test {
protected:
    // Engine state is global and is cleared before the new scene is built. The single frame at the
    // end lets the scene start running before a test sends touches.
    void SetUp() override {
        engine::testing::reset();
        engine::TouchDispatcher::getInstance()->reset();
        engine::Texture2D::resetFailureReports();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(
            960, 640, engine::ResolutionPolicy::SHOW_ALL);
        // The process id and test name keep tests that run in parallel from sharing picture files.
        dir_ = std::filesystem::temp_directory_path() /
               ("widgets_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        scene_ = engine::Scene::create();
        group_ = engine::ui::TouchGroup::create();
        scene_->addChild(group_);
        engine::Director::getInstance()->runWithScene(scene_);
        engine::testing::advanceFrames(1);
    }
    void TearDown() override {
        engine::TouchDispatcher::getInstance()->reset();
        engine::testing::reset();
        std::error_code ec;
        // The error_code form does not throw on a file system error, so a failed clean-up cannot
        // fail the test.
        std::filesystem::remove_all(dir_, ec);
    }

    // A solid w x h PNG in the temporary folder; returns its path.
    std::string solidPng(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        std::string path = (dir_ / name).string();
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, 1.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(s);
        return path;
    }

    // These go straight to the dispatcher and move no time forward; a test that waits for an
    // animation has to advance the clock itself.
    static void touchDown(const Vec2& p) { engine::TouchDispatcher::getInstance()->touchBegan(p.x, p.y); }
    static void touchMove(const Vec2& p) { engine::TouchDispatcher::getInstance()->touchMoved(p.x, p.y); }
    static void touchUp(const Vec2& p) { engine::TouchDispatcher::getInstance()->touchEnded(p.x, p.y); }

    std::filesystem::path dir_;
    // Neither pointer is released by the fixture; group_ is a child of scene_.
    engine::Scene* scene_ = nullptr;
    engine::ui::TouchGroup* group_ = nullptr;
};

}  // namespace widgets_test
