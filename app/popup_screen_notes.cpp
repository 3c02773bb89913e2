// The screen notes of the popup table's rows (popup_table.h): which sample
// account shows each popup with its data, and what a popup's own layout
// places where the screen check would otherwise report it.
#include <cstring>

#include "popup_table.h"

namespace {

// Rows whose data belong to other accounts than the default player demo1.
struct row_accounts {
    const char* row;
    const char* accounts;
};
const row_accounts kAccounts[] = {
    // demo2 holds the newbie period (group prop 101022, props 1049, 1050) and
    // the cornucopia's group props.
    {"newbie", "demo2"},
    {"newbieflop", "demo2"},
    {"newbietask", "demo2"},
};

const std::vector<popup_allowance> kAllowances = {
    // Activities and prize exchange.
    // The sign-in's close button stands at (440, 220) from the centre of its
    // 859 x 534 frame: over the frame's top-right corner.
    {"UIRegression", "on_screen", "UIButtonEx[close]"},
    // The cornucopia's pool and multiplier hints stand at (-220, 190) (pool 1)
    // or (-210, 230) (pool 2) from the centre of its 404 high frame: over the
    // frame's top edge.
    {"UICornucopia", "on_screen", "ImageView[pool_hint]"},
    {"UICornucopia", "on_screen", "ImageView[multiplier_hint]"},
    // The fortune draw's "点击任意位置关闭" stands at (0, -300), below its
    // 700 x 500 frame, on the mask that closes the popup when tapped.
    {"UIOracle", "on_screen", "Label[close_hint]"},
};

}  // namespace

std::vector<std::string> popup_accounts(const std::string& row) {
    for (const row_accounts& entry : kAccounts) {
        if (row != entry.row) continue;
        std::vector<std::string> out;
        const char* start = entry.accounts;
        while (*start != '\0') {
            const char* comma = std::strchr(start, ',');
            const size_t length = comma != nullptr ? static_cast<size_t>(comma - start) : std::strlen(start);
            out.emplace_back(start, length);
            start += length + (comma != nullptr ? 1 : 0);
        }
        return out;
    }
    return {"demo1"};
}

const std::vector<popup_allowance>& popup_allowances() { return kAllowances; }

std::string sample_password(const std::string& account) {
    // The sample accounts' passwords are "hall-demo-<n>" for "demo<n>".
    if (account.rfind("demo", 0) == 0) return "hall-demo-" + account.substr(4);
    return std::string();
}
