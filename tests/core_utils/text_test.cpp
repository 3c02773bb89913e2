// Text and encoding utilities of class_tools.
#include "core/class_tools.h"
#include "core/gbk_decoder.h"
#include "core/tools_hex.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>

namespace {

// Hands get_space_values an empty vector, because that call appends to what it is given, and
// passes its return value out through `count` when the caller asks for it.
std::vector<std::string> split(const std::string& text, const std::string& separator, int* count = nullptr) {
    std::vector<std::string> out;
    const int n = class_tools::get_space_values(text, out, separator);
    if (count) *count = n;
    return out;
}

TEST(Ipv4, RoundTripsAndKeepsNetworkByteOrder) {
    const unsigned int address = class_tools::ip2int("1.2.3.4");
    unsigned char bytes[4];
    // Copying the bytes out reads them in memory order, so the checks below hold on a machine of
    // either byte order: the first part of the address lies at the lowest place.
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

// The return value counts the pieces this call added, not the vector's size. An empty text still
// gives one empty piece, while an empty separator gives none and leaves the vector alone.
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
        // Starts at a value no split can give, so a count that was not written shows up as a
        // failure.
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

namespace {

// GBK bytes of ‘中文’ and of ‘游戏大厅’ with their UTF-8 forms.
const std::string kGbkZhongWen = "\xD6\xD0\xCE\xC4";
// These characters take two bytes each in GBK and three in UTF-8: the four bytes above become six
// here, and the eight below become twelve.
const std::string kUtfZhongWen = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kGbkHall = "\xD3\xCE\xCF\xB7\xB4\xF3\xCC\xFC";
const std::string kUtfHall = "\xE6\xB8\xB8\xE6\x88\x8F\xE5\xA4\xA7\xE5\x8E\x85";

TEST(GbkConversion, ConvertsBothWays) {
    struct Case {
        std::string gbk, utf;
    };
    const Case cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {kGbkZhongWen, kUtfZhongWen},
        {"A" + kGbkHall + "9", "A" + kUtfHall + "9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_tools::gbk2utf(c.gbk, true), c.utf);
        EXPECT_EQ(class_tools::utf2gbk(c.utf), c.gbk);
    }
    // With the flag off the text comes back unconverted, byte for byte.
    EXPECT_EQ(class_tools::gbk2utf(kGbkZhongWen, false), kGbkZhongWen);
}

// The bundled servers convert on their own threads while the hall converts
// on the main thread; neither may see the other's result.
TEST(GbkConversion, ThreadsConvertingAtOnceEachGetTheirOwnResult) {
    constexpr int kRounds = 20000;
    // Both threads may add to this count at the same time, so it has to be atomic.
    std::atomic<int> wrong{0};
    auto convert = [&](const std::string& gbk, const std::string& utf) {
        for (int i = 0; i < kRounds; ++i) {
            if (class_tools::gbk2utf(gbk, true) != utf || class_tools::utf2gbk(utf) != gbk) ++wrong;
        }
    };
    // The two threads convert texts of different content and length, so a result taken from the
    // other thread cannot pass for the right one. std::thread copies the lambda and both strings,
    // so the temporaries may end here, but the copied lambda still refers to `wrong` in this
    // function.
    std::thread other(convert, kGbkHall + kGbkHall, kUtfHall + kUtfHall);
    convert(kGbkZhongWen, kUtfZhongWen);
    // Joined before the count is read: it makes the total final and ends the other thread's use of
    // `wrong` before that goes out of scope.
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}

// What was converted before the break is still returned. For example, the first three bytes of the
// GBK text are D6 D0 CE, one whole character and a lone lead byte, and the result is the three
// UTF-8 bytes of that one character.
TEST(GbkConversion, StopsAtTheFirstBrokenSequence) {
    struct Case {
        std::string input, expected;
        bool to_utf;
    };
    const Case cases[] = {
        // GBK with its last character cut after the lead byte.
        {kGbkZhongWen.substr(0, 3), "\xE4\xB8\xAD", true},
        {"ab\xD6", "ab", true},
        // An invalid byte in the middle: nothing behind it is converted.
        {"\xD6\xD0\xFF\xCE\xC4", "\xE4\xB8\xAD", true},
        // An embedded NUL ends the result.
        {std::string("a\0\xD6\xD0", 4), "a", true},
        // UTF-8 cut inside a character, an invalid sequence, a character GBK lacks.
        {kUtfZhongWen.substr(0, 5), "\xD6\xD0", false},
        {"x\xC3\x28y", "x", false},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80\xE6\x96\x87", "\xD6\xD0", false},
    };
    for (const Case& c : cases) {
        const std::string got = c.to_utf ? class_tools::gbk2utf(c.input, true) : class_tools::utf2gbk(c.input);
        EXPECT_EQ(got, c.expected) << testing::PrintToString(c.input);
        // The thread keeps its converters: a broken text leaves nothing
        // behind for the next one.
        EXPECT_EQ(class_tools::gbk2utf(kGbkHall, true), kUtfHall) << testing::PrintToString(c.input);
        EXPECT_EQ(class_tools::utf2gbk(kUtfHall), kGbkHall) << testing::PrintToString(c.input);
    }
}

// GBK to UTF-8 as one iconv call on the whole text: the conversion stops at
// the first invalid or incomplete sequence, and the result ends at its first
// NUL byte.
class iconv_reference {
public:
    // iconv_open takes the target encoding first and the source second, so this descriptor reads
    // GBK and writes UTF-8.
    iconv_reference() : cd_(iconv_open("UTF-8", "GBK")) {}
    ~iconv_reference() {
        if (ok()) iconv_close(cd_);
    }
    // iconv_open reports failure as the value -1 cast to its handle type, not as null, so a null
    // test would miss it.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    std::string operator()(const std::string& text) {
        // Four output bytes for each input byte are more than any GBK character needs, so the
        // conversion cannot stop for lack of room. The buffer is zeroed and its last byte is
        // withheld from iconv below, which guarantees an ending zero: two input bytes get a buffer
        // of 12, of which 11 may be written.
        std::vector<char> buffer(4 * text.size() + 4, '\0');
        // iconv takes a pointer to non-const input, though it leaves the input bytes as they are.
        char* in = const_cast<char*>(text.data());
        size_t in_left = text.size();
        char* out = buffer.data();
        size_t out_left = buffer.size() - 1;
        // A call without input puts the descriptor back in its initial state, so a broken text
        // cannot influence the one after it.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // The return value is ignored on purpose: at a broken sequence iconv reports an error, but
        // what it converted up to there is already in the buffer, and that is the expected result.
        iconv(cd_, &in, &in_left, &out, &out_left);
        // Building the string from a plain char pointer ends it at the first zero, be it one
        // converted from the text or the buffer's own.
        return std::string(buffer.data());
    }

private:
    iconv_t cd_;
};

// The table decoder against iconv on every single byte, every two bytes, every
// two bytes behind ASCII and in front of a third byte, and on random texts of
// valid and broken characters.
TEST(GbkConversion, TableDecodingMatchesIconvOnEveryByteAndPair) {
    iconv_reference iconv_gbk;
    ASSERT_TRUE(iconv_gbk.ok());
    ASSERT_TRUE(gbk_decoder::available()) << "the table must stand in for iconv here";
    int wrong = 0;
    auto check = [&](const std::string& text) {
        const std::string expected = iconv_gbk(text);
        const std::string got = class_tools::gbk2utf(text, true);
        // The order matters: `wrong` grows only on a mismatch, and it goes on counting after the
        // tenth, when messages stop, so a broken table does not flood the log yet still fails at
        // the end.
        if (got != expected && ++wrong <= 10) {
            ADD_FAILURE() << testing::PrintToString(text) << " gives " << testing::PrintToString(got)
                          << ", iconv " << testing::PrintToString(expected);
        }
    };
    std::vector<std::string> valid;  // every byte pair that is one character
    for (int a = 0; a < 256; ++a) {
        check(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) {
            // The brace list makes a string of exactly two bytes, even where one of them is zero.
            const std::string pair = {static_cast<char>(a), static_cast<char>(b)};
            check(pair);
            check("x" + pair);
            // B0 can be the first or the second byte of a GBK character, so a decoder that loses
            // its place after the pair reads it differently from iconv.
            check(pair + "\xB0");
            // Two ASCII characters also give two bytes of output, so the first byte must be in the
            // lead range; the size test then drops the pairs that iconv refused.
            if (a >= 0x81 && iconv_gbk(pair).size() >= 2) valid.push_back(pair);
        }
    }
    EXPECT_GT(valid.size(), 20000u);  // GBK has about 21,000 two-byte characters

    // A fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(66);
    for (int t = 0; t < 20000; ++t) {
        std::string text;
        const int length = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < length; ++k) {
            // Of 16 picks, 10 add a valid pair, 4 a printable ASCII character (0x20 to 0x7E) and 2
            // an arbitrary byte.
            const unsigned int pick = rng() % 16;
            if (pick < 10) text += valid[rng() % valid.size()];
            else if (pick < 14) text += static_cast<char>(0x20 + rng() % 0x5F);
            else text += static_cast<char>(rng());  // any byte, often breaking what follows
        }
        check(text);
    }
    EXPECT_EQ(wrong, 0);
}

// The search goes on behind the inserted value, so a value that contains its own key is not
// replaced again: "aaa" with "a" to "aa" ends at six letters. Matches do not overlap either, so
// "aaaa" holds "aa" twice.
TEST(ReplaceKey, ReplacesLeftToRightWithoutRescanning) {
    struct Case {
        std::string text, key, value, result;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"{A}{A}", "{A}", "1", "11"},
        {"id={ID}&m={MSG}", "{ID}", "{ID}{ID}", "id={ID}{ID}&m={MSG}"},
        {"aaaa", "aa", "b", "bb"},
        {"no key here", "{X}", "1", "no key here"},
        {"{A}", "{A}", "", ""},
        {"abc", "", "zz", "abc"},  // an empty key changes nothing
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_tools::string_replace_key(c.text, c.key, c.value), c.result) << c.text << " / " << c.key;
    }
    EXPECT_EQ(class_tools::string_replace_key_with_integer("{MIN}-{MAX}", "{MAX}", 1000000), "{MIN}-1000000");
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and its
    // negation would have a wider type.
    EXPECT_EQ(class_tools::string_replace_key_with_integer("v={V}", "{V}", -2147483647 - 1), "v=-2147483648");
    EXPECT_EQ(class_tools::string_replace_key_with_integer("abc", "", 5), "abc");
}

