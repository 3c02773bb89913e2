/*
 * Keeps the recorded calls in one process-wide list, oldest first; log() returns that list itself,
 * so later record and clear calls show through it.
 */
#include "features/feature_calls.h"

#include "engine/log.h"

namespace feature_calls {
namespace {
std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
}
}  // namespace

void record(std::string call) {
    engine::log("feature call %s", call.c_str());
    calls().push_back(std::move(call));
}

const std::vector<std::string>& log() { return calls(); }

void clear() { calls().clear(); }
}  // namespace feature_calls
