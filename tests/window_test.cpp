// The main window as a person uses it: real controls, real clicks and keys,
// the texts the controls show.
#include <gtest/gtest.h>

#include <stdexcept>

#include "forms/ShellAPI.h"
#include "forms/backend.h"
#include "forms/memo_text.h"
#include "puzzles/CoefficientPairs.h"
#include "tests/support/main_window_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kIntroduction = {
    "Here are two little problems each requiring only 10 to 15 lines of code to solve.  Each ",
    "problem asks for the only two solutions to the given question.",
};
const Lines kFirstPuzzle = {
    "There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose ",
    "reversed digits give the rounded equivalent Centigrade value. What are they?",
    "",
};
const Lines kSecondPuzzle = {
    "What two pairs of positive integers,  K and M, satisfy the equation 13K + 41M = 1000?     ",
    "",
    "(This is from my Mensa Puzzle-A-Day calendar.  It had a note indicating that one ",
    "solution was 13*58+41*6 and that there was a clever way  to determine the other",
    "solution.  Unfortunaltely my cat ate the page before I got around to turning it over ",
    "to see the \"clever\" method.  Anyone have a clue?)",
};
const Lines kTemperatures = {"F:61  C:16", "F:82  C:28"};
const Lines kPairs = {"221+779=1000 (13*17 + 41*19 = 1000)", "754+246=1000 (13*58 + 41*6 = 1000)"};

Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Text(const Lines& lines) { return JoinLines(lines); }

class MainWindow : public MainWindowFixture {
protected:
    // Memo1, Memo2 and Memo3 as they stand.
    std::vector<std::string> MemoTexts() const
    {
        return {form->Memo1->Text(), form->Memo2->Text(), form->Memo3->Text()};
    }
};

TEST_F(MainWindow, StartsWithItsStoredTexts)
{
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(driver::WindowTitle(*form), "Quillop - \"Quillop\"");
    EXPECT_EQ(form->Memo3->Text(), Text(kIntroduction));
    EXPECT_EQ(form->Memo1->Text(), Text(kFirstPuzzle));
    EXPECT_EQ(form->Memo2->Text(), Text(kSecondPuzzle));
    EXPECT_EQ(form->Button1->Caption(), "Button1");
    EXPECT_EQ(form->Button2->Caption(), "Button2");
    EXPECT_NE(form->StaticText1->Caption().find(kMakerUrl), std::string::npos) << form->StaticText1->Caption();
}

TEST_F(MainWindow, TabOrdersAreTheStoredOnes)
{
    const std::vector<TControl*> stored = {form->Button1, form->Memo1, form->Memo2,
                                           form->Button2, form->Memo3, form->StaticText1};
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i]->TabOrder(), static_cast<int>(i)) << stored[i]->Name;
}

// Text heights as GDI measures them, ascent and descent each rounded to
// whole pixels before they are added: at 12 pixels Arial's 10.9 and 2.5
// make 14, where the rounded sum would be 13.
TEST_F(MainWindow, TextHeightsAreTheAscentAndDescentEachRounded)
{
    const struct {
        int fontHeight, textHeight;
    } cases[] = {{-12, 14}, {-14, 16}, {-17, 19}, {-20, 22}, {-27, 30}};
    for (const auto& c : cases) {
        TFont font = form->Font();
        font.Height = c.fontHeight;
        EXPECT_EQ(backend::MeasureTextHeight(font), c.textHeight) << "Arial at " << -c.fontHeight << " pixels";
    }
}

TEST_F(MainWindow, StripIsABlueBoldUnderlinedCentredLink)
{
    const TStaticText& strip = *form->StaticText1;
    EXPECT_EQ(strip.Font().Color, clBlue);
    EXPECT_EQ(strip.Font().Style, unsigned{fsBold | fsUnderline});
    EXPECT_EQ(strip.Font().Name, "Arial");
    EXPECT_EQ(strip.Alignment(), taCenter);
    EXPECT_EQ(strip.Cursor(), crHandPoint);
    EXPECT_EQ(strip.Align(), alBottom);
    EXPECT_FALSE(strip.TabStop());
    EXPECT_EQ(form->Memo3->Color(), 14548991);
    EXPECT_EQ(form->Memo1->ScrollBars(), ssVertical);
    EXPECT_EQ(form->Memo2->ScrollBars(), ssNone);
    for (TControl* control : {static_cast<TControl*>(form->Button1), static_cast<TControl*>(form->Memo1),
                              static_cast<TControl*>(form->Memo2), static_cast<TControl*>(form->Memo3)})
        EXPECT_EQ(control->Font(), form->Font()) << control->Name << " should use the window font";
}

} // namespace

