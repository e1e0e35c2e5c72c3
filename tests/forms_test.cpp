// The layer's arithmetic and text rules, which both back ends share.
#include <gtest/gtest.h>

#include <climits>

#include "forms/Forms.h"
#include "forms/StdCtrls.h"
#include "forms/caption_text.h"
#include "forms/layout_parser.h"
#include "forms/memo_text.h"
#include "forms/scaling.h"
#include "forms/web_address.h"

namespace {

using Lines = std::vector<std::string>;

// Underlined positions index the shown text, not the caption: in "By &me and &you" both markers
// are dropped, so m lands at 3 and y at 10. Pairs are read from the left, so "&&&a" gives a
// literal ampersand from the first two and an underline from the third, on a at index 1. A lone
// ampersand at the end has nothing to underline and simply disappears.
TEST(ShownCaptionOf, AnAmpersandUnderlinesTheNextCharacterAndIsNotShown)
{
    const struct {
        const char* caption;
        const char* text;
        std::vector<size_t> underlined;
    } cases[] = {
        {"Quillop", "Quillop", {}},
        {"&Quillop", "Quillop", {0}},
        {"By &me and &you", "By me and you", {3, 10}},
        {"Tom && Jerry", "Tom & Jerry", {}},
        {"https://a.example/?x=1&&y=2", "https://a.example/?x=1&y=2", {}},
        {"&&&a", "&a", {1}},
        {"trailing &", "trailing ", {}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        const ShownCaption shown = ShownCaptionOf(c.caption);
        // Text and positions are checked apart, because a caption can lose its markers correctly
        // and still have the underline on the wrong character.
        EXPECT_EQ(shown.text, c.text) << c.caption;
        EXPECT_EQ(shown.underlined, c.underlined) << c.caption;
    }
}

// What a back end draws: an underlined character whole, however many bytes
// it takes, and nothing empty between.
TEST(ShownCaptionOf, RunsKeepEachUnderlinedCharacterWhole)
{
    using Runs = std::vector<CaptionRun>;
    EXPECT_EQ(CaptionRuns(ShownCaptionOf("Quillop")), (Runs{{"Quillop", false}}));
    EXPECT_EQ(CaptionRuns(ShownCaptionOf("&Quillop")), (Runs{{"Q", true}, {"uillop", false}}));
    // The bytes C3 A9 are one UTF-8 character, so both must land in the underlined run; a split
    // after one byte would hand a back end two invalid pieces. The same character later in the
    // word has no marker and stays in the plain run.
    EXPECT_EQ(CaptionRuns(ShownCaptionOf("By &\xC3\xA9t\xC3\xA9 &x")),
              (Runs{{"By ", false}, {"\xC3\xA9", true}, {"t\xC3\xA9 ", false}, {"x", true}}));
    // An empty caption gives no runs at all, not one run with empty text.
    EXPECT_EQ(CaptionRuns(ShownCaptionOf("")), Runs{});
}

TEST(ParseLayout, ReadsEveryKindOfValue)
{
    // C joins three notations into one value: the doubled quote is one quote, #32 is a space, and
    // '+' carries the string on to the next line. Inside the list there is no '+', so each line is
    // an item of its own.
    const LayoutObject root = ParseLayout("object F: TF\n"
                                          "  A = -17\n"
                                          "  B = $FF0000\n"
                                          "  C = 'it''s'#32'a ' +\n"
                                          "    'test'\n"
                                          "  Font.Style = [fsBold, fsUnderline]\n"
                                          "  E = []\n"
                                          "  Lines.Strings = (\n"
                                          "    'one  '\n"
                                          "    ''\n"
                                          "    #233't'#233)\n"
                                          "  object X: TB\n"
                                          "    OnClick = XClick\n"
                                          "  end\n"
                                          "end\n");
    EXPECT_EQ(root.name, "F");
    EXPECT_EQ(root.className, "TF");
    // Only the root's own properties count; OnClick belongs to the nested object. The assertion
    // ends the test here on a wrong count, so the indexing below stays within the vector.
    ASSERT_EQ(root.properties.size(), 6u);
    EXPECT_EQ(root.properties[0].value.integer, -17);
    EXPECT_EQ(root.properties[1].value.integer, 0xFF0000);
    EXPECT_EQ(root.properties[2].value.text, "it's a test");
    EXPECT_EQ(root.properties[3].name, "Font.Style");
    EXPECT_EQ(root.properties[3].value.items, (Lines{"fsBold", "fsUnderline"}));
    // An empty set has no items to tell it from other values without items, so its kind is checked
    // as well.
    EXPECT_EQ(root.properties[4].value.kind, LayoutValue::Set);
    EXPECT_TRUE(root.properties[4].value.items.empty());
    // Trailing blanks and the empty string survive as items. #233 is a code point, stored as the
    // two UTF-8 bytes C3 A9.
    EXPECT_EQ(root.properties[5].value.items, (Lines{"one  ", "", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(root.properties[5].line, 8);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].properties[0].value.text, "XClick");
    EXPECT_EQ(root.children[0].line, 12);
}

TEST(ParseLayout, RejectsMalformedTextNamingTheLine)
{
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"", 1},
        {"object F: TF\n", 2},                          // no end
        {"object F TF\nend\n", 1},                      // no colon
        {"object F: TF\n  A = #0\nend\n", 2},           // NUL character
        {"object F: TF\n  A = #55296\nend\n", 2},       // a lone surrogate
        {"object F: TF\n  A = [a b]\nend\n", 2},        // no comma
        {"object F: TF\n  A = 'x' +\nend\n", 3},        // nothing after '+'
        {"object F: TF\n  A = 12ab\nend\n", 2},
        {"object F: TF\n  A = 1 2\nend\n", 2},
        {"object F: TF\n  = 1\nend\n", 2},
        {"object F: TF\nend\nobject G: TG\nend\n", 3}, // two roots
    };
    for (const auto& c : cases) {
        try {
            ParseLayout(c.text);
            // A nonfatal failure, so a row that wrongly parses does not keep the rows after it
            // from running.
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const ELayoutError& error) {
            EXPECT_EQ(error.Line(), c.line) << c.text << " -> " << error.what();
        }
    }
}

TEST(ParseLayout, RefusesNestingDeeperThanAnyForm)
{
    // With no end between them, each object line opens inside the one before, which takes the
    // nesting to a depth of 1000. The parser must answer that with its own error type.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "object A: TA\n";
    EXPECT_THROW(ParseLayout(deep), ELayoutError);
}

TEST(Scaling, ValuesRoundHalvesAwayFromZero)
{
    // -17 * 96 / 120 is -13.6 and gives -14, while at 144 it is -20.4 and gives -20. The exact
    // halves go outwards on both sides of zero: 1.5 to 2 and -1.5 to -2. In the last row the
    // product is 6000000000, beyond int, though the quotient fits, so the product needs a wider
    // type.
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {-17, 96, 120, -14}, {-17, 144, 120, -20}, {-17, 192, 120, -27}, {3, 1, 2, 2},
        {-3, 1, 2, -2},      {5, 1, 2, 3},         {136, 16, 19, 115},   {2000000000, 3, 4, 1500000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleValue(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    // The true result, 3000000000, is above INT_MAX. A zero denominator is a different kind of
    // error from a result that does not fit, hence the two exception types.
    EXPECT_THROW(ScaleValue(2000000000, 3, 2), std::overflow_error);
    EXPECT_THROW(ScaleValue(1, 1, 0), std::invalid_argument);
}

// The ends of the int range: a result that fits is exact, one that does not
// is an overflow_error, never a wrapped value.
TEST(Scaling, ValuesAtTheEndsOfTheIntRange)
{
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    // Only the final result has to fit. INT_MIN * INT_MIN is 2^62 before it is divided back to
    // INT_MIN, and INT_MAX / 2 is 1073741823.5, which rounds up to INT_MAX / 2 + 1.
    const struct {
        int number, numerator, denominator, expected;
    } fits[] = {
        {kMax, kMax, kMax, kMax}, {kMin, kMin, kMin, kMin}, {kMin, 1, 1, kMin}, {kMax, -1, 1, -kMax},
        {kMin, kMax, kMax, kMin}, {kMax, kMin, kMin, kMax}, {kMin, 1, 2, kMin / 2}, {kMax, 1, 2, kMax / 2 + 1},
    };
    for (const auto& c : fits)
        EXPECT_EQ(ScaleValue(c.number, c.numerator, c.denominator), c.expected)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    // INT_MIN times or over -1 is 2147483648, one more than INT_MAX. The last row misses just as
    // narrowly: 2^62 / INT_MAX is about 2147483649.
    const struct {
        int number, numerator, denominator;
    } overflows[] = {
        {kMin, kMin, 1}, {kMin, -1, 1}, {kMin, 1, -1}, {kMax, kMax, 1}, {kMax, kMax, -1}, {kMin, kMin, -1},
        {kMin, kMin, kMax},
    };
    for (const auto& c : overflows)
        EXPECT_THROW(ScaleValue(c.number, c.numerator, c.denominator), std::overflow_error)
            << c.number << "*" << c.numerator << "/" << c.denominator;
    // Here the far edge overflows, as twice INT_MAX. In the next check it is the left edge:
    // INT_MIN negated does not fit, although the right edge, -1, becomes 1 without trouble.
    EXPECT_THROW(ScaleRect({0, 0, kMax, 0}, 2, 1), std::overflow_error);
    EXPECT_THROW(ScaleRect({kMin, 0, kMax, 0}, 1, -1), std::overflow_error);
}

// Bounds set from code keep every edge where a window system can put it:
// left and top clamped into the 16-bit range, then width and height into
// what keeps the far edges there, never negative.
TEST(Bounds, ValuesOutOfRangeAreClampedByOneRule)
{
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    // The width limit depends on the clamped left. From -32768 there is room for 32767 + 32768 =
    // 65535, so 65536 loses one; from 32767 there is no room and the width becomes 0; from 32766 a
    // width of 1 still fits exactly.
    const struct {
        TRect set, expected;
    } cases[] = {
        {{24, 136, 75, 25}, {24, 136, 75, 25}},
        {{kMax - 5, 0, 10, 1}, {32767, 0, 0, 1}},
        {{0, kMax - 5, 1, 10}, {0, 32767, 1, 0}},
        {{kMin, kMin, kMax, kMax}, {-32768, -32768, 65535, 65535}},
        {{kMin, kMin, kMin, kMin}, {-32768, -32768, 0, 0}},
        {{-32768, -32768, 65535, 65535}, {-32768, -32768, 65535, 65535}},
        {{-32768, 0, 65536, 1}, {-32768, 0, 65535, 1}},
        {{32767, 32767, 1, 1}, {32767, 32767, 0, 0}},
        {{32766, 0, 1, 0}, {32766, 0, 1, 0}},
        {{10, 10, -5, -1}, {10, 10, 0, 0}},
    };
    for (const auto& c : cases) {
        // A new button for each row, so no bounds carry over from the row before.
        TButton button(nullptr);
        button.SetBounds(c.set.Left, c.set.Top, c.set.Width, c.set.Height);
        const TRect& got = button.BoundsRect();
        EXPECT_EQ(got, c.expected) << c.set.Left << "," << c.set.Top << " " << c.set.Width << "x" << c.set.Height
                                   << " -> " << got.Left << "," << got.Top << " " << got.Width << "x" << got.Height;
        // Checked apart from the expected values, so that a mistaken row in the table cannot let a
        // far edge past the 16-bit limit.
        EXPECT_LE(got.Right(), 32767);
        EXPECT_LE(got.Bottom(), 32767);
    }
    // A rectangle made anywhere has far edges that saturate, not wrap.
    EXPECT_EQ((TRect{kMax - 5, 0, 10, 1}.Right()), kMax);
    // The true bottom would be INT_MIN + 5 - 10, five below the lowest int, and it stops at
    // INT_MIN.
    EXPECT_EQ((TRect{0, kMin + 5, 1, -10}.Bottom()), kMin);
}

// Memo1's stored rectangle (120, 136, 689 x 121) and Button1's (24, 136,
// 75 x 25) at the text heights Arial has at 96, 144 and 192 pixels per inch.
TEST(Scaling, RectanglesScaleThroughTheirEdges)
{
    // Each edge is scaled by textHeight / 19 and the size is the difference. For the first row
    // left is 120 * 16 / 19 = 101.05, so 101, and right is 809 * 16 / 19 = 681.26, so 681, which
    // leaves a width of 580.
    const struct {
        TRect stored;
        int textHeight;
        TRect expected;
    } cases[] = {
        {{120, 136, 689, 121}, 16, {101, 115, 580, 101}},
        {{24, 136, 75, 25}, 16, {20, 115, 63, 21}},
        {{120, 136, 689, 121}, 19, {120, 136, 689, 121}},
        {{120, 136, 689, 121}, 22, {139, 157, 798, 141}},
        {{24, 136, 75, 25}, 22, {28, 157, 87, 29}},
        {{120, 136, 689, 121}, 30, {189, 215, 1088, 191}},
        {{0, 526, 874, 23}, 30, {0, 831, 1380, 36}},
        // Where scaling the width and height directly gives another size
        // (3 and 3 at 16, 3 and 3 at 22, 2 and 2 at 30): the far edges
        // decide, so neighbours stay flush.
        {{1, 1, 3, 3}, 16, {1, 1, 2, 2}},
        {{1, 1, 3, 3}, 22, {1, 1, 4, 4}},
        {{1, 1, 1, 1}, 30, {2, 2, 1, 1}},
    };
    for (const auto& c : cases) {
        // 19 is the text height the rectangles were stored at, so the rows with text height 19
        // must come back unchanged.
        const TRect r = ScaleRect(c.stored, c.textHeight, 19);
        EXPECT_EQ(r, c.expected) << "text height " << c.textHeight << ": got " << r.Left << "," << r.Top << " "
                                 << r.Width << "x" << r.Height;
    }
}

TEST(MemoText, LinesAndAppending)
{
    // A newline ends a line and does not open another: "a\nb\n" and "a\nb" both hold two lines,
    // and "\n" holds one empty line. Empty text has no lines, not one empty line.
    EXPECT_EQ(SplitLines(""), Lines{});
    EXPECT_EQ(SplitLines("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitLines("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(SplitLines("a\n\n"), (Lines{"a", ""}));
    EXPECT_EQ(SplitLines("\n"), (Lines{""}));
    // Joining ends every line with a newline, the last included, so a trailing empty line survives
    // being split again.
    EXPECT_EQ(JoinLines({"a", ""}), "a\n\n");
    // The appended line always brings its own newline. With false another goes in front, so that
    // "a" followed by "\nx\n" splits into a and x and not into ax.
    EXPECT_EQ(LineToAppend(true, "x"), "x\n");
    EXPECT_EQ(LineToAppend(false, "x"), "\nx\n");
}

TEST(StartState, OnlyMaximisedAndMinimisedNoActivateAreHonoured)
{
    // Of the values tried, 3 and 7 alone change the start state. The neighbours 2 and 6, and the
    // out-of-the-way -1, 0 and 10, all fall back to Normal.
    const struct {
        int showCommand;
        TStartState expected;
    } cases[] = {
        {-1, TStartState::Normal}, {0, TStartState::Normal}, {1, TStartState::Normal},
        {2, TStartState::Normal},  {3, TStartState::Maximized}, {6, TStartState::Normal},
        {7, TStartState::ApplicationMinimized}, {10, TStartState::Normal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartStateFor(c.showCommand), c.expected) << c.showCommand;
}

TEST(WebAddress, OnlyPlainHttpAndHttpsAddresses)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"https://quillop.example/", true},
        {"http://quillop.example/a?b=c#d", true},
        {"HTTPS://quillop.example", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https:///path", false},
        {"https://a.example/ b", false},
        {"https://a.example/\nx", false},
        {"https://a.example/'$(id)'", false},
        // Each character a URL opener's shell or command line could read
        // as its own, alone in an otherwise good address.
        {"https://a.example/\"x", false},
        {"https://a.example/'x", false},
        {"https://a.example/\\x", false},
        {"https://a.example/<x", false},
        {"https://a.example/>x", false},
        {"https://a.example/`x", false},
        {"https://a.example/\x7Fx", false},
        {"https://a.example/\tx", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.text), c.accepted) << c.text;
}

// The strip's left button, as every back end reports it: it clicks as a
// push button does, released over it after a press on it; a double-click
// clicks once; a press the window system took away clicks never.
TEST(StripGesture, ClicksOnlyForAPressReleasedOverIt)
{
    // MouseDown takes whether the press is the second of a double-click, MouseUp whether the
    // pointer is over the strip when released.
    enum Event { Down, SecondDown, UpOver, UpOff, Cancel };
    // SecondDown starts no click of its own, so a double-click counts 1 and a triple click 2. A
    // release off the strip ends the press, so a later release over it finds nothing to complete.
    const struct {
        const char* name;
        std::vector<Event> events;
        int clicks;
    } cases[] = {
        {"click", {Down, UpOver}, 1},
        {"dragged off", {Down, UpOff}, 0},
        {"released without a press", {UpOver}, 0},
        {"a press taken away", {Down, Cancel, UpOver}, 0},
        {"double-click", {Down, UpOver, SecondDown, UpOver}, 1},
        {"two clicks", {Down, UpOver, Down, UpOver}, 2},
        {"triple click", {Down, UpOver, SecondDown, UpOver, Down, UpOver}, 2},
        {"dragged off, then back", {Down, UpOff, UpOver}, 0},
    };
    for (const auto& c : cases) {
        TStaticText strip(nullptr);
        int clicks = 0;
        strip.OnClick = [&](TObject*) { ++clicks; };
        for (const Event e : c.events) {
            switch (e) {
            case Down: strip.MouseDown(false); break;
            case SecondDown: strip.MouseDown(true); break;
            case UpOver: strip.MouseUp(true); break;
            case UpOff: strip.MouseUp(false); break;
            case Cancel: strip.MouseCancelled(); break;
            }
        }
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // Whatever the sequence, no press may be left behind, or the next stray release over the
        // strip would click.
        EXPECT_FALSE(strip.MousePressed()) << c.name;
    }
}

TEST(Colors, PlainColoursAreBlueGreenRed)
{
    // 14548991 is 0xDDFFFF. Red is the lowest byte, 0xFF, then green, 0xFF, and blue the highest,
    // 0xDD or 221.
    EXPECT_EQ(ColorToRgb(14548991), (TRgb{255, 255, 221}));
    EXPECT_EQ(ColorToRgb(clBlue), (TRgb{0, 0, 255}));
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(14548991));
}

} // namespace
