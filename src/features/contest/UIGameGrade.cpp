#include "features/contest/UIGameGrade.h"

void UIGameGrade::ShowGameGrade(struct_grade_data& data) { shown().push_back(data); }

std::vector<struct_grade_data>& UIGameGrade::shown() {
    static std::vector<struct_grade_data> sheets;
    return sheets;
}
