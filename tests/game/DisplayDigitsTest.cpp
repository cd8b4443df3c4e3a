#include "engine/ui/Text.h"
#include "game/GameManager.h"

#include <climits>
#include <gtest/gtest.h>

using namespace gyrix;

TEST(DisplayDigits, WritesTheShortCoinFormat) {
    struct Case {
        int amount;
        const char* shown;
    } cases[] = {
        {999, "999"},
        {1000, "1K"},
        {1050, "1.1K"},
        {1500, "1.5K"},
        {40000, "40K"},
        {52000, "52K"},
        {67600, "67.6K"},
        {999999, "1000K"},
        {1000000, "1M"},
        {2500000, "2.5M"},
        {0, "0"},
        {-5, "-5"},
        {-40000, "-40000"},
        {INT_MIN, "-2147483648"},
        // The hundredths round halves to even: 100.5 -> 100, 101.5 -> 102, 102.5 -> 102.
        {1005, "1K"},
        {1015, "1.0K"},
        {1025, "1.0K"},
        // The one decimal rounds halves away from zero, after seven significant
        // digits (1.15 is 1.1499999 in single precision).
        {1150, "1.2K"},
        {1250, "1.3K"},
        {1999, "2K"},
        {1960, "2.0K"},
        {9950, "10.0K"},
        {999500, "999.5K"},
        {INT_MAX, "2147.5M"},
    };
    for (const Case& c : cases) {
        Text label;
        GameManager::DisplayDigits(c.amount, &label);
        EXPECT_EQ(label.text, c.shown) << c.amount;
    }
    GameManager::DisplayDigits(1000, nullptr); // no label: nothing to write
}
