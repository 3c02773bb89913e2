/*
 * Fills one reusable popup on request: ShowFightFailHint raises it, then show picks a package from
 * the global product list, writes both lines and makes the popup visible last. The chosen package
 * survives as product_id, which on_btn_buy reads at the tap, so the button acts on the latest show
 * that found a package. The rich texts built in init are used unchecked by show, which is why init
 * fails when one is missing.
 */
#include "features/shop/UIFightFailHint.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace {

UIFightFailHint* g_instance = nullptr;

constexpr const char kFolder[] = "common/fightfail/";
constexpr const char kFontName[] = "Arial";
constexpr const char kCostBelowIngots[] = "文件配置错误(0)，请联系客服人员";
constexpr const char kNoPackage[] = "文件配置错误(1)，请联系客服人员";
// The highlight and the line's own colour of the rich-text markup.
constexpr const char kHighlight[] = "<color value=0xfffe4f19>";
constexpr const char kPlain[] = "<color value=0xff7f3616>";
// The same colour as kPlain (127, 54, 22 is 0x7f3616), so text after a kPlain tag matches text
// that was never tagged.
const engine::Color3B kLineColour(127, 54, 22);

class_global_data* g() { return get_share_global_data(); }

std::string with_unit(long long value, const char* unit) { return std::to_string(value) + unit; }

}  // namespace

UIFightFailHint::~UIFightFailHint() {
    // Instance must not hand out a destroyed popup. The comparison leaves the pointer alone when
    // it already names another one.
    if (g_instance == this) g_instance = nullptr;
}

bool UIFightFailHint::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    loadTexture(popup_kit::common_file(folder + "ingot_hint.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->loadTextureNormal(popup_kit::common_file(folder + "ingot_close.png"));
    get_close()->setPosition(engine::Vec2(213, 105));
    first_line = UIRichText::create(kFontName, kFontSize, kLineColour, kLineWidth, kLineHeight);
    second_line = UIRichText::create(kFontName, kFontSize, kLineColour, kLineWidth, kLineHeight);
    buy_button = popup_kit::add_button(this, folder + "ingot_btn.png", engine::Vec2(0, -118), true);
    if (first_line == nullptr || second_line == nullptr || buy_button == nullptr) return false;
    // A rich text is placed by its top-left corner.
    addChild(first_line);
    addChild(second_line);
    buy_button->addTouchEventListener(this, &UIFightFailHint::on_btn_buy);
    return true;
}

bool UIFightFailHint::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UIFightFailHint* UIFightFailHint::Instance() { return UIBaseView::single_instance(g_instance); }

void UIFightFailHint::ShowFightFailHint(int cost) {
    UIFightFailHint* hint = Instance();
    if (hint == nullptr) return;
    hint->setLocalZOrder(class_tools::get_index());
    hint->show(cost);
}

void UIFightFailHint::show(int new_cost) {
    cost = new_cost;
    // Widened to 64 bits before subtracting, so no pair of 32-bit values can overflow. A cost of
    // 5000 with 3200 ingots gives 1800; holding exactly the cost gives 0 and still goes on to
    // propose a package.
    const long long shortfall = static_cast<long long>(cost) - static_cast<int32_t>(g()->get_self_ingot());
    if (shortfall < 0) {
        UIHinting::ShowHinting(kCostBelowIngots, false);
        return;
    }
    // The package leaving the least to spare; only a strictly smaller
    // surplus replaces the choice, so the first of equal ones stays.
    struct_product_data chosen;
    // With a shortfall of 1800 and packages of 1000, 5000 and 2000, the first is skipped as too
    // small, the second leaves 3200 and the third replaces it with 200.
    long long best = kSurplusBound;
    for (const struct_product_data& product : g()->products) {
        if (product.type != kIngotPackage || product.amount < shortfall) continue;
        const long long surplus = product.amount - shortfall;
        if (surplus < best) {
            best = surplus;
            chosen = product;
        }
    }
    // Price 0 is read as nothing chosen, so a listed package priced 0 would end here too.
    if (chosen.price == 0) {
        UIHinting::ShowHinting(kNoPackage, false);
        return;
    }
    product_id = chosen.id;
    first_text = std::string("还差") + kHighlight + with_unit(shortfall, "元宝") + kPlain + "即可购买超值金币";
    second_text = std::string("是否购买") + kHighlight + with_unit(chosen.price, "元") + with_unit(chosen.amount, "元宝");
    first_line->setText(first_text.c_str());
    second_line->setText(second_text.c_str());
    // The width is known only after setText. Half of it to the left of x 0 centres the line: a
    // width of 300 starts at -150.
    first_line->setPosition(engine::Vec2(-first_line->getSize().width / 2, kFirstLineTop));
    second_line->setPosition(engine::Vec2(-second_line->getSize().width / 2, kSecondLineTop));
    setVisible(true);
}

void UIFightFailHint::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create("pay:" + product_id));
}
