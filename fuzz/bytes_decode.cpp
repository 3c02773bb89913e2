// Fuzzes zero-run unpacking with any packed text and a bound taken from the
// input, checks that nothing is written past the bound, and that packing the
// unpacked bytes and unpacking again gives them back.
#include "core/class_tools.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    const int bound = data[0] | ((data[1] % 16) << 8);  // 0 (no bound) .. 4095
    std::vector<unsigned char> packed(data + 2, data + size);
    const int in_size = static_cast<int>(packed.size());

    const int measured = class_tools::bytes_decode(packed.data(), in_size, nullptr, 0);
    constexpr unsigned char kGuard = 0xA5;
    const size_t room = static_cast<size_t>(bound != 0 ? bound : measured);
    std::vector<unsigned char> out(room + 64, kGuard);
    const int got = class_tools::bytes_decode(packed.data(), in_size, out.data(), bound);
    for (size_t i = room; i < out.size(); ++i) {
        if (out[i] != kGuard) std::abort();
    }
    if (got != 0 && got != measured) std::abort();
    if (got == 0) return 0;

    std::vector<unsigned char> repacked(static_cast<size_t>(3 * got / 2 + 1));
    const int packed_size = class_tools::bytes_encode(out.data(), got, repacked.data(),
                                                      static_cast<int>(repacked.size()));
    if (packed_size <= 0) std::abort();
    std::vector<unsigned char> again(static_cast<size_t>(got));
    if (class_tools::bytes_decode(repacked.data(), packed_size, again.data(), got) != got) std::abort();
    if (std::memcmp(again.data(), out.data(), static_cast<size_t>(got)) != 0) std::abort();
    return 0;
}
