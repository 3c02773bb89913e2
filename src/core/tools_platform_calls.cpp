/*
 * Holds the one bridge-call record, created on the first calls().
 */
#include "core/tools_platform_calls.h"

namespace hall_platform {

bridge_calls& calls() {
    static bridge_calls record;
    return record;
}

}  // namespace hall_platform
