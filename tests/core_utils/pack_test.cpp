// Zero-run-length packing of records.
#include "core/class_tools.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// With out left null this is a measuring call: nothing is written and the packed size is returned.
// An empty input is passed as a null pointer.
int encode(Bytes in, Bytes* out, int out_size = 0) {
    return class_tools::bytes_encode(in.empty() ? nullptr : in.data(), static_cast<int>(in.size()),
                                     out ? out->data() : nullptr, out_size);
}

// Packs in two calls, first measuring and then writing into a buffer of exactly that size. The
// second call must return the same size, so measuring and writing are checked against each other
// each time.
Bytes pack(Bytes in) {
    const int size = encode(in, nullptr);
    Bytes out(static_cast<size_t>(size));
    EXPECT_EQ(encode(in, &out, size), size);
    return out;
}

// The reverse of pack, with the same two calls. An input the decoder refuses measures as 0 and
// comes back as an empty result.
Bytes unpack(Bytes in) {
    const int size = class_tools::bytes_decode(in.data(), static_cast<int>(in.size()), nullptr, 0);
    Bytes out(static_cast<size_t>(size));
    EXPECT_EQ(class_tools::bytes_decode(in.data(), static_cast<int>(in.size()), out.data(), size), size);
    return out;
}

// Records shaped like the system's: mostly zero, with text fields and counters.
Bytes random_record(size_t size, std::mt19937& rng) {
    Bytes record(size, 0);
    // Drawn once per record, from 0 to 99 percent, so the records range from all zeros to almost
    // full ones.
    const unsigned density = rng() % 100;
    for (auto& b : record) {
        if (rng() % 100 < density) b = static_cast<unsigned char>(rng() % 256);
    }
    return record;
}

// A byte other than zero stands for itself, and a run of zeros becomes a 0 followed by its length.
// The length is one byte, so a run over 255 is split: 256 zeros give 0, 255, 0, 1.
TEST(BytesPacking, KnownForms) {
    struct Case {
        Bytes plain, packed;
    };
    const Case cases[] = {
        {{0x41, 0, 0, 0, 0x42, 0}, {0x41, 0, 3, 0x42, 0, 1}},
        {{1, 2, 3}, {1, 2, 3}},
        {{0}, {0, 1}},
        {Bytes(255, 0), {0, 255}},
        {Bytes(256, 0), {0, 255, 0, 1}},
        {Bytes(510, 0), {0, 255, 0, 255}},
        {Bytes(511, 0), {0, 255, 0, 255, 0, 1}},
    };
    // Both directions are checked on each row. In the first one 0x41 is copied, three zeros become
    // 0, 3, then 0x42 is copied and the last single zero becomes 0, 1.
    for (const Case& c : cases) {
        EXPECT_EQ(pack(c.plain), c.packed) << c.plain.size();
        EXPECT_EQ(unpack(c.packed), c.plain) << c.plain.size();
    }
    // Only zeros: two bytes per started 255.
    for (size_t size : {1u, 254u, 255u, 256u, 1000u, 1260u}) {
        // Adding 254 before dividing rounds up. For 256 zeros, 510 / 255 = 2 runs and four bytes;
        // for 1260, 1514 / 255 = 5 runs and ten bytes.
        EXPECT_EQ(pack(Bytes(size, 0)).size(), 2 * ((size + 254) / 255)) << size;
    }
}

