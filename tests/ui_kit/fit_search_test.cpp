// Fitting searches of the fitted label and the rich text's wrap: tables of
// texts, widths and modes with the texts the character-by-character scans
// gave (kept literal), and a grid that compares setTextEx with that scan
// written out plainly, over every width up to the whole text's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit_fixture.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"

namespace kit_test {
namespace {

// The fitting as a plain scan over every candidate, one layout each.
std::string scan_fit(UILabelEx* probe, const std::string& whole, int max_width, int mode) {
    // A text as wide as max_width does not fit here, unlike in mode 3 below, which breaks a line
    // only above max_width. Each call leaves its candidate in the probe, so callers must set the
    // probe's text again before they measure anything else.
    auto fits = [&](const std::string& s) {
        probe->setText(s);
        return probe->getContentSize().width < static_cast<float>(max_width);
    };
    // A text that fits is returned untouched in each mode. This also covers the empty text, whose
    // width 0 is below the smallest width tried, 1.
    if (fits(whole)) return whole;
    // Candidates are cut between the units split_characters returns, not between bytes: the nine
    // Chinese numerals count as n = 9 although each takes three bytes in UTF-8.
    const std::vector<std::string> chars = UILabelEx::split_characters(whole);
    const size_t n = chars.size();
    // A single character has nothing to drop, so it stays whole even when too wide: "一" at width 5
    // remains "一".
    if (n <= 1) return whole;
    auto join = [&](size_t from, size_t to) {
        std::string out;
        for (size_t i = from; i < to; ++i) out += chars[i];
        return out;
    };
    std::string last;
    switch (mode) {
        case 1:
            // With two characters, keeping one at each end would drop nothing, so the text stays
            // whole. Without this return "一二" at width 5 would fall through to mode 2 and become
            // "一...".
            if (n < 3) return whole;
            // Keeps k characters at each end, the largest k first. The start value leaves at least
            // one character out: n = 9 starts at k = 4 and drops one, n = 10 also starts at 4 and
            // drops two. The loop stops on reaching 0, so the unsigned k does not wrap.
            for (size_t k = (n + 1) / 2 - 1; k >= 1; --k) {
                last = join(0, k) + "..." + join(n - k, n);
                if (fits(last)) return last;
            }
            // No cut with both ends fits, so only the head is kept. Nine numerals about 10 wide
            // each at width 20: "一...九" is too wide, and mode 2 then gives "一...".
            [[fallthrough]];
        case 2:
            // Drops characters from the end one at a time, so the first candidate that fits keeps
            // the longest head.
            for (size_t m = n - 1; m >= 1; --m) {
                last = join(0, m) + "...";
                if (fits(last)) return last;
            }
            // Nothing fitted: the shortest candidate is returned although it is too wide, as
            // "一..." for "一二" at width 5. It is never empty, because n is at least 2 here.
            return last;
        case 0:
            // Drops characters from the front, so the first candidate that fits keeps the longest
            // tail. If none fits, the last one remains, the dots and the final character.
            for (size_t j = 1; j <= n - 1; ++j) {
                last = "..." + join(j, n);
                if (fits(last)) return last;
            }
            return last;
        case 3: {
            // The line being measured is kept apart from the result. A line feed in the text is
            // added to it like a character and does not restart it, so the measured text can
            // itself span several lines.
            std::string line, result;
            for (const std::string& c : chars) {
                line += c;
                probe->setText(line);
                // The break goes in front of the character that overflowed, and that character
                // starts the next line without being measured alone. Hence "一二" at width 5 gives
                // "\n一\n二", with a line feed even before the first character.
                if (probe->getContentSize().width > static_cast<float>(max_width)) {
                    result += "\n";
                    line = c;
                }
                result += c;
            }
            return result;
        }
        default:
            // Other modes do not cut, even when the text is too wide. The table reaches this with
            // mode 4 and the grid with mode 5.
            return whole;
    }
}

// Repeats ten pieces of one character each, so the argument counts characters, not bytes.
// mixed(30) is the mixed text of the table below.
std::string mixed(int characters) {
    static const char* const pieces[] = {"游", "戏", "大", "厅", "a", "B", "7", "金", "币", "x"};
    std::string out;
    for (int i = 0; i < characters; ++i) out += pieces[i % 10];
    return out;
}

// A C++ literal of s, to print a table row.
std::string literal(const std::string& s) {
    // Only line feeds, quotes and backslashes are escaped; other bytes pass through, so Chinese
    // text stays readable in a failure message.
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') out += std::string("\\") + static_cast<char>(c);
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

// Keeps two labels so that the measuring does not disturb the one under test: label_ receives
// setTextEx, while probe_ is overwritten by width() and by each trial of scan_fit.
class FitSearch : public KitTest {
protected:
    void SetUp() override {
        // Must come first, since it builds the scene that supplies root_.
        KitTest::SetUp();
        label_ = UILabelEx::create();
        probe_ = UILabelEx::create();
        root_->addWidget(label_);
        root_->addWidget(probe_);
    }
    float width(const std::string& text) {
        probe_->setText(text);
        return probe_->getContentSize().width;
    }
    UILabelEx* label_ = nullptr;
    UILabelEx* probe_ = nullptr;
};

// One call of setTextEx and the text the label must hold afterwards.
struct fit_row {
    const char* text;
    int max_width;
    int mode;
    const char* expected;
};

// The label's default font (10 points); the expected texts are what the
// character-by-character scan gave for these rows.
const fit_row kFitRows[] = {
    {"一二三四五六七八九", 20, 0, "...九"},
    {"一二三四五六七八九", 20, 1, "一..."},
    {"一二三四五六七八九", 20, 2, "一..."},
    {"一二三四五六七八九", 20, 3, "一二\n三四\n五六\n七八\n九"},
    {"一二三四五六七八九", 20, 4, "一二三四五六七八九"},
    {"一二三四五六七八九", 35, 0, "...八九"},
    {"一二三四五六七八九", 35, 1, "一...九"},
    {"一二三四五六七八九", 35, 2, "一二..."},
    {"一二三四五六七八九", 35, 3, "一二三\n四五六\n七八九"},
    {"一二三四五六七八九", 35, 4, "一二三四五六七八九"},
    {"一二三四五六七八九", 50, 0, "...六七八九"},
    {"一二三四五六七八九", 50, 1, "一二...八九"},
    {"一二三四五六七八九", 50, 2, "一二三四..."},
    {"一二三四五六七八九", 50, 3, "一二三四五\n六七八九"},
    {"一二三四五六七八九", 50, 4, "一二三四五六七八九"},
    {"一二三四五六七八九", 61, 0, "...五六七八九"},
    {"一二三四五六七八九", 61, 1, "一二...八九"},
    {"一二三四五六七八九", 61, 2, "一二三四五..."},
    {"一二三四五六七八九", 61, 3, "一二三四五六\n七八九"},
    {"一二三四五六七八九", 61, 4, "一二三四五六七八九"},
    {"一二三四五六七八九", 200, 0, "一二三四五六七八九"},
    {"一二三四五六七八九", 200, 1, "一二三四五六七八九"},
    {"一二三四五六七八九", 200, 2, "一二三四五六七八九"},
    {"一二三四五六七八九", 200, 3, "一二三四五六七八九"},
    {"一二三四五六七八九", 200, 4, "一二三四五六七八九"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 30, 0, "...币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 30, 1, "游...x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 30, 2, "游戏..."},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 30, 3, "游戏大\n厅aB7\n金币x\n游戏大\n厅aB7\n金币x\n游戏大\n厅aB7\n金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 30, 4, "游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 60, 0, "...aB7金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 60, 1, "游戏...币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 60, 2, "游戏大厅a..."},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 60, 3, "游戏大厅aB7\n金币x游戏大\n厅aB7金币x\n游戏大厅aB7\n金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 60, 4, "游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 100, 0, "...x游戏大厅aB7金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 100, 1, "游戏大厅a...B7金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 100, 2, "游戏大厅aB7金币x..."},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 100, 3, "游戏大厅aB7金币x游\n戏大厅aB7金币x游戏\n大厅aB7金币x"},
    {"游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x", 100, 4, "游戏大厅aB7金币x游戏大厅aB7金币x游戏大厅aB7金币x"},
    {"The quick brown fox jumps over the lazy dog", 40, 0, "...zy dog"},
    {"The quick brown fox jumps over the lazy dog", 40, 1, "Th...og"},
    {"The quick brown fox jumps over the lazy dog", 40, 2, "The qu..."},
    {"The quick brown fox jumps over the lazy dog", 40, 3, "The quic\nk brown \nfox jump\ns over th\ne lazy do\ng"},
    {"The quick brown fox jumps over the lazy dog", 40, 4, "The quick brown fox jumps over the lazy dog"},
    {"The quick brown fox jumps over the lazy dog", 80, 0, "...ver the lazy dog"},
    {"The quick brown fox jumps over the lazy dog", 80, 1, "The qui...azy dog"},
    {"The quick brown fox jumps over the lazy dog", 80, 2, "The quick brow..."},
    {"The quick brown fox jumps over the lazy dog", 80, 3, "The quick brown \nfox jumps over th\ne lazy dog"},
    {"The quick brown fox jumps over the lazy dog", 80, 4, "The quick brown fox jumps over the lazy dog"},
    {"", 1, 0, ""},
    {"", 1, 1, ""},
    {"", 1, 2, ""},
    {"", 1, 3, ""},
    {"", 1, 4, ""},
    {"一", 5, 0, "一"},
    {"一", 5, 1, "一"},
    {"一", 5, 2, "一"},
    {"一", 5, 3, "一"},
    {"一", 5, 4, "一"},
    {"a", 2, 0, "a"},
    {"a", 2, 1, "a"},
    {"a", 2, 2, "a"},
    {"a", 2, 3, "a"},
    {"a", 2, 4, "a"},
    {"一二", 5, 0, "...二"},
    {"一二", 5, 1, "一二"},
    {"一二", 5, 2, "一..."},
    {"一二", 5, 3, "\n一\n二"},
    {"一二", 5, 4, "一二"},
    {"一二", 15, 0, "...二"},
    {"一二", 15, 1, "一二"},
    {"一二", 15, 2, "一..."},
    {"一二", 15, 3, "一\n二"},
    {"一二", 15, 4, "一二"},
    {"0123456789", 20, 0, "...9"},
    {"0123456789", 20, 1, "0..."},
    {"0123456789", 20, 2, "0..."},
    {"0123456789", 20, 3, "012\n345\n678\n9"},
    {"0123456789", 20, 4, "0123456789"},
    {"0123456789", 30, 0, "...789"},
    {"0123456789", 30, 1, "0...9"},
    {"0123456789", 30, 2, "012..."},
    {"0123456789", 30, 3, "01234\n56789"},
    {"0123456789", 30, 4, "0123456789"},
    {"第一行\n第二行很长很长", 25, 0, "...长"},
    {"第一行\n第二行很长很长", 25, 1, "第..."},
    {"第一行\n第二行很长很长", 25, 2, "第..."},
    {"第一行\n第二行很长很长", 25, 3, "第一\n行\n第二\n行很\n长很\n长"},
    {"第一行\n第二行很长很长", 25, 4, "第一行\n第二行很长很长"},
    {"第一行\n第二行很长很长", 45, 0, "...长很长"},
    {"第一行\n第二行很长很长", 45, 1, "第...长"},
    {"第一行\n第二行很长很长", 45, 2, "第一行\n第二行..."},
    {"第一行\n第二行很长很长", 45, 3, "第一行\n第二行很\n长很长"},
    {"第一行\n第二行很长很长", 45, 4, "第一行\n第二行很长很长"},
};