// This differs from the standard library's starts_with and ends_with, for which an empty affix
// matches every text.
TEST(PrefixSuffix, EmptyAffixIsNeverAMatch) {
    struct Case {
        std::string text, affix;
        bool start, end;
    };
    const Case cases[] = {
        {"http://x", "http", true, false},
        {"a.zip", ".zip", false, true},
        {"abc", "abc", true, true},
        {"ab", "abc", false, false},
        {"abc", "", false, false},
        {"", "", false, false},
        {"", "a", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_tools::string_start_with(c.text, c.affix), c.start) << c.text << " / " << c.affix;
        EXPECT_EQ(class_tools::string_end_with(c.text, c.affix), c.end) << c.text << " / " << c.affix;
    }
}

// The lead byte decides how many bytes an element takes, and the end of the text or a NUL cuts it
// short: E4 announces three bytes, but with a NUL behind it the element is E4 alone, and the list
// ends there.
TEST(Utf8Split, OneElementPerSequenceNeverPastTheEnd) {
    struct Case {
        std::string text;
        std::vector<std::string> characters;
    };
    const Case cases[] = {
        {"", {}},
        {"ab", {"a", "b"}},
        {kUtfZhongWen + "abc", {"\xE4\xB8\xAD", "\xE6\x96\x87", "a", "b", "c"}},
        {"\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}},
        {"\xC3\xA9x", {"\xC3\xA9", "x"}},
        {"\x80z", {"\x80", "z"}},  // stray continuation byte
        // Lead bytes whose sequence runs past the end keep what is there.
        {"a\xE4\xB8", {"a", "\xE4\xB8"}},
        {"\xF0", {"\xF0"}},
        {std::string("ab\0cd", 5), {"a", "b"}},  // stops at the first NUL
        {std::string("\xE4\0\xAD", 3), {"\xE4"}},
    };
    for (const Case& c : cases) {
        // The old element must be gone afterwards: get_string_vector replaces the vector's
        // content, where get_space_values adds to it.
        std::vector<std::string> out{"stale"};
        class_tools::get_string_vector(c.text, out);
        EXPECT_EQ(out, c.characters) << testing::PrintToString(c.text);
        EXPECT_EQ(class_tools::get_string_count(c.text), static_cast<int>(c.characters.size()));
    }
}

// The classes are not opposites: Chinese text is neither special nor simple. An empty text passes
// as simple and as a number but not as a phone, so a caller that needs content has to test for it
// separately.
TEST(CharacterClasses, Table) {
    struct Case {
        std::string text;
        bool special, simple, phone, number;
    };
    const Case cases[] = {
        {"", false, true, false, true},
        {"abc123", false, true, false, false},
        {kUtfZhongWen, false, false, false, false},
        {"ab c", true, false, false, false},
        {"a_b", true, false, false, false},
        {"\t", true, false, false, false},
        {"1380013800", false, true, false, true},
        {"13800138000", false, true, true, true},
        {"+8613800138000", true, false, false, false},
        {"1380013800a", false, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_tools::is_special_characters(c.text), c.special) << c.text;
        EXPECT_EQ(class_tools::is_simple_characters(c.text), c.simple) << c.text;
        EXPECT_EQ(class_tools::is_phone_characters(c.text), c.phone) << c.text;
        EXPECT_EQ(class_tools::is_number_characters(c.text), c.number) << c.text;
    }
}

TEST(Base64, EncodesAndDecodesRfc4648Vectors) {
    struct Case {
        std::string plain, encoded;
    };
    // The last row reaches both symbols of the alphabet: the bits of 00 FF FE split into 0, 15, 63
    // and 62, which are A, P, / and +.
    const Case cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_tools::base64_encode(c.plain.data(), static_cast<unsigned int>(c.plain.size())), c.encoded);
        EXPECT_EQ(class_tools::base64_decode(c.encoded), c.plain) << c.encoded;
    }
    EXPECT_EQ(class_tools::base64_encode(nullptr, 5), "");
}

