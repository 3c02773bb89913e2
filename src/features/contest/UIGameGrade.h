// UIGameGrade: the score sheet of a friend room, ranked rows of names and
// scores under the room code.
//
// Until its feature is built this pair stands in for it: a hidden view of
// this name on the main layer that opens, keeps the sheet it was asked to
// show ("ShowGameGrade(code,[name:grade,...])") and steps aside
// (features/feature_stand_in.h).
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/feature_stand_in.h"

struct struct_game_grade {
    int64_t grade = 0;
    std::string name;
};

struct struct_grade_data {
    std::string room_code;
    std::vector<struct_game_grade> grade_list;
};

class UIGameGrade : public feature_stand_in {
public:
    static void ShowGameGrade(struct_grade_data& data);
};
