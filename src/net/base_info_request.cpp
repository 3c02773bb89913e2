/*
 * Builds a request by copying the hub's base information into a zero-filled record, never past
 * either's end.
 */
#include "net/base_info_request.h"

#include <algorithm>

#include "core/class_global_data.h"

namespace net {

fixed_record base_info_request(size_t size) {
    fixed_record r(size);
    const struct_base_info2 head = get_share_global_data()->get_base_info2();
    r.bytes(0, head.data(), std::min({head.size(), kBaseInfoSize, size}));
    return r;
}

}  // namespace net
