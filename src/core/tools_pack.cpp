// Zero-run-length packing of the fixed-size records sent to the action server.
//
// Packed format, items read left to right:
//   literal   1 byte   0x01..0xFF   that byte itself
//   zero run  2 bytes  0x00, n      n zero bytes (n = 1..255; n = 0 reads as none)
// A run longer than 255 zeros is several items (256 zeros: 00 FF 00 01). An
// input of L bytes packs to at most floor(3L / 2) + 1 bytes.
#include "core/class_tools.h"

#include <climits>

namespace {

constexpr unsigned int kMaxRun = 255;

// Output cursor with the bound rules of both directions: a null buffer only
// counts, a limit of 0 is no bound, and a byte that would pass the limit
// fails the call.
class Output {
public:
    Output(unsigned char* out, int limit) : out_(out), limit_(limit) {}

    bool put(unsigned char b) {
        if (limit_ != 0 && pos_ >= limit_) return false;
        if (pos_ == INT_MAX) return false;  // the length would not fit the result
        if (out_ != nullptr) out_[pos_] = b;
        ++pos_;
        return true;
    }

    int length() const { return pos_; }

private:
    unsigned char* out_;
    int limit_;
    int pos_ = 0;
};

}  // namespace

int class_tools::bytes_encode(unsigned char* in, int in_size, unsigned char* out, int out_size) {
    if (in == nullptr || in_size <= 0 || out_size < 0) return 0;
    Output o(out, out_size);
    unsigned int zeros = 0;
    for (int i = 0; i < in_size; ++i) {
        const unsigned char b = in[i];
        if (b != 0) {
            if (zeros > 0) {
                if (!o.put(0) || !o.put(static_cast<unsigned char>(zeros))) return 0;
                zeros = 0;
            }
            if (!o.put(b)) return 0;
        } else if (zeros == kMaxRun) {
            if (!o.put(0) || !o.put(static_cast<unsigned char>(kMaxRun))) return 0;
            zeros = 1;
        } else {
            ++zeros;
        }
    }
    if (zeros > 0 && (!o.put(0) || !o.put(static_cast<unsigned char>(zeros)))) return 0;
    return o.length();
}

namespace {

// True when the packed text ends inside a zero-run item (a lone 0x00 whose
// count byte is missing).
bool ends_inside_item(const unsigned char* in, int in_size) {
    long long i = 0;  // may step one past in_size
    while (i < in_size) i += in[i] != 0 ? 1 : 2;
    return i != in_size;
}

}  // namespace

// A packed text that ends with a lone 0x00 is not a packed text at all: it
// gives 0 like an exhausted bound, and is refused before anything is written.
int class_tools::bytes_decode(unsigned char* in, int in_size, unsigned char* out, int out_size) {
    if (in == nullptr || in_size <= 0 || out_size < 0) return 0;
    if (ends_inside_item(in, in_size)) return 0;
    Output o(out, out_size);
    int i = 0;
    while (i < in_size) {
        if (in[i] != 0) {
            if (!o.put(in[i])) return 0;
            ++i;
            continue;
        }
        const unsigned int run = in[i + 1];
        for (unsigned int k = 0; k < run; ++k) {
            if (!o.put(0)) return 0;
        }
        i += 2;
    }
    return o.length();
}
