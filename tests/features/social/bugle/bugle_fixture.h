// Shared fixture of the bugle strip, broadcast history, bullet comment and
// screenshot share tests: the widget-kit scene (virtual clock, sample
// package 7000, a main layer), the feature words set per case, and readers
// of what the widgets show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/audio_engine.h"
#include "engine/ui/ui_testing.h"
#include "kit/shown_views.h"
#include "ui/kit/UIRichText.h"
#include "ui_kit/kit_fixture.h"

namespace bugle_test {

using strings = std::vector<std::string>;

// Feature bits the strips and the history read.
constexpr uint32_t kModuleMessage = 0x200000;
constexpr uint32_t kModuleHistory = 0x1000;

class BugleTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The build's own words hold every bit these widgets read.
        g()->set_local_module();
        words(0xffffffffu, 0xffffffffu);
        shown_views::clear();
    }
    void TearDown() override {
        words(0, 0);
        drain_bus();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }
    static void words(uint32_t module, uint32_t module2) { g()->set_server_words(0, module, module2, 0); }
    static void drain_bus() {
        for (int i = 0; i < 100 && get_share_game_observer()->pending_count() > 0; ++i) {
            get_share_game_observer()->update();
        }
    }

    // The width of a text as the engine lays it out in "Arial" at a size:
    // the sum of its characters' labels, as the rich text places them.
    static float label_width(const std::string& text, float size) {
        UIRichText* rich = UIRichText::create("Arial", size, engine::Color3B::WHITE, 0, 0);
        rich->setText(text.c_str());
        return rich->getContentSize().width;
    }

    // Advances until done() holds or the time runs out; the seconds taken.
    static double advance_until(const std::function<bool()>& done, double limit) {
        double spent = 0;
        const double frame = 1.0 / 60;
        while (!done() && spent < limit) {
            advance(frame);
            spent += frame;
        }
        return spent;
    }
};

}  // namespace bugle_test
