/*
 * Checks that coin sums and raised prices stop at the int limits instead of overflowing.
 */
#include "game/Coins.h"

#include <climits>
#include <gtest/gtest.h>

using namespace gyrix;

TEST(Coins, SumsStopAtTheEdgesOfTheRange) {
    struct Case {
        int a, b, sum;
    } cases[] = {
        {100000, 75000, 175000},     {INT_MAX - 10, 150000, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX}, {INT_MIN + 5, -40000, INT_MIN},
        {-30000, 30000, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Coins, PriceRisesByThirtyPerWholeHundredUpToTheTopOfTheRange) {
    // One whole hundred adds 30.
    EXPECT_EQ(raisedPrice(199), 229); // the 99 earn nothing
    // 20 million hundreds would add 600000000, past INT_MAX.
    EXPECT_EQ(raisedPrice(2000000000), INT_MAX);
}
