// Gives the game scene's bugle strip the lobby's noble banner panel: the
// strip lives on the features floor, the panel on the lobby floor.
#include "features/social/UIGameBugle.h"
#include "scenes/lobby/lobby_noble_banner.h"

namespace {
struct banner_installer {
    banner_installer() {
        UIGameBugle::banner_maker maker;
        maker.make = []() -> engine::ui::Widget* { return UINobleEnterPanel::create(); };
        maker.show = [](engine::ui::Widget* panel, int level, const std::string& name) {
            if (auto* banner = dynamic_cast<UINobleEnterPanel*>(panel)) banner->show(level, name);
        };
        UIGameBugle::set_banner_maker(std::move(maker));
    }
};
const banner_installer kInstaller;
}  // namespace
