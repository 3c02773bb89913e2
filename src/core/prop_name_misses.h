// The prop ids whose name was asked for and not found (class_global_data::
// get_prop_name_by_id answered ""), so that a screen check can tell that a
// view drew a count without its prop's name ("x2" where "记牌器x2" belongs).
// At most kMaxKept ids are kept until taken.
//
// Thread safety: main thread only, as the lookups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace prop_name_misses {

constexpr std::size_t kMaxKept = 256;

void note(uint32_t id);
// The ids noted since the last take, in order, each once; empties the list.
std::vector<uint32_t> take();

}  // namespace prop_name_misses
