// Text and encoding utilities of class_tools.
#include "core/class_tools.h"
#include "core/tools_hex.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<std::string> split(const std::string& text, const std::string& separator, int* count = nullptr) {
    std::vector<std::string> out;
    const int n = class_tools::get_space_values(text, out, separator);
    if (count) *count = n;
    return out;
}

TEST(Ipv4, RoundTripsAndKeepsNetworkByteOrder) {
    const unsigned int address = class_tools::ip2int("1.2.3.4");
    unsigned char bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(class_tools::int2ip(address), "1.2.3.4");

    for (const char* text : {"127.0.0.1", "0.0.0.0", "10.255.0.7", "192.168.1.200"}) {
        EXPECT_EQ(class_tools::int2ip(class_tools::ip2int(text)), text) << text;
    }
}

TEST(Ipv4, NonAddressGivesAllBitsSet) {
    for (const char* text : {"", "host.example", "1.2.3.4.5", "300.1.1.1", "1.2.3.x"}) {
        EXPECT_EQ(class_tools::ip2int(text), 0xFFFFFFFFu) << text;
    }
}

TEST(SpaceValues, SplitsKeepingEmptyPiecesAndAppends) {
    struct Case {
        std::string text, separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a//b", "/", {"a", "", "b"}},
        {"/usr/lib", "/", {"", "usr", "lib"}},
        {"", "|", {""}},
        {"abc", "|", {"abc"}},
        {"x|", "|", {"x", ""}},
        {"say \"hi\"\\n|\x01\xe4\xb8\xad", "|", {"say \"hi\"\\n", "\x01\xe4\xb8\xad"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"a b c", " ", {"a", "b", "c"}},
        // The separator is matched in the encoded text: "2C" also hits the escape of ",".
        {"a,b", "2C", {"a%", "b"}},
    };
    for (const Case& c : cases) {
        int count = -1;
        EXPECT_EQ(split(c.text, c.separator, &count), c.pieces) << c.text;
        EXPECT_EQ(count, static_cast<int>(c.pieces.size())) << c.text;
    }

    std::vector<std::string> out{"kept"};
    EXPECT_EQ(class_tools::get_space_values("1|2", out, "|"), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "1", "2"}));
    EXPECT_EQ(class_tools::get_space_values("1|2", out, ""), 0);
    EXPECT_EQ(out.size(), 3u);
}

}  // namespace