TEST_F(FitSearch, FittedLabelTable) {
    for (const fit_row& row : kFitRows) {
        SCOPED_TRACE(literal(row.text) + " width " + std::to_string(row.max_width) + " mode " +
                     std::to_string(row.mode));
        label_->setTextEx(row.text, row.max_width, row.mode);
        // On a mismatch the message is the row in table syntax with the actual text in place of
        // the expected one, so the two can be compared directly.
        EXPECT_EQ(label_->getText(), row.expected) << "row: {" << literal(row.text) << ", " << row.max_width << ", "
                                                   << row.mode << ", " << literal(label_->getText()) << "},";
    }
}

TEST_F(FitSearch, FittedLabelMatchesTheScanAtEveryWidth) {
    // With accents, kerning or a line feed, a longer text need not be wider by the width of the
    // added character, which is where a search relying on steady growth could part from the scan.
    const std::vector<std::string> texts = {
        "",
        "一",
        "a",
        "一二",
        "一二三四五六七八九",
        "0123456789",
        "The quick brown fox jumps over the lazy dog",
        mixed(37),
        "第一行\n第二行很长很长的文字",           // a line feed: widths do not grow with length
        "cafe\xCC\x81 ta\xCC\x82te na\xC3\xAFve",  // combining accents
        "\xF0\xA0\x80\x80\xF0\xA0\x80\x81\xF0\xA0\x80\x82\xF0\xA0\x80\x83\xF0\xA0\x80\x84",
        "AVAVAV.T.T.Ty.y.LTAWAY",  // kerning pairs
    };
    int compared = 0;
    for (const std::string& text : texts) {
        const int whole = static_cast<int>(width(text));
        // The cast drops any fraction and fits() is strict, so a text 60 wide first fits at 61.
        // Going up to whole + 2 therefore covers both the last widths that need a cut and the
        // first that need none.
        for (int max_width = 1; max_width <= whole + 2; ++max_width) {
            for (int mode : {0, 1, 2, 3, 5}) {
                SCOPED_TRACE(literal(text) + " width " + std::to_string(max_width) + " mode " + std::to_string(mode));
                const std::string expected = scan_fit(probe_, text, max_width, mode);
                label_->setTextEx(text.c_str(), max_width, mode);
                ASSERT_EQ(label_->getText(), expected);
                // The scan left its last trial in the probe. Setting the expected text again lets
                // the sizes be compared too, so a label with the right string but the layout of
                // another one fails.
                probe_->setText(expected);
                ASSERT_EQ(label_->getContentSize(), probe_->getContentSize());
                ++compared;
            }
        }
    }
    // Guards against a grid that hardly runs: if each text measured 0, the 12 texts would give
    // only 12 x 2 x 5 = 120 comparisons.
    EXPECT_GT(compared, 1000);
}

