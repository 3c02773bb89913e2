// Requests of the login and auxiliary clients: a fixed record headed by the
// base information of the hub (56 bytes at offset 0).
//
// Thread safety: main thread only (reads the hub).
#pragma once

#include <cstddef>

#include "net/wire_record.h"

namespace net {

// Size of the base information that heads every such request.
constexpr size_t kBaseInfoSize = 56;

// A zero-filled record of size bytes whose first bytes (at most
// kBaseInfoSize) are the base information.
fixed_record base_info_request(size_t size);

}  // namespace net
