/*
 * Builds a row once, as a background picture with three empty labels, and refills those same
 * labels each time data is set. init must have succeeded before setRankData, which writes through
 * the label pointers without checking them.
 */
#include "features/contest/UIGameGradeItem.h"

#include <cstdio>

#include "ui/kit/popup_kit.h"

namespace {
constexpr float kTextSize = 24;
const engine::Color3B kTextColour(192, 108, 10);
constexpr float kRankX = 86;
constexpr float kGradeX = 627;
}  // namespace

UIGameGradeItem* UIGameGradeItem::create() { return engine::createAutoreleased<UIGameGradeItem>(); }

bool UIGameGradeItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/gamegrade/grade_item_bg.png"));
    setAnchorPoint(engine::Vec2(0, 0));
    // Measured after the picture is loaded, because the row gets no size of its own here and the
    // labels are centred from it.
    const float middle = getSize().height / 2;
    rank_ = engine::ui::Text::create("", "", kTextSize);
    name_ = engine::ui::Text::create("", "", kTextSize);
    grade_ = engine::ui::Text::create("", "", kTextSize);
    if (rank_ == nullptr || name_ == nullptr || grade_ == nullptr) return false;
    const float xs[] = {kRankX, getSize().width / 2, kGradeX};
    engine::ui::Text* labels[] = {rank_, name_, grade_};
    for (size_t i = 0; i < 3; ++i) {
        labels[i]->setColor(kTextColour);
        labels[i]->setPosition(engine::Vec2(xs[i], middle));
        addChild(labels[i]);
    }
    return true;
}

std::string UIGameGradeItem::grade_text(int32_t grade) {
    char text[16];
    // Only the plus sign has to be added: 5 gives "+5", 0 gives "+0" and -5 keeps its own minus.
    // The longest result, "-2147483648", takes 12 bytes with its terminator.
    std::snprintf(text, sizeof text, grade >= 0 ? "+%d" : "%d", grade);
    return text;
}

void UIGameGradeItem::setRankData(const struct_game_grade& grade) {
    data_ = grade;
    rank_->setString(std::to_string(grade.rank));
    name_->setString(grade.name);
    grade_->setString(grade_text(grade.grade));
}
