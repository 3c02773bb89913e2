// UIGameGrade: the score sheet of a friend room, ranked rows of names and
// scores under the room code. This body keeps the sheets it is asked to
// show and shows nothing yet.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct struct_game_grade {
    int64_t grade = 0;
    std::string name;
};

struct struct_grade_data {
    std::string room_code;
    std::vector<struct_game_grade> grade_list;
};

class UIGameGrade {
public:
    static void ShowGameGrade(struct_grade_data& data);
    // The sheets asked for so far, oldest first.
    static std::vector<struct_grade_data>& shown();
};
