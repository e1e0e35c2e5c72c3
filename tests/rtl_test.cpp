/*
 * Runs printf-style formatting, rounding to a 32-bit integer and a string list against fixed
 * inputs and expected results. The tables are walked by loops of non-fatal EXPECT checks, so one
 * failing row does not hide the rest, and the streamed text names the row. Input without a valid
 * result must throw; no special return value is accepted for it. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rtl/Classes.h"
#include "rtl/Format.h"
#include "rtl/Rounding.h"

namespace {

// In the table of errors `expected` is only a filler: there the throw is checked, not a text.
struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(Format, WritesIntegersAndStringsAsDocumented)
{
    // The bar after %-3d makes the trailing padding part of the comparison. A minus sign counts
    // towards the width, so -5 already fills %2d.
    const FormatCase cases[] = {
        {"%d", {7}, "7"},
        {"%d", {-12}, "-12"},
        {"%d", {2147483647}, "2147483647"},
        {"%2d", {7}, " 7"},
        {"%2d", {61}, "61"},
        {"%2d", {100}, "100"},      // a wider number is never cut
        {"%2d", {-5}, "-5"},
        {"%-3d|", {4}, "4  |"},
        {"%s and %s", {std::string("a"), std::string("b")}, "a and b"},
        {"100%%", {}, "100%"},
        {"F:%2d  C:%2d", {82, 28}, "F:82  C:28"},
        {"%d+%d=1000 (13*%d + 41*%d = 1000)", {221, 779, 17, 19}, "221+779=1000 (13*17 + 41*19 = 1000)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatArgs(c.format, c.args), c.expected) << "format: " << c.format;
}

TEST(Format, VariadicFormMatchesArgumentList)
{
    EXPECT_EQ(Format("F:%2d  C:%2d", 61, 16), "F:61  C:16");
    EXPECT_EQ(Format("%s=%d", std::string("x"), 3), "x=3");
}

TEST(Format, MismatchedArgumentsAreErrorsNotGarbage)
{
    const FormatCase cases[] = {
        {"%d %d", {1}, ""},                   // too few arguments
        {"%d", {1, 2}, ""},                   // an argument left over
        {"%d", {std::string("x")}, ""},       // wrong type
        {"%s", {3}, ""},                      // wrong type
        {"%x", {3}, ""},                      // unknown conversion
        {"%", {}, ""},                        // unfinished
        {"%99999d", {1}, ""},                 // absurd width
    };
    for (const auto& c : cases)
        EXPECT_THROW(FormatArgs(c.format, c.args), EConvertError) << "format: " << c.format;
}

TEST(Round, NearestWithHalvesToEven)
{
    // Ties go to the even neighbour: 2.5 gives 2, but 3.5 gives 4. The epsilon factors follow the
    // spacing of long double, which doubles at each power of two: the neighbours of 2.5 lie two
    // epsilons away.
    const struct {
        long double value;
        int32_t expected;
    } cases[] = {
        {0.0L, 0},         {0.4L, 0},          {0.5L, 0},           {1.5L, 2},
        {2.5L, 2},         {3.5L, 4},          {-0.5L, 0},          {-1.5L, -2},
        {-2.5L, -2},       {-2.6L, -3},        {2.4999L, 2},        {2.5001L, 3},
        // The temperature search's quotients: (F - 32) * 5 / 9.
        {145.0L / 9, 16},  {250.0L / 9, 28},   {40.0L / 9, 4},      {90.0L / 9, 10},
        {95.0L / 9, 11},   {-110.0L / 9, -12}, {-5.0L / 9, -1},     {335.0L / 9, 37},
        // A half and the least bit more or less, which only the full
        // precision of long double tells apart.
        {0.5L + std::numeric_limits<long double>::epsilon(), 1},
        {2.5L - 2 * std::numeric_limits<long double>::epsilon(), 2},
        {-0.5L - std::numeric_limits<long double>::epsilon(), -1},
        {-3.5L + 4 * std::numeric_limits<long double>::epsilon(), -3},
        {0.49999L, 0},     {-0.49999L, 0},     {7.0L, 7},           {-7.0L, -7},
        // The ends of the range, halves included.
        {2147483646.5L, 2147483646}, {2147483647.4L, 2147483647},
        {-2147483648.5L, std::numeric_limits<int32_t>::min()}, {-2147483647.5L, -2147483648},
    };
    // The cast serves the message only; where long double is wider than double, a row an epsilon
    // off a half prints as that half.
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.expected) << "value: " << static_cast<double>(c.value);
}

TEST(Round, RejectsWhatHasNoIntegerResult)
{
    // NaN compares false with both bounds, so a plain "below minimum or above maximum" test would
    // let it through.
    EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), std::out_of_range);
    EXPECT_THROW(Round(3e9L), std::out_of_range);
    EXPECT_THROW(Round(-3e9L), std::out_of_range);
    // The limit applies to the rounded result: this tie's even neighbour is 2147483648, one past
    // the maximum, while 2147483647.4 still rounds down into range.
    EXPECT_THROW(Round(2147483647.5L), std::out_of_range);
    EXPECT_THROW(Round(-2147483648.6L), std::out_of_range);
    EXPECT_THROW(Round(std::numeric_limits<long double>::infinity()), std::out_of_range);
    EXPECT_THROW(Round(-std::numeric_limits<long double>::infinity()), std::out_of_range);
    EXPECT_THROW(Round(1e30L), std::out_of_range);
    EXPECT_EQ(Round(2147483647.0L), 2147483647);
    EXPECT_EQ(Round(-2147483648.0L), std::numeric_limits<int32_t>::min());
}

TEST(TStringList, AddAppendsAfterTheLastLine)
{
    TStringList list{"first"};
    list.Add("second");
    list.Add("");
    list.Add("fourth");
    // ASSERT ends the test here on a wrong count, so list[3] below is not reached with too few
    // lines.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"first", "second", "", "fourth"}));
    EXPECT_EQ(list[3], "fourth");
    EXPECT_THROW(list.Get(4), std::out_of_range);
    EXPECT_THROW(list.Get(-1), std::out_of_range);
}

} // namespace