TEST_F(FitSearch, FittedLabelOf200CharactersMatchesTheScan) {
    const std::string text = mixed(200);
    // A few widths only, since the scan is costly here: when no cut fits, mode 1 measures the
    // whole text, 99 cuts with both ends and then 199 heads.
    for (int max_width : {1, 9, 60, 200, 333}) {
        for (int mode : {0, 1, 2, 3}) {
            SCOPED_TRACE("width " + std::to_string(max_width) + " mode " + std::to_string(mode));
            const std::string expected = scan_fit(probe_, text, max_width, mode);
            label_->setTextEx(text.c_str(), max_width, mode);
            EXPECT_EQ(label_->getText(), expected);
        }
    }
}

// Widths of lengths 1..n that grow by a step of 2 to 9 per added
// character, with a dip of up to 3 after one character in five: any two
// added characters widen, one may narrow.
std::vector<int> dipping_widths(size_t n, unsigned seed) {
    // Indexed by length, with w[0] = 0 for the empty text.
    std::vector<int> w(n + 1, 0);
    unsigned state = seed;
    // The sequence depends only on the seed, so the seed in a failure trace is enough to rebuild
    // the same widths. Unsigned overflow wraps by definition.
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (size_t t = 1; t <= n; ++t) {
        const int step = 2 + static_cast<int>(next() % 8);
        w[t] = w[t - 1] + ((next() % 5 == 0 && t > 1) ? -static_cast<int>(next() % 4) : step);
        // Enforces growth over two characters. Widths 5 then 2 (a dip of 3), followed by a step of
        // 2, would give 4, below the 5 of two lengths earlier, so it is raised to 6. It also keeps
        // each width above 0.
        if (t >= 2 && w[t] <= w[t - 2]) w[t] = w[t - 2] + 1;
    }
    return w;
}

