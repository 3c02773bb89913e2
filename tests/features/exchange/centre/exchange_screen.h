// What the player sees of the exchange centre, for the tests of its openers
// (lobby button, task commands, the game scene): the shop screen with, right
// after "UIExchange shown", the tab the visible centre shows
// ("UIExchange tab 1"; -1 before any).
//
//   press(layer_->widget("exchange"));
//   EXPECT_EQ(exchange_screen::screen(), (std::vector<std::string>{"UIExchange shown", "UIExchange tab 1"}));
//   exchange_screen::close_centre();
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/testing.h"
#include "features/exchange/UIExchange.h"
#include "features/shop/popup/shop_screen.h"
#include "ui/kit/UIBaseView.h"

namespace exchange_screen {

// The visible centre under the main layer, or null.
inline UIExchange* visible_centre() {
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* centre = dynamic_cast<UIExchange*>(view);
        if (centre != nullptr && centre->isVisible() && UIBaseView::is_under_main(centre)) return centre;
    }
    return nullptr;
}

inline std::vector<std::string> screen() {
    std::vector<std::string> lines = shop_screen::screen();
    const UIExchange* centre = visible_centre();
    if (centre == nullptr) return lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "UIExchange shown") {
            lines.insert(lines.begin() + static_cast<long>(i) + 1,
                         "UIExchange tab " + std::to_string(centre->GetCurrItem()));
            break;
        }
    }
    return lines;
}

// Closes the visible shop and the visible centre, each to its end.
inline void close_all() {
    shop_screen::close_shop();
    if (UIExchange* centre = visible_centre()) {
        centre->setVisible(false);
        engine::testing::advance(0.3);
    }
}

}  // namespace exchange_screen