TEST(Base64, DecodingStopsAtPaddingOrForeignCharacter) {
    struct Case {
        std::string encoded, plain;
    };
    // Each character carries six bits and only whole bytes come out: one left over gives nothing,
    // two hold 12 bits and give one byte, three hold 18 and give two.
    const Case cases[] = {
        {"Zm9v=Zm9v", "foo"},
        {"Zm9v\nYmFy", "foo"},
        {"Zm9vY", "foo"},   // a lone final character gives nothing
        {"Zm9vYg", "foob"},  // two characters without padding give one byte
        {"Zm9vYmE", "fooba"},
        {"!!!", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(class_tools::base64_decode(c.encoded), c.plain) << c.encoded;
}

TEST(UrlCoding, EncodeAndDecode) {
    // A space becomes "+", so a real plus sign has to be escaped, as the "%2B" below shows.
    EXPECT_EQ(class_tools::url_encode("a b&c"), "a+b%26c");
    EXPECT_EQ(class_tools::url_encode("Az09-_.~"), "Az09-_.~");
    EXPECT_EQ(class_tools::url_encode(kUtfZhongWen.substr(0, 3)), "%E4%B8%AD");
    EXPECT_EQ(class_tools::url_encode(std::string("\0+/", 3)), "%00%2B%2F");
    EXPECT_EQ(class_tools::url_encode(""), "");

    struct Case {
        std::string encoded, plain;
    };
    // Both characters behind "%" count by their place among digits and letters, and the sum is cut
    // to a byte: "%zz" is 16 * 35 + 35 = 595, which leaves 83, the letter S. "%G0" is 256 and
    // leaves 0.
    const Case cases[] = {
        {"a+b%26c", "a b&c"},
        {"%e4%B8%ad", "\xE4\xB8\xAD"},
        {"%zz", std::string(1, static_cast<char>((16 * 35 + 35) % 256))},  // letters read as 10..35
        {"%G0", std::string(1, static_cast<char>(16 * 16))},
        {"%!!", std::string(1, '\0')},
        // A "%" without two characters behind it is kept as it is.
        {"100%", "100%"},
        {"%4", "%4"},
        {"%", "%"},
        {"ab%4", "ab%4"},
    };
    for (const Case& c : cases) EXPECT_EQ(class_tools::url_decode(c.encoded), c.plain) << c.encoded;

    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // All 256 byte values make the round trip, among them zero, "+" and "%", which have a meaning
    // of their own in the encoded text.
    EXPECT_EQ(class_tools::url_decode(class_tools::url_encode(all)), all);
}

TEST(HexDigits, ToHexAndFromHex) {
    const char* digits = "0123456789ABCDEF";
    for (unsigned char v = 0; v < 16; ++v) {
        EXPECT_EQ(ToHex(v), digits[v]);
        EXPECT_EQ(FromHex(static_cast<unsigned char>(digits[v])), v);
    }
    EXPECT_EQ(FromHex('f'), 15);
    EXPECT_EQ(FromHex('G'), 16);
    EXPECT_EQ(FromHex('z'), 35);
    // A character that is neither digit nor letter gives 0, the same as '0', so the result alone
    // does not tell whether a digit was read.
    EXPECT_EQ(FromHex('%'), 0);
    EXPECT_EQ(FromHex(0xE4), 0);
}

}  // namespace
