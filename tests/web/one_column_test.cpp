// The page's narrow form: the layout's controls in one column.
#include <gtest/gtest.h>

#include "forms/web/one_column.h"

namespace {

std::string Text(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) + "x" +
           std::to_string(r.Height);
}

// The window's layout at 96 pixels per inch, in tab order: Button1, Memo1,
// Memo2, Button2, Memo3.
const std::vector<ColumnItem> kLayout = {
    {{20, 115, 63, 21}, false}, {{101, 115, 580, 101}, true}, {{101, 243, 580, 155}, true},
    {{20, 243, 63, 21}, false}, {{101, 34, 580, 61}, true},
};

struct ColumnCase {
    int width, height;
    std::vector<std::string> places; // each item's, in the items' order
};

void ExpectColumns(const std::vector<ColumnItem>& items, const std::vector<ColumnCase>& cases)
{
    for (const ColumnCase& c : cases) {
        const std::vector<TRect> places = StackInOneColumn(items, c.width, c.height);
        ASSERT_EQ(places.size(), items.size());
        for (size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(Text(places[i]), c.places[i]) << "item " << i << " in " << c.width << "x" << c.height;
    }
}

} // namespace

TEST(OneColumn, TheLayoutInItsVisualOrderAtAPhonesWidth)
{
    ExpectColumns(kLayout, {
        // Memo3, then Button1 above Memo1, then Button2 above Memo2.
        {320, 0, {"8,77 63x24", "8,109 304x101", "8,250 304x155", "8,218 63x24", "8,8 304x61"}},
        {390, 0, {"8,77 63x24", "8,109 374x101", "8,250 374x155", "8,218 63x24", "8,8 374x61"}},
        // Narrower than a button: nothing wider than the column, nothing
        // smaller than a target.
        {40, 0, {"8,77 24x24", "8,109 24x101", "8,250 24x155", "8,218 24x24", "8,8 24x61"}},
    });
}

TEST(OneColumn, SmallControlsGrowToATarget)
{
    ExpectColumns({{{0, 0, 10, 12}, false}, {{0, 50, 100, 5}, true}}, {{200, 0, {"8,8 24x24", "8,40 184x24"}}});
}

// Upright on a phone the column is shorter than the screen: its memos take
// what is left in proportion to their heights, the first ones a pixel more
// where it does not divide; the buttons keep their height and move down.
TEST(OneColumn, WhatIsLeftOfTheHeightGoesToTheMemos)
{
    ExpectColumns(kLayout, {
        // The column's own height, 413: nothing is left.
        {390, 413, {"8,77 63x24", "8,109 374x101", "8,250 374x155", "8,218 63x24", "8,8 374x61"}},
        // 100 pixels over, by 61 : 101 : 155: 19, 31 and 48, the two left
        // over to Memo3 and Memo1.
        {390, 513, {"8,97 63x24", "8,129 374x133", "8,302 374x203", "8,270 63x24", "8,8 374x81"}},
    });
    // A column with no memo keeps its heights.
    ExpectColumns({{{0, 0, 50, 30}, false}}, {{200, 500, {"8,8 50x30"}}});
}
