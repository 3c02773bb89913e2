// One system notice as the web-data service fills it; status starts at 0.
//
// Thread safety: a plain value.
#pragma once

#include <string>

struct struct_notice_data {
    std::string title;
    std::string content;
    std::string create_time;
    int id = 0;
    int status = 0;
    std::string btn_action;
    std::string btn_name;
};
