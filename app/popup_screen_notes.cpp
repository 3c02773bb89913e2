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
    // Welfare and tasks.
    // The newbie popup keeps the kit's 662 x 464 frame while its two pages
    // are 752 x 540 at (0, 15) over it: the pages' backgrounds, the flop's
    // lever at (366, 38), the task rows (678 wide from x -358) and the gold
    // picture at (-366, -248) reach past the frame; its two tabs stand on
    // the frame's left edge at (-410, 130) and (-410, -35).
    {"newbie", "on_screen", "UINewbieTaskEx/ImageView/UIButtonEx"},
    {"newbie", "on_screen", "UINewbieTaskEx/ImageView/UIFlopLayout/"},
    {"newbie", "on_screen", "UINewbieTaskEx/ImageView/UINewbieLayout/"},
    {"newbieflop", "on_screen", "UINewbieTaskEx/ImageView/UIButtonEx"},
    {"newbieflop", "on_screen", "UINewbieTaskEx/ImageView/UIFlopLayout/"},
    {"newbieflop", "on_screen", "UINewbieTaskEx/ImageView/UINewbieLayout/"},
    {"newbietask", "on_screen", "UINewbieTaskEx/ImageView/UIButtonEx"},
    {"newbietask", "on_screen", "UINewbieTaskEx/ImageView/UIFlopLayout/"},
    {"newbietask", "on_screen", "UINewbieTaskEx/ImageView/UINewbieLayout/"},
    // A winning row's day picture stands at (36, 18), over the start of the
    // row's title at (16, 20).
    {"newbietask", "hidden", "UINewbieItemEx/Label/TextNode"},
    // The task popup's guide row starts at x -287, 22 points over the right
    // edge of the tab list (176 wide from x -441).
    {"task", "tappable", "UIGuidePanel/ScrollView/Layout/UIGuideItem"},
    // The month token's title stands above its frame at (0, 258) and its
    // close button over the frame's corner at (445, 235); while the token
    // track is locked, the token box's shade lies over the box's claim
    // button and takes its taps (they open the unlock hint).
    {"monthtoken", "on_screen", "UIMonthToken/ImageView/ImageView/Scale9Sprite"},
    {"monthtoken", "on_screen", "UIMonthToken/ImageView/UIButtonEx"},
    {"monthtoken", "tappable", "UIMonthToken/ImageView/ImageView/UIButtonEx"},
    // The help's close button stands over the frame's corner at (318, 177).
    {"tokenhelp", "on_screen", "UIMonthTokenHelp/ImageView/UIButtonEx"},
    // The hint's pay button stands below its frame at (0, -255).
    {"tokenhint", "on_screen", "UITokenHint/ImageView/UIButtonEx"},
    // A growth-fund row's claim buttons stand on the row's centre, over its
    // level badge.
    {"growthfund", "hidden", "UIGrowthFundItem/ImageView/LabelBMFont"},
    // The purchase view opens over the fund and takes its taps; the fund
    // itself is looked at by its own row.
    {"growthfundhelp", "hidden", "UIGrowthFund/"},
    {"growthfundhelp", "legible", "UIGrowthFund/"},
    {"growthfundhelp", "tappable", "UIGrowthFund/"},
    // The welfare centre's close button stands over the frame's corner at
    // (455, 210).
    {"welfare", "on_screen", "UIWelfareCenter/ImageView/UIButtonEx"},
    {"welfarefree", "on_screen", "UIWelfareCenter/ImageView/UIButtonEx"},
    {"welfarediscount", "on_screen", "UIWelfareCenter/ImageView/UIButtonEx"},
    // The award centre's grid takes three buttons a row at y -42, -134 and
    // -226 from its 186-high frame's top: with all seven features on, the
    // seventh (the piggy bank) stands below the frame at (60, -226).
    {"UIAwardCenter", "on_screen", "UIAwardCenter/ImageView/UIButtonEx"},
    // The piggy banks' close button stands over the frame's corner at
    // (300, 220) at scale 1.5, the buy button on the frame's foot at
    // (0, -225) and "点击任意位置关闭" below the frame at (0, -300).
    {"UIMoneyBoxNew", "on_screen", "UIMoneyBoxNew/ImageView/UIButtonEx"},
    {"UIMoneyBoxNew", "on_screen", "UIMoneyBoxNew/ImageView/Label/TextNode"},
    {"UIMoneyBox", "on_screen", "UIMoneyBox/ImageView/UIButtonEx"},
    {"UIMoneyBox", "on_screen", "UIMoneyBox/ImageView/Label/TextNode"},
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
