// struct_item_count: one prop or user value with a count, as award and
// reward lists of the web records carry them ({"id", "cnt"} in a reply).
//
// Thread safety: a plain value.
#pragma once

struct struct_item_count {
    int id = 0;
    int cnt = 0;
};
