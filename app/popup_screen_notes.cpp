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
    // Contests and records.
    // The daily match popup's close button stands at (420, 238) from its
    // centre, over the frame's top-right corner.
    {"UIMatch", "on_screen", "UIMatch/ImageView/UIButtonEx"},
    // The contest start notice puts its acknowledge button at (0, -240) from
    // the panel's centre, under the panel's lower edge.
    {"UIContestPush", "on_screen", "UIContestPush/ImageView/UIButtonEx"},
    // The contest details put the help button at (-360, 250), the title at
    // (0, 255) and the close button at (430, 245) from the frame's centre,
    // above its top edge (the frame is 445 high).
    {"UIContestDetails", "on_screen", "UIButtonEx[help]"},
    {"UIContestDetails", "on_screen", "LabelBMFont[title]"},
    {"UIContestDetails", "on_screen", "UIButtonEx[close]"},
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
