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
    {"UICornucopia", "demo2"},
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
    // The frame stands 30 below the screen's centre, so that the title at
    // (0, 255) stands at y 545 of 640: on the lobby's news strip (520 to 560).
    {"UIContestDetails", "legible", "LabelBMFont[title]"},
    {"UIContestDetails", "on_screen", "UIButtonEx[close]"},
    // ---- User centre, messages and tester tools ----
    // The standard frame's close button stands 10 in from its panel's top
    // right corner, half over the panel's edge.
    {"UIChangeName", "on_screen", "UIChangeName/ImageView/UIButtonEx"},
    // An edit box's hint (185, 152, 144) and its typed text (141, 72, 55)
    // share the frame under them; no frame colour gives both 3:1 (the two
    // colours differ by 2.6:1), and the frame stays light for the text.
    {"UIChangeName", "legible", "EditBoxTextArea"},
    {"UIBetaOperation", "legible", "EditBoxTextArea"},
    // The noble popup's close button at (422, 220) of its 862-wide panel
    // stands over the panel's right edge; its level column at (-527, -251)
    // stands left of the panel as a strip of tabs (the popup moves its panel
    // 40 right to make room for it).
    {"UINoble", "on_screen", "UINoble/ImageView/UIButtonEx"},
    {"UINoble", "on_screen", "ScrollView/Layout/UINobleBtn"},
    // The noble hint's close button at (260, 186) stands over the top edge
    // of its 388-high panel.
    {"UINobleHint", "on_screen", "UINobleHint/ImageView/UIButtonEx"},
    // The level-up popup's two buttons at y -255 stand under its 440-high
    // panel.
    {"UINobleLevelUp", "on_screen", "UINobleLevelUp/ImageView/UIButtonEx"},
    // The official award's close button at (350, 100) stands over the right
    // edge of its 716-wide panel.
    {"UIOfficial", "on_screen", "UIOfficial/ImageView/UIButtonEx"},
    // The text viewer writes in (185, 143, 89) on the frame's standard
    // panel: under 3:1 on any light panel, even white (2.9:1).
    {"UIInfo", "legible", "UIInfo/ImageView/ScrollView"},
    // The script console, unfolded, lays its mask over the whole lobby and
    // keeps the lobby's buttons from every tap until it is folded again; the
    // mask dims the lobby's words with their ground (a lobby bubble's brown
    // words on its cream plate read as on grey while the mask lies over
    // both).
    {"UIServer", "tappable", "layer_room/"},
    {"UIServer", "legible", "layer_room/"},
    // Behind the console: the lobby's top bar picture is the one for screens
    // up to 1300 wide and the bottom bar's is 1920 wide, both drawn at their
    // own size from the left edge, so they reach past a narrower screen.
    {"UIServer", "on_screen", "layer_room/Widget/Widget/ImageView/Scale9Sprite"},
    {"UIServer", "on_screen", "layer_room/Widget/ImageView/Scale9Sprite"},
    // The mask lies over the lobby's words too (drawn after them, so they
    // count as covered), and the lobby's bugle strip scrolls its text
    // through its window, cut at the window's sides on purpose.
    {"UIServer", "hidden", "layer_room/"},
    {"UIServer", "on_screen", "layer_room/Widget/UIBugle/"},
    // The contest view stands in the lobby under the same top bar.
    {"UIContest", "on_screen", "layer_room/Widget/Widget/ImageView/Scale9Sprite"},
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
    // The preview columns beside the track are 88 wide, the most the track's
    // end leaves them: a count such as "10万金币" at size 21 (87 wide) fits
    // but comes within the check's margin of the column's edges.
    {"monthtoken", "on_screen", "UIMonthToken/ImageView/UIMonthTokenItem/Label"},
    // The help's close button stands over the frame's corner at (318, 177).
    {"tokenhelp", "on_screen", "UIMonthTokenHelp/ImageView/UIButtonEx"},
    // The hint's pay button stands below its frame at (0, -255).
    {"tokenhint", "on_screen", "UITokenHint/ImageView/UIButtonEx"},
    // A growth-fund row's claim buttons stand on the row's centre, over its
    // level badge.
    {"growthfund", "hidden", "UIGrowthFundItem/ImageView/LabelBMFont"},
    // The purchase view opens over the fund and takes its taps; the fund
    // itself is looked at by its own row. The view is no popup of the kit:
    // the check looks at the whole scene, and the view's mask lies over the
    // lobby as the console's does (the lobby is looked at by the lobby's own
    // tests, its bars reach past a narrow screen).
    {"growthfundhelp", "hidden", "UIGrowthFund/"},
    {"growthfundhelp", "legible", "UIGrowthFund/"},
    {"growthfundhelp", "tappable", "UIGrowthFund/"},
    {"growthfundhelp", "hidden", "layer_room/"},
    {"growthfundhelp", "legible", "layer_room/"},
    {"growthfundhelp", "tappable", "layer_room/"},
    {"growthfundhelp", "on_screen", "layer_room/"},
    // The welfare centre's close button stands over the frame's corner at
    // (455, 210).
    {"welfare", "on_screen", "UIWelfareCenter/ImageView/UIButtonEx"},
    {"welfarefree", "on_screen", "UIWelfareCenter/ImageView/UIButtonEx"},
    {"welfarediscount", "on_screen", "UIWelfareCenter/ImageView/UIButtonEx"},
    // The piggy banks' close button stands over the frame's corner at
    // (300, 220) at scale 1.5, the buy button on the frame's foot at
    // (0, -225) and "点击任意位置关闭" below the frame at (0, -300).
    {"UIMoneyBoxNew", "on_screen", "UIMoneyBoxNew/ImageView/UIButtonEx"},
    {"UIMoneyBoxNew", "on_screen", "UIMoneyBoxNew/ImageView/Label/TextNode"},
    {"UIMoneyBox", "on_screen", "UIMoneyBox/ImageView/UIButtonEx"},
    {"UIMoneyBox", "on_screen", "UIMoneyBox/ImageView/Label/TextNode"},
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
    // Colours the popups fix that reach 3:1 on no plate the rest of their
    // line reads on: the treasure stake line's highlight (253, 114, 1) beside
    // its brown (109, 44, 26) reaches 2.77:1 at best, on white; the prize
    // redemption's "充足" green (39, 199, 99) beside its brown count (123, 56,
    // 38) reaches 2.23:1; the delivery form's hint colour (185, 143, 89)
    // reaches 2.94:1 on white, and a dark field would hide the typed text
    // (141, 72, 55).
    {"UITreasure", "legible", "UIRichText/UILabelEx"},
    {"propexchange", "legible", "UIPropExchange/ImageView/Label/TextNode"},
    {"addressphone", "legible", "EditBoxTextArea"},
    // Shop and payment.
    // The bank's help overlay is a transparent button of the screen's size
    // centred on the bank; while it shows it takes every tap (one tap hides
    // it), so the bank's own buttons under it hear none.
    {"bankhelp", "on_screen", "UIButtonEx[help_overlay]"},
    {"bankhelp", "tappable", "UIBank/ImageView/UIButtonEx"},
    // The payment popup's description line stands 275 points below the
    // frame's centre, under the frame, on the dimmed screen.
    {"UIPay", "on_screen", "Label[desc_label]"},
    // The offer's title stands 10 points above its frame picture's top edge.
    {"UISimpleShop", "on_screen", "UISimpleShop/ImageView/LabelBMFont"},
    // The flash-sale help's close button stands at (225, 140) from the
    // panel's centre, over the panel's top edge.
    {"discounthelp", "on_screen", "UIDiscountHelp/ImageView/UIButtonEx"},
    // The settings' second hidden button (100 x 100) stands 240 points above
    // the centre, over the frame's top edge.
    {"UISetting", "on_screen", "UIButtonEx[hidden_button_2]"},
    // A gift pack that cannot be bought has its mask at its price's place,
    // drawn over the price; a flash-sale card that cannot be bought has its
    // mask over the whole card, its number left and its price.
    {"shop-discount", "hidden", "UIDiscountWeek/LabelBMFont"},
    {"shop-discount", "hidden", "UIDiscountProp/"},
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
    // The sample accounts of devserver/data/accounts.json; the password of
    // "demo<n>" is "hall-demo-<n>".
    for (const char* sample : {"demo1", "demo2", "demo3", "demo4"}) {
        if (account == sample) return "hall-demo-" + account.substr(4);
    }
    return std::string();
}
