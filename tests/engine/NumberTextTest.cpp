/*
 * Checks shortestText and parseNumber against the standard library and against each other. Written
 * text is compared with std::to_chars, first for chosen edge values and then for random bit
 * patterns of double and float. Reading is checked with a table of accepted and rejected words,
 * and a last test feeds shortestText's output back through parseNumber. The random tests use fixed
 * seeds.
 */
#include "engine/core/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace gyrix {
namespace {

// The standard library's own shortest text, where it has one, is what the
// portable form must write.
template <class T> std::string standardText(T value) {
    std::array<char, 64> buffer{};
    // to_chars writes no terminating null, so the string's length has to come from result.ptr.
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

template <class T> std::vector<T> edgeValues() {
    using L = std::numeric_limits<T>;
    // The float and double lists differ after rounding: 16777217 is 2^24 + 1, which a double holds
    // exactly but a float rounds to 16777216.
    return {T(0),        -T(0),       T(1),      T(-1),           T(0.5),
            T(0.1),      T(1) / T(3), T(100000), T(123456),       T(1e21),
            T(1e-7),     T(0.0001),   T(1234.5), T(-2.5e-5),      T(9.999999),
            L::max(),    L::lowest(), L::min(),  L::denorm_min(), L::epsilon(),
            T(16777216), T(16777217), T(1e15),   T(123.456)};
}

TEST(NumberText, WritesWhatToCharsWritesForEdgeValues) {
    for (double v : edgeValues<double>())
        EXPECT_EQ(shortestText(v), standardText(v)) << v;
    for (float v : edgeValues<float>())
        EXPECT_EQ(shortestText(v), standardText(v)) << v;
    EXPECT_EQ(shortestText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(shortestText(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(shortestText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Bit patterns across the whole range of each type, every exponent met.
TEST(NumberText, WritesWhatToCharsWritesAcrossTheRange) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // The float reuses the upper half of the same bits. It can be infinite or NaN while the
        // double is finite, so each type has its own check.
        uint32_t fbits = uint32_t(bits >> 32);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (std::isfinite(d)) {
            ASSERT_EQ(shortestText(d), standardText(d)) << bits;
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(shortestText(f), standardText(f)) << fbits;
        }
    }
}

struct ParseCase {
    const char* text;
    bool ok;
    double value;
};

TEST(NumberText, ReadsAWholeWordAsFromCharsDoes) {
    const ParseCase cases[] = {
        {"1.5", true, 1.5},  {"-0.25", true, -0.25}, {"1e3", true, 1000}, {"7", true, 7},
        {".5", true, 0.5},   {"+1", false, 0},       {" 1", false, 0},    {"1 ", false, 0},
        {"1x", false, 0},    {"", false, 0},         {"0x10", false, 0},  {"-0x1p3", false, 0},
        {"1e999", false, 0}, {"abc", false, 0},
    };
    // The whole word must be consumed: "0x10" fails because decimal reading stops after the 0. The
    // value is compared only on success.
    for (const ParseCase& c : cases) {
        double d = -99;
        EXPECT_EQ(parseNumber(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, c.value) << c.text;
        }
        float f = -99;
        EXPECT_EQ(parseNumber(c.text, f), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(f, float(c.value)) << c.text;
        }
    }
    int n = 0;
    EXPECT_TRUE(parseNumber("-42", n));
    EXPECT_EQ(n, -42);
    // An integer read stops at the point, leaving ".2" unread, so the word is refused rather than
    // cut to 4.
    EXPECT_FALSE(parseNumber("4.2", n));
}

TEST(NumberText, ReadsBackEveryShortestText) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-1e6f, 1e6f);
    for (int i = 0; i < 5000; ++i) {
        float v = spread(random);
        float back = 0;
        ASSERT_TRUE(parseNumber(shortestText(v), back));
        // Exact equality is meant: the shortest text must still identify one float.
        ASSERT_EQ(back, v);
    }
}

} // namespace
} // namespace gyrix