TEST(FitSearchLengths, SearchesGiveTheScansAnswer) {
    int compared = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        for (size_t n : {1u, 2u, 3u, 7u, 30u}) {
            const std::vector<int> w = dipping_widths(n, seed);
            // At max 0 no length fits, and at w[n] + 2 the full length does, so both ends of the
            // answer range are reached.
            for (int max = 0; max <= w[n] + 2; ++max) {
                auto fits = [&](size_t t) { return w[t] < max; };
                // Both answers come from plain scans, downwards for the longest fitting length and
                // upwards for the shortest overflowing one. They need not be neighbours: widths 5,
                // 9, 7, 12 with max 8 give 3 and 2. A result of 0 means that nothing fits.
                size_t longest = 0;
                for (size_t t = n; t >= 1; --t) {
                    if (fits(t)) {
                        longest = t;
                        break;
                    }
                }
                // Stays n + 1 when no length overflows.
                size_t shortest = n + 1;
                for (size_t t = 1; t <= n; ++t) {
                    if (!fits(t)) {
                        shortest = t;
                        break;
                    }
                }
                // The guess may only affect the cost, not the answer, so it also takes 0 and n +
                // 1, just outside the range. Both values of widens must agree with the scan on
                // these dipping widths as well.
                for (size_t guess = 0; guess <= n + 1; ++guess) {
                    for (bool widens : {true, false}) {
                        SCOPED_TRACE("seed " + std::to_string(seed) + " n " + std::to_string(n) + " max " +
                                     std::to_string(max) + " guess " + std::to_string(guess));
                        ASSERT_EQ(UILabelEx::longest_fitting(1, n, guess, widens, fits), longest);
                        ASSERT_EQ(UILabelEx::shortest_overflowing(1, n, guess, widens, fits), shortest);
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 10000);
    // Empty ranges.
    auto never = [](size_t) { return false; };
    // The first length lies above the last one. The results are those of a range without a hit: 0
    // for no fitting length, and 2, one past the last length, for no overflowing one.
    EXPECT_EQ(UILabelEx::longest_fitting(1, 0, 1, true, never), 0u);
    EXPECT_EQ(UILabelEx::shortest_overflowing(2, 1, 1, true, never), 2u);
}

TEST(FitSearchLengths, MeasuresAboutTwiceTheLogOfTheDistanceFromTheGuess) {
    constexpr size_t kLengths = 1000;
    for (size_t answer : {1u, 10u, 300u, 999u}) {
        for (size_t guess : {1u, 12u, 500u, 1000u}) {
            int measured = 0;
            // Counts the calls, since each one stands for a text layout in real use. The lengths
            // that fit are exactly 1 to answer, with no dips.
            auto fits = [&](size_t t) {
                ++measured;
                return t <= answer;
            };
            ASSERT_EQ(UILabelEx::longest_fitting(1, kLengths, guess, true, fits), answer);
            const size_t distance = answer > guess ? answer - guess : guess - answer;
            // Becomes the smallest power whose value exceeds the distance: 0 for distance 0, 4 for
            // 11, 10 for 999.
            int log2 = 0;
            while ((size_t{1} << log2) <= distance) ++log2;
            // The limits are 3, 11 and 23 measures for distances 0, 11 and 999. Halving the whole
            // range of 1000 without using the guess takes about 10, too many when the guess is
            // already right.
            EXPECT_LE(measured, 2 * log2 + 3) << "answer " << answer << " guess " << guess;
        }
    }
}

// The rich text's layout as one line: "text@x,y" per shown text label, then
// the widget's size.
std::string layout_of(UIRichText* r) {
    std::string out;
    for (UILabelEx* l : r->text_labels()) {
        // Adding 0.5 rounds x to the nearest whole number, since label positions follow measured
        // text widths; y is simply cut to an integer.
        out += l->getText() + "@" + std::to_string(static_cast<int>(l->getPosition().x + 0.5f)) + "," +
               std::to_string(static_cast<int>(l->getPosition().y)) + "|";
    }
    return out + std::to_string(static_cast<int>(r->getContentSize().width + 0.5f)) + "x" +
           std::to_string(static_cast<int>(r->getContentSize().height));
}

// In an expected layout y is the middle of a line and counts from the bottom. With three lines of
// 30 the first is at 75 and the last at 15. A colour tag starts a new label: "12@96,75" follows
// four characters of 24 each. At width 20 not even one such character fits, and "0x30" means no
// label but the height of one line.
struct rich_row {
    const char* text;
    int max_width;
    const char* expected;
};

// Font "Arial" 24, line height 30; the expected layouts are what the
// character-by-character wrap gives, where a run cut before a closing mark
// ("，" "。") is cut one character earlier.
const rich_row kRichRows[] = {
    {"今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩<color value=0xffffd700>3<color value=0xffffffff>次机会，奖励以实际到账为准，请及时领取。", 400, "今日已抢@0,75|12@96,75|次，@123,75|>>查看记录>>@171,75|，还剩@320,75|3@0,45|次机会，奖励以实际到账为准，请及@14,45|时领取。@0,15|400x90"},
    {"今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩<color value=0xffffd700>3<color value=0xffffffff>次机会，奖励以实际到账为准，请及时领取。", 150, "今日已抢@0,195|12@96,195|次@123,195|，@0,165|>>查看记录@24,165|>>@0,135|，还剩@27,135|3@99,135|次@113,135|机会，奖励以@0,105|实际到账为@0,75|准，请及时领@0,45|取。@0,15|150x210"},
    {"今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩<color value=0xffffd700>3<color value=0xffffffff>次机会，奖励以实际到账为准，请及时领取。", 61, "今日@0,555|已抢@0,525|12@0,495|次@27,495|，@0,465|>>@24,465|查看@0,435|记录@0,405|>>@0,375|，@27,375|还剩@0,345|3@0,315|次@14,315|机@0,285|会，@0,255|奖励@0,225|以实@0,195|际到@0,165|账为@0,135|准，@0,105|请及@0,75|时领@0,45|取。@0,15|61x570"},
    {"今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩<color value=0xffffd700>3<color value=0xffffffff>次机会，奖励以实际到账为准，请及时领取。", 30, "今@0,1095|日@0,1065|已@0,1035|抢@0,1005|12@0,975|次@0,945|，@0,915|>>@0,885|查@0,855|看@0,825|记@0,795|录@0,765|>>@0,735|，@0,705|还@0,675|剩@0,645|3@0,615|次@0,585|机@0,555|会@0,525|，@0,495|奖@0,465|励@0,435|以@0,405|实@0,375|际@0,345|到@0,315|账@0,285|为@0,255|准@0,225|，@0,195|请@0,165|及@0,135|时@0,105|领@0,75|取@0,45|。@0,15|30x1110"},
    {"今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩<color value=0xffffd700>3<color value=0xffffffff>次机会，奖励以实际到账为准，请及时领取。", 20, "0x30"},
    {"abc", 400, "abc@0,15|38x30"},
    {"abc", 30, "ab@0,45|c@0,15|30x60"},
    {"The quick brown fox jumps over the lazy dog", 120, "The quick @0,135|brown fox @0,105|jumps ove@0,75|r the lazy d@0,45|og@0,15|120x150"},
    {"The quick brown fox jumps over the lazy dog", 300, "The quick brown fox jumps @0,45|over the lazy dog@0,15|300x60"},
    {"<color value=0xff00ff00>一二三四五六七八九十<color value=0xffff0000>abcdefghij", 100, "一二三四@0,105|五六七八@0,75|九十@0,45|abcd@48,45|efghij@0,15|100x120"},
    {"<color value=0xff00ff00>一二三四五六七八九十<color value=0xffff0000>abcdefghij", 170, "一二三四五六七@0,75|八九十@0,45|abcdefg@72,45|hij@0,15|170x90"},
    {"<color value=0xff00ff00>一二三四五六七八九十<color value=0xffff0000>abcdefghij", 23, "0x30"},
    {"", 100, "0x0"},
};

TEST_F(FitSearch, RichTextWrapTable) {
    // For the closing mark rule see the first text at width 150: six characters of 24 fit, but
    // "实际到账为准" would leave "，" to open the next line, so the cut comes after "为" and "准，" move
    // down together.
    for (const rich_row& row : kRichRows) {
        SCOPED_TRACE(literal(row.text) + " width " + std::to_string(row.max_width));
        // A new widget for each row, so no layout can depend on the row before it.
        UIRichText* r = UIRichText::create("Arial", 24, engine::Color3B(255, 255, 255), row.max_width, 30);
        root_->addWidget(r);
        r->setText(row.text);
        // As in the label table, a failure prints the row with the layout actually produced.
        EXPECT_EQ(layout_of(r), row.expected)
            << "row: {" << literal(row.text) << ", " << row.max_width << ", " << literal(layout_of(r)) << "},";
    }
}

}  // namespace
}  // namespace kit_test
