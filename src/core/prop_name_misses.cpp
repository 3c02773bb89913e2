/*
 * Collects distinct ids in a list created on first use, and hands the list over by swapping it
 * with an empty one. Once full, it ignores further ids until taken.
 */
#include "core/prop_name_misses.h"

#include <algorithm>

namespace prop_name_misses {
namespace {

std::vector<uint32_t>& kept() {
    static std::vector<uint32_t> ids;
    return ids;
}

}  // namespace

void note(uint32_t id) {
    std::vector<uint32_t>& ids = kept();
    if (ids.size() < kMaxKept && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::vector<uint32_t> take() {
    std::vector<uint32_t> ids;
    ids.swap(kept());
    return ids;
}

}  // namespace prop_name_misses