namespace driver {
void PrintTo(Key key, std::ostream* os) { *os << static_cast<int>(key); }
} // namespace driver

namespace {

// Focus starts on Button1, so either key that presses a button runs the
// first search at once; the answers follow the question's blank line.
class StartKey : public MainWindow, public testing::WithParamInterface<driver::Key> {};

TEST_P(StartKey, RunsTheFirstSearchIntoMemo1Only)
{
    ASSERT_EQ(driver::Focused(*form), form->Button1);
    driver::PressKey(*form, GetParam());
    EXPECT_EQ(MemoTexts(), (std::vector<std::string>{Text(kFirstPuzzle + kTemperatures), Text(kSecondPuzzle),
                                                      Text(kIntroduction)}));
}

INSTANTIATE_TEST_SUITE_P(ReturnAndSpace, StartKey, testing::Values(driver::Key::Return, driver::Key::Space),
                         [](const auto& info) { return info.param == driver::Key::Return ? "Return" : "Space"; });

TEST_F(MainWindow, Button2AppendsRightAfterTheLastLineOfMemo2Only)
{
    driver::Click(*form->Button2);
    EXPECT_EQ(MemoTexts(), (std::vector<std::string>{Text(kFirstPuzzle), Text(kSecondPuzzle + kPairs),
                                                      Text(kIntroduction)}));
    EXPECT_EQ(form->Memo2->Lines.Count(), 8);
    EXPECT_EQ(form->Memo2->Lines[6], kPairs[0]);
}

TEST_F(MainWindow, EveryClickAddsItsAnswersAgain)
{
    for (int i = 0; i < 2; ++i) {
        driver::Click(*form->Button1);
        driver::Click(*form->Button2);
    }
    EXPECT_EQ(form->Memo1->Text(), Text(kFirstPuzzle + kTemperatures + kTemperatures));
    EXPECT_EQ(form->Memo2->Text(), Text(kSecondPuzzle + kPairs + kPairs));
    EXPECT_EQ(form->Memo3->Text(), Text(kIntroduction));
}

// An error in a handler is reported, and the window goes on answering.
TEST_F(MainWindow, AnExceptionFromAHandlerIsReportedAndTheWindowGoesOn)
{
    std::vector<std::string> reported;
    Application->OnException = [&](TObject* sender, const std::exception& error) {
        reported.push_back(error.what());
        (void)sender;
    };
    struct Restore {
        ~Restore() { Application->OnException = nullptr; }
    } restore;
    form->Button1->OnClick = [](TObject*) { throw std::runtime_error("the search failed"); };
    driver::Click(*form->Button1);
    driver::Click(*form->Button2);
    EXPECT_EQ(reported, std::vector<std::string>{"the search failed"});
    EXPECT_EQ(form->Memo1->Text(), Text(kFirstPuzzle));
    EXPECT_EQ(form->Memo2->Text(), Text(kSecondPuzzle + kPairs));
}

// Going away with the focus in a memo and an answer just appended: nothing
// that is freed is reached while the windows go (the sanitizer build sees it).
TEST_F(MainWindow, DeletingTheShownFormWithTheFocusInAMemoIsSafe)
{
    driver::PressKey(*form, driver::Key::Tab);
    driver::PressKey(*form, driver::Key::Tab);
    ASSERT_EQ(driver::Focused(*form), form->Memo2);
    SearchCoefficientPairs(form->Memo2->Lines);
    delete form;
    form = nullptr;
    driver::Flush();
    EXPECT_TRUE(Application->Components().empty());
}

// Nothing caps a memo: thousands of clicks keep every answer, in order.
TEST_F(MainWindow, TenThousandClicksKeepEveryAnswerInOrder)
{
    constexpr int kClicks = 10000;
    for (int i = 0; i < kClicks; ++i) {
        form->Button1->Click();
        form->Button2->Click();
    }
    driver::Flush();
    Lines first = kFirstPuzzle, second = kSecondPuzzle;
    for (int i = 0; i < kClicks; ++i) {
        first.insert(first.end(), kTemperatures.begin(), kTemperatures.end());
        second.insert(second.end(), kPairs.begin(), kPairs.end());
    }
    const Lines memo1 = SplitLines(form->Memo1->Text());
    const Lines memo2 = SplitLines(form->Memo2->Text());
    ASSERT_EQ(memo1.size(), first.size());
    ASSERT_EQ(memo2.size(), second.size());
    EXPECT_TRUE(memo1 == first) << "Memo1 lost or reordered answers";
    EXPECT_TRUE(memo2 == second) << "Memo2 lost or reordered answers";
}

TEST_F(MainWindow, CaretEndsAfterTheAnswers)
{
    driver::Click(*form->Memo1); // the caret lands inside the question
    driver::Click(*form->Button1);
    EXPECT_EQ(form->Memo1->SelStart(), Utf16Units(form->Memo1->Text()));
    EXPECT_EQ(form->Memo1->SelLength(), 0);
}

// Offsets count UTF-16 code units on every back end: a character outside
// the Basic Multilingual Plane two, one of the plane one, whatever its
// UTF-8 bytes.
TEST_F(MainWindow, MemoOffsetsCountUtf16Units)
{
    const std::string typed = "\xF0\x9F\x98\x80" "a" "\xC3\xA9"; // U+1F600, "a", U+00E9
    driver::Click(*form->Memo1);
    driver::PressKey(*form, driver::Key::CtrlEnd);
    driver::Paste(*form, typed);
    ASSERT_EQ(form->Memo1->Text(), Text(kFirstPuzzle) + typed);
    const int questionUnits = static_cast<int>(Text(kFirstPuzzle).size()); // ASCII
    EXPECT_EQ(form->Memo1->SelStart(), questionUnits + 4);
    driver::PressKey(*form, driver::Key::SelectAll);
    EXPECT_EQ(form->Memo1->SelStart(), 0);
    EXPECT_EQ(form->Memo1->SelLength(), questionUnits + 4);
    driver::Click(*form->Button1);
    EXPECT_EQ(form->Memo1->SelStart(), questionUnits + 4 + static_cast<int>(Text(Lines{""} + kTemperatures).size()));
}

// An append drops the selection the user had, never its text: the caret
// ends after the answers with nothing selected.
TEST_F(MainWindow, AnAppendDropsTheSelectionAndKeepsItsText)
{
    driver::Click(*form->Memo2);
    driver::PressKey(*form, driver::Key::SelectAll);
    ASSERT_EQ(form->Memo2->SelLength(), Utf16Units(Text(kSecondPuzzle)));
    SearchCoefficientPairs(form->Memo2->Lines); // as a handler does, the focus staying in the memo
    driver::Flush();
    EXPECT_EQ(form->Memo2->Text(), Text(kSecondPuzzle + kPairs));
    EXPECT_EQ(form->Memo2->SelLength(), 0);
    EXPECT_EQ(form->Memo2->SelStart(), Utf16Units(Text(kSecondPuzzle + kPairs)));
}

// The memo's lines follow what the user types, though they were read before.
TEST_F(MainWindow, LinesFollowTheUsersTyping)
{
    ASSERT_EQ(form->Memo1->Lines.Count(), 3);
    driver::Click(*form->Memo1);
    driver::PressKey(*form, driver::Key::CtrlEnd);
    driver::Type(*form, "my guess\nanother");
    EXPECT_EQ(form->Memo1->Lines.Count(), 5);
    EXPECT_EQ(form->Memo1->Lines[3], "my guess");
    EXPECT_EQ(form->Memo1->Lines[4], "another");
    driver::Click(*form->Button1);
    EXPECT_EQ(form->Memo1->Lines.Count(), 7);
    EXPECT_EQ(form->Memo1->Lines[6], kTemperatures[1]);
}

// A font given to the form after it is made reaches every control that
// takes its parent's font, in the control's own window; the strip keeps its own.
TEST_F(MainWindow, AFontChangeOfTheFormReachesItsControls)
{
    const int stripHeight = driver::NativeFontHeight(*form->StaticText1);
    TFont font = form->Font();
    font.Height = -30;
    form->SetFont(font);
    driver::Flush();
    for (TControl* control : {static_cast<TControl*>(form->Button1), static_cast<TControl*>(form->Memo1),
                              static_cast<TControl*>(form->Memo2), static_cast<TControl*>(form->Button2),
                              static_cast<TControl*>(form->Memo3)}) {
        EXPECT_EQ(control->Font().Height, -30) << control->Name;
        EXPECT_EQ(driver::NativeFontHeight(*control), -30) << control->Name << "'s window";
    }
    EXPECT_EQ(driver::NativeFontHeight(*form->StaticText1), stripHeight);
}

// The windows draw in the fonts the layout gives, scaled to the screen.
TEST_F(MainWindow, EachWindowDrawsInItsControlsFont)
{
    for (TControl* control : form->Controls())
        EXPECT_EQ(driver::NativeFontHeight(*control), control->Font().Height) << control->Name;
}

// A size given to the form after it is made reaches its window: the client
// area changes by as much as the outer size (the frame stays), and the
// strip docks to it. Both sizes fit any screen the tests run on.
TEST_F(MainWindow, BoundsSetAfterCreationResizeTheWindow)
{
    const TRect outer = form->BoundsRect();
    form->SetBounds(outer.Left, outer.Top, 600, 400);
    driver::Flush();
    const int width = form->ClientWidth(), height = form->ClientHeight();
    EXPECT_LE(width, 600);
    EXPECT_LE(height, 400);
    form->SetBounds(outer.Left, outer.Top, 650, 430);
    driver::Flush();
    EXPECT_EQ(form->ClientWidth(), width + 50);
    EXPECT_EQ(form->ClientHeight(), height + 30);
    const int strip = form->StaticText1->BoundsRect().Height;
    EXPECT_EQ(driver::NativeBounds(*form->StaticText1), (TRect{0, height + 30 - strip, width + 50, strip}));
}

// Every back end refuses a shell request for anything but opening a web
// address: nothing is started, and the result says it failed.
TEST_F(MainWindow, TheShellOpensNothingButWebAddresses)
{
    const struct {
        const char* operation;
        const char* file;
        const char* parameters;
    } refused[] = {
        {"open", "file:///etc/passwd", nullptr},
        {"open", "notepad.exe", nullptr},
        {"open", "C:\\Windows\\win.ini", nullptr},
        {"open", "--help", nullptr},
        {"open", "https://a.example/ x", nullptr},
        {"open", "javascript:alert(1)", nullptr},
        {"edit", kMakerUrl, nullptr},
        {"print", kMakerUrl, nullptr},
        {"open", kMakerUrl, "--new-window"},
        {"open", nullptr, nullptr},
    };
    for (const auto& r : refused)
        EXPECT_LE(reinterpret_cast<intptr_t>(
                      ShellExecuteA(form->Handle(), r.operation, r.file, r.parameters, nullptr, SW_SHOWNORMAL)),
                  32)
            << r.operation << " " << (r.file ? r.file : "(null)");
}

// What the user types stays; the answers go after the last line, each on a
// line of its own, whether or not the typed text ends with a line break.
struct TypedCase {
    const char* name;
    std::string typed;
    Lines before; // the memo's lines between the question and the answers
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedText : public MainWindow, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedText, StaysAndTheAnswersFollowOnTheirOwnLines)
{
    driver::Click(*form->Memo1);
    driver::PressKey(*form, driver::Key::CtrlEnd);
    driver::Type(*form, GetParam().typed);
    ASSERT_EQ(form->Memo1->Text(), Text(kFirstPuzzle) + GetParam().typed);
    driver::Click(*form->Button1);
    EXPECT_EQ(form->Memo1->Text(), Text(kFirstPuzzle + GetParam().before + kTemperatures));
}

INSTANTIATE_TEST_SUITE_P(Typing, TypedText,
                         testing::Values(TypedCase{"NoFinalBreak", "my guess", {"my guess"}},
                                         TypedCase{"FinalBreak", "my guess\n", {"my guess"}},
                                         TypedCase{"TwoLinesNoBreak", "a\nb", {"a", "b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A megabyte pasted into each memo, a few words typed after it, then both
// buttons: every character stays where it was put, and the answers follow.
TEST_F(MainWindow, AMegabytePastedIntoEachMemoIsKept)
{
    std::string pasted;
    for (int i = 0; pasted.size() < 1024 * 1024; ++i)
        pasted += "line " + std::to_string(i) + " of pasted text, with  two spaces and a trailing one \n";
    const std::string typed = "typed last";
    for (TMemo* memo : {form->Memo1, form->Memo2, form->Memo3}) {
        driver::Click(*memo);
        driver::PressKey(*form, driver::Key::CtrlEnd);
        driver::Paste(*form, pasted);
        driver::Type(*form, typed);
    }
    driver::Click(*form->Button1);
    driver::Click(*form->Button2);
    EXPECT_TRUE(form->Memo1->Text() == Text(kFirstPuzzle) + pasted + typed + "\n" + Text(kTemperatures))
        << "Memo1 holds " << form->Memo1->Text().size() << " bytes";
    EXPECT_TRUE(form->Memo2->Text() == Text(kSecondPuzzle) + pasted + typed + "\n" + Text(kPairs))
        << "Memo2 holds " << form->Memo2->Text().size() << " bytes";
    EXPECT_TRUE(form->Memo3->Text() == Text(kIntroduction) + pasted + typed)
        << "Memo3 holds " << form->Memo3->Text().size() << " bytes";
}

TEST_F(MainWindow, TabVisitsButtonsAndMemosInTabOrderButNeverTheStrip)
{
    const std::vector<TControl*> forward = {form->Memo1, form->Memo2, form->Button2, form->Memo3, form->Button1};
    for (TControl* expected : forward) {
        driver::PressKey(*form, driver::Key::Tab);
        EXPECT_EQ(driver::Focused(*form), expected) << "expected " << expected->Name;
    }
    driver::PressKey(*form, driver::Key::BackTab);
    EXPECT_EQ(driver::Focused(*form), form->Memo3);
    // Tab leaves a memo rather than typing into it.
    EXPECT_EQ(MemoTexts(), (std::vector<std::string>{Text(kFirstPuzzle), Text(kSecondPuzzle), Text(kIntroduction)}));
}

// Escape is not a way out: it changes nothing, wherever the focus is, and
// the window stays open.
TEST_F(MainWindow, EscapeChangesNothingAnywhere)
{
    const std::vector<std::string> before = MemoTexts();
    const auto order = form->TabOrderList();
    for (TControl* control : order) {
        // One round of Tab reaches every control that takes the focus.
        for (size_t presses = 0; presses <= order.size() && driver::Focused(*form) != control; ++presses)
            driver::PressKey(*form, driver::Key::Tab);
        ASSERT_EQ(driver::Focused(*form), control) << "a round of Tab never reached " << control->Name;
        driver::PressKey(*form, driver::Key::Escape);
        EXPECT_TRUE(form->Visible()) << "after Escape on " << control->Name;
        EXPECT_EQ(driver::Focused(*form), control);
    }
    EXPECT_EQ(MemoTexts(), before);
}

// A control that goes while the window lives leaves the form's lists
// first: laying out and tabbing afterwards reach only the live ones (the
// sanitizer build sees a stale one).
TEST_F(MainWindow, AControlDeletedWhileFocusedLeavesTheFormWorking)
{
    driver::PressKey(*form, driver::Key::Tab);
    driver::PressKey(*form, driver::Key::Tab);
    ASSERT_EQ(driver::Focused(*form), form->Memo2);
    delete form->Memo2;
    form->Memo2 = nullptr;
    driver::ResizeClient(*form, 700, 400);
    for (int i = 0; i < 5 && driver::Focused(*form) != form->Button1; ++i)
        driver::PressKey(*form, driver::Key::Tab);
    ASSERT_EQ(driver::Focused(*form), form->Button1);
    for (TControl* expected : std::vector<TControl*>{form->Memo1, form->Button2, form->Memo3, form->Button1}) {
        driver::PressKey(*form, driver::Key::Tab);
        EXPECT_EQ(driver::Focused(*form), expected) << "expected " << expected->Name;
    }
    EXPECT_EQ(form->Controls().size(), 5u);
}

// Where the window opens: centred on the work area at its stored outer
// size of 892 by 594, frame included; on a work area smaller than that, as
// large as the work area, its title bar on it.
struct PlacementCase {
    const char* name;
    TRect workArea;
    TForm::TFrameSize frame;
    TRect client; // where the client area goes
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class Placement : public MainWindowFixture, public testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, CentresTheWindowWithItsTitleBarOnTheWorkArea)
{
    const PlacementCase& c = GetParam();
    const TRect client = form->PlacementIn(c.workArea, c.frame);
    EXPECT_EQ(client, c.client) << "client area at " << client.Left << "," << client.Top << " sized " << client.Width
                                << "x" << client.Height;
}

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, Placement,
    testing::Values(PlacementCase{"LargeScreen", {0, 0, 1280, 998}, {5, 24, 5, 5}, {199, 226, 882, 565}},
                    PlacementCase{"NoFrameYet", {0, 0, 1280, 1024}, {}, {194, 215, 892, 594}},
                    PlacementCase{"TaskBarOnTop", {0, 30, 1280, 994}, {4, 23, 4, 4}, {198, 253, 884, 567}},
                    PlacementCase{"LowScreen", {0, 0, 1024, 574}, {5, 24, 5, 5}, {71, 24, 882, 545}},
                    PlacementCase{"SmallScreen", {0, 0, 800, 480}, {5, 24, 5, 5}, {5, 24, 790, 451}},
                    PlacementCase{"SecondScreenLeftOfTheFirst", {-1024, 0, 1024, 768}, {5, 24, 5, 5},
                                  {-953, 111, 882, 565}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, ResizingMovesOnlyTheStripAlongTheBottom)
{
    std::vector<TRect> before;
    for (TControl* control : form->Controls())
        before.push_back(driver::NativeBounds(*control));
    driver::ResizeClient(*form, 1000, 700);
    for (size_t i = 0; i < form->Controls().size(); ++i) {
        TControl* control = form->Controls()[i];
        const TRect now = driver::NativeBounds(*control);
        if (control == form->StaticText1) {
            EXPECT_EQ(now, (TRect{0, 700 - before[i].Height, 1000, before[i].Height}));
        } else {
            EXPECT_EQ(now, before[i]) << control->Name << " moved to " << now.Left << "," << now.Top;
        }
    }
}

TEST_F(MainWindow, ScrollBarsShowOnlyBelowTheControlsExtent)
{
    const TRect range = form->ScrollRange();
    const int strip = form->StaticText1->BoundsRect().Height;
    const struct {
        int width, height;
        bool horizontal, vertical;
    } cases[] = {
        {range.Width + 60, range.Height + strip + 60, false, false},
        {range.Width, range.Height + strip, false, false},
        {range.Width - 1, range.Height + strip + 60, true, false},
        {range.Width + 60, range.Height + strip - 1, false, true},
        {range.Width / 2, range.Height / 2, true, true},
    };
    for (const auto& c : cases) {
        driver::ResizeClient(*form, c.width, c.height);
        EXPECT_EQ(driver::HorizontalScrollBarShown(*form), c.horizontal) << c.width << "x" << c.height;
        EXPECT_EQ(driver::VerticalScrollBarShown(*form), c.vertical) << c.width << "x" << c.height;
        const TRect stripNow = driver::NativeBounds(*form->StaticText1);
        EXPECT_EQ(stripNow, (TRect{0, c.height - strip, c.width, strip})) << c.width << "x" << c.height;
    }
}

// The layout is stored for 120 pixels per inch with a text height of 19. At
// another resolution the window font scales by resolution/120, its text is
// measured, and every control scales by that height/19 through its edges;
// the strip's own font by the same ratio, its height following its text.
struct Resolution {
    int pixelsPerInch;
    int fontHeight, textHeight, stripFontHeight, stripHeight;
    TRect button1, memo1, memo2, button2, memo3;
    TRect range;
};

const Resolution kResolutions[] = {
    {96, -14, 16, -14, 20,
     {20, 115, 63, 21}, {101, 115, 580, 101}, {101, 243, 580, 155}, {20, 243, 63, 21}, {101, 34, 580, 61},
     {0, 0, 681, 398}},
    {120, -17, 19, -17, 23,
     {24, 136, 75, 25}, {120, 136, 689, 121}, {120, 288, 689, 185}, {24, 288, 75, 25}, {120, 40, 689, 73},
     {0, 0, 809, 473}},
    {144, -20, 22, -20, 26,
     {28, 157, 87, 29}, {139, 157, 798, 141}, {139, 333, 798, 215}, {28, 333, 87, 29}, {139, 46, 798, 85},
     {0, 0, 937, 548}},
    {192, -27, 30, -27, 34,
     {38, 215, 118, 39}, {189, 215, 1088, 191}, {189, 455, 1088, 292}, {38, 455, 118, 39}, {189, 63, 1088, 115},
     {0, 0, 1277, 747}},
};

const Resolution* ResolutionOfThisScreen()
{
    for (const Resolution& r : kResolutions)
        if (r.pixelsPerInch == backend::ScreenPixelsPerInch())
            return &r;
    return nullptr;
}

TEST_F(MainWindow, LayoutIsScaledToTheScreen)
{
    const Resolution* r = ResolutionOfThisScreen();
    if (!r)
        GTEST_SKIP() << "no table for " << backend::ScreenPixelsPerInch() << " pixels per inch";
    EXPECT_EQ(form->Font().Height, r->fontHeight);
    EXPECT_EQ(backend::MeasureTextHeight(form->Font()), r->textHeight);
    const struct {
        TControl* control;
        TRect expected;
    } cases[] = {
        {form->Button1, r->button1}, {form->Memo1, r->memo1}, {form->Memo2, r->memo2},
        {form->Button2, r->button2}, {form->Memo3, r->memo3},
    };
    for (const auto& c : cases) {
        const TRect got = driver::NativeBounds(*c.control);
        EXPECT_EQ(got, c.expected) << c.control->Name << " is at " << got.Left << "," << got.Top << " " << got.Width
                                   << "x" << got.Height;
    }
    EXPECT_EQ(form->StaticText1->Font().Height, r->stripFontHeight);
    EXPECT_EQ(form->StaticText1->BoundsRect().Height, r->stripHeight);
    EXPECT_EQ(form->ScrollRange(), r->range);
    // The outer size is stored, not scaled, so only the client's share of
    // it decides where the strip docks.
    EXPECT_EQ(form->BoundsRect().Width, 892);
    EXPECT_EQ(form->BoundsRect().Height, 594);
    EXPECT_EQ(driver::NativeBounds(*form->StaticText1),
              (TRect{0, form->ClientHeight() - r->stripHeight, form->ClientWidth(), r->stripHeight}));
}

// Every caption is shown whole, at any resolution.
TEST_F(MainWindow, NoCaptionIsClipped)
{
    for (TControl* control : {static_cast<TControl*>(form->Button1), static_cast<TControl*>(form->Button2),
                              static_cast<TControl*>(form->StaticText1)})
        EXPECT_TRUE(driver::CaptionFits(*control)) << control->Name << " clips \"" << control->Caption() << "\"";
}

// The driver's measure tells a clipped caption: three times a button's
// width of text, or a label's, does not fit.
TEST_F(MainWindow, ACaptionTooLongForItsControlIsSeenClipped)
{
    for (TControl* control : {static_cast<TControl*>(form->Button1), static_cast<TControl*>(form->StaticText1)}) {
        std::string caption;
        while (static_cast<int>(caption.size()) * -control->Font().Height / 2 < 3 * control->BoundsRect().Width)
            caption += "Wide ";
        control->SetCaption(caption);
        driver::Flush();
        EXPECT_FALSE(driver::CaptionFits(*control)) << control->Name << " fits \"" << caption << "\"";
    }
}

} // namespace