TEST(BytesPacking, RandomRecordsRoundTripWithinTheBound) {
    // The fixed seed gives the same records on every run, so a failing one can be reproduced.
    std::mt19937 rng(20240611);
    for (size_t size : {1u, 20u, 56u, 152u, 1260u, 2048u}) {
        for (int round = 0; round < 50; ++round) {
            const Bytes record = random_record(size, rng);
            const Bytes packed = pack(record);
            // Packing grows a record most when single zeros alternate with other bytes, as each
            // such pair takes three bytes. The extra 1 covers odd sizes: one zero alone packs to
            // two bytes, and 3 * 1 / 2 + 1 = 2.
            EXPECT_LE(packed.size(), 3 * size / 2 + 1);
            // An assertion that ends the test, so one broken record does not repeat its failure
            // through the remaining rounds.
            ASSERT_EQ(unpack(packed), record) << size;
        }
    }
    // The worst case of a 1260-byte record fits a 2048-byte bound.
    Bytes worst(1260, 0);
    // Every second byte is set, which leaves 630 pairs of a lone zero and 0x7F. At three bytes a
    // pair that is 1890, below the 2048 offered.
    for (size_t i = 1; i < worst.size(); i += 2) worst[i] = 0x7F;
    Bytes out(2048);
    EXPECT_EQ(encode(worst, &out, 2048), 3 * 1260 / 2);
}

TEST(BytesPacking, OutputBoundIsExactAndNeverOverrun) {
    const Bytes plain{0x41, 0, 0, 0, 0x42, 0};  // packs to six bytes
    // The bounds run from far too small over the exact fit at 6 to one byte to spare.
    for (int bound = 1; bound <= 7; ++bound) {
        Bytes out(8, 0xEE);
        const int got = encode(plain, &out, bound);
        // A result that does not fit is reported as 0, not as the number of bytes that did fit.
        EXPECT_EQ(got, bound >= 6 ? 6 : 0) << bound;
        // Only the bytes from the bound onwards must be untouched. What a refused call leaves
        // below the bound is not checked, so callers should not read it.
        for (size_t i = static_cast<size_t>(bound); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << bound;

        // The packed form of the same record. It also unpacks to six bytes, so the same limit
        // applies in this direction.
        Bytes packed{0x41, 0, 3, 0x42, 0, 1};
        Bytes plain_out(8, 0xEE);
        EXPECT_EQ(class_tools::bytes_decode(packed.data(), 6, plain_out.data(), bound), bound >= 6 ? 6 : 0);
        for (size_t i = static_cast<size_t>(bound); i < plain_out.size(); ++i) EXPECT_EQ(plain_out[i], 0xEE);
    }
}

TEST(BytesPacking, BadArgumentsAndTruncatedInputGiveZero) {
    // The array is valid input for the encoder, so each 0 below comes from the one bad argument in
    // its call: a null input, a length that is zero or negative, or a negative output size.
    unsigned char in[4] = {1, 0, 2, 0};
    unsigned char out[16];
    EXPECT_EQ(class_tools::bytes_encode(nullptr, 4, out, 16), 0);
    EXPECT_EQ(class_tools::bytes_encode(in, 0, out, 16), 0);
    EXPECT_EQ(class_tools::bytes_encode(in, -3, out, 16), 0);
    EXPECT_EQ(class_tools::bytes_encode(in, 4, out, -1), 0);
    EXPECT_EQ(class_tools::bytes_decode(nullptr, 4, out, 16), 0);
    EXPECT_EQ(class_tools::bytes_decode(in, -1, out, 16), 0);

    // A lone zero at the end lacks its count: refused, in measuring and in writing calls.
    Bytes truncated{0x41, 0, 3, 0x42, 0};
    // The measuring call has to refuse as well, otherwise a caller would allocate a buffer for a
    // record that cannot be unpacked.
    EXPECT_EQ(class_tools::bytes_decode(truncated.data(), 5, nullptr, 0), 0);
    Bytes sink(64, 0xEE);
    EXPECT_EQ(class_tools::bytes_decode(truncated.data(), 5, sink.data(), 64), 0);
    Bytes lone{0};
    EXPECT_EQ(class_tools::bytes_decode(lone.data(), 1, sink.data(), 0), 0);
    EXPECT_EQ(sink, Bytes(64, 0xEE));  // refused before anything is written

    // A zero-run item with count 0 stands for no bytes.
    Bytes empty_run{0x41, 0, 0, 0x42};
    // The 0 and its count are consumed together, so reading goes on at 0x42 and the count is not
    // taken for a byte of the record.
    EXPECT_EQ(unpack(empty_run), (Bytes{0x41, 0x42}));
}

}  // namespace
