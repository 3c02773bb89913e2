// The runner's popup rows of tester tools (see popup_rows.h).
#include "popup_rows.h"

#include "engine/node.h"
#include "engine/ui/ui_testing.h"
#include "features/tester/UIBeta.h"
#include "features/tester/UIBetaOperation.h"
#include "features/tester/UIInfo.h"
#include "features/tester/UIQNTest.h"
#include "features/tester/UIServer.h"
#include "features/tester/UITestLayout.h"
#include "features/tester/tester_pages.h"
#include "ui/kit/UIButtonEx.h"

namespace {

// The test-server script console: shown and unfolded, the way a tester
// opens it from the operations popup and taps its floating button, so that
// the picture holds the panel with the layout its script (package 3002,
// brought by the launch's updates) drew into.
void open_console() {
    UIServer::ShowServer();
    UIServer* console = UIServer::Running();
    if (console != nullptr && console->get_circle() != nullptr) engine::testing::tapWidget(console->get_circle());
}

// Shown while the console runs unfolded and its script has drawn into its
// layout (a console without its package's script leaves the layout empty).
bool console_shown() {
    UIServer* console = UIServer::Running();
    return console != nullptr && console->isVisible() && !console->is_folded() &&
           console->get_script_layout() != nullptr && !console->get_script_layout()->getChildren().empty();
}

// The close button ends the console and its script.
void close_console() {
    UIServer* console = UIServer::Running();
    if (console != nullptr && console->get_close_button() != nullptr) {
        engine::testing::tapWidget(console->get_close_button());
    }
}

}  // namespace

std::vector<popup_row> tester_popup_rows() {
    return {
        {"UIBeta", UIBeta::ShowBeta},
        {"UIInfo", [] { UIInfo::ShowInfo(tester_pages::base_page()); }},
        {"UIBetaOperation", UIBetaOperation::ShowBetaOperation},
        {"UITestLayout", UITestLayout::ShowTestLayout},
        {"UIQNTest", UIQNTest::ShowQNTest},
        {"UIServer", open_console, console_shown, close_console},
    };
}
