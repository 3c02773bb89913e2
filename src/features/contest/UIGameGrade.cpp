#include "features/contest/UIGameGrade.h"

void UIGameGrade::ShowGameGrade(struct_grade_data& data) {
    std::string rows = "[";
    for (size_t i = 0; i < data.grade_list.size(); ++i) {
        rows += (i == 0 ? "" : ",") + data.grade_list[i].name + ":" + std::to_string(data.grade_list[i].grade);
    }
    show<UIGameGrade>("UIGameGrade", call_text("ShowGameGrade", data.room_code, rows + "]"));
}
