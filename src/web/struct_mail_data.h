// One mail of the player as the web-data service fills it. The texts are
// stored URL-decoded except the log time, which stays as sent. A new record
// has empty texts, numbers 0 and empty lists; moving it moves every field.
//
// Thread safety: a plain value.
#pragma once

#include <string>
#include <vector>

#include "web/struct_item_count.h"

struct struct_mail_data {
    std::string title;
    std::string message;
    std::string logtime;
    int mailid = 0;
    int status = 0;  // 0 open; other values: handled
    std::string btn_action;
    std::string btn_name;
    std::vector<struct_item_count> prop_award;
    std::vector<struct_item_count> status_award;
};
