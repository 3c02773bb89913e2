/*
 * Fills in a default web_policy and returns it by value, so fields not set here keep that type's
 * defaults.
 */
#include "features/exchange/treasure_requests.h"

namespace treasure_requests {

web_policy policy(web_policy::overlay busy, bool mask) {
    web_policy result;
    result.busy = busy;
    result.busy_mask = mask;
    result.lost = {kTransferFailed, kTransferFailed, kNotJson};
    result.failed_status = false;
    result.on_refused = web_policy::refused::envelope_text;
    return result;
}

}  // namespace treasure_requests
