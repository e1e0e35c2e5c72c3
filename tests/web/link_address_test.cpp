// Where the page's link for a label goes: the address its caption shows.
#include <gtest/gtest.h>

#include "forms/web/link_address.h"

TEST(LinkAddress, TheWebAddressTheCaptionShows)
{
    // With two addresses in a caption the last one is expected, and the full stop ending a
    // sentence is left out of the address.
    const struct {
        const char* caption;
        const char* address;
    } cases[] = {
        {"Quillop, by the Quillop team: https://quillop.example/", "https://quillop.example/"},
        {"http://a.example/x?y=1&z=2 is ours", "http://a.example/x?y=1&z=2"},
        {"See https://quillop.example/puzzles.", "https://quillop.example/puzzles"},
        {"(https://quillop.example/), or https://b.example/", "https://b.example/"},
        {"ftp://quillop.example/ is no web address", ""},
        {"https:// alone", ""},
        {"no address at all", ""},
        {"", ""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing caption.
    for (const auto& c : cases)
        EXPECT_EQ(LinkAddressIn(c.caption), c.address) << "caption: " << c.caption;
}
