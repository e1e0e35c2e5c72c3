// Loading a stored layout into a form: what a good layout builds, and that a
// bad one fails naming its line, before any window exists.
#include <gtest/gtest.h>

#include "forms/Forms.h"
#include "forms/StdCtrls.h"
#include "forms/backend.h"
#include "forms/layout_parser.h"
#include "tests/support/window_driver.h"

namespace {

// The smallest form that can be loaded from text: two fields for the loader to fill and one
// handler for it to connect, each listed under the name the layout uses.
class TTestForm : public TForm {
public:
    static constexpr const char* ClassName = "TTestForm";
    TTestForm(TComponent* owner, const std::string& layout) : TForm(owner)
    {
        // Loading has to run in this body. The null initialisers of the fields run after the base
        // constructor, so they would wipe out whatever a base constructor had filled in.
        LoadLayout(layout, {ClassName,
                            {Field("Go", Go), Field("Notes", Notes)},
                            {Handler("GoClick", &TTestForm::GoClick)}});
    }
    void GoClick(TObject* sender) { clickedBy = sender; }

    TButton* Go = nullptr;
    TMemo* Notes = nullptr;
    // Null until a click arrives, so the handler's call and its sender are checked in one
    // comparison.
    TObject* clickedBy = nullptr;
};

// A layout at the screen's own resolution and text height, so nothing is
// scaled and the stored values can be checked as they are.
std::string GoodLayout()
{
    const TFont font; // the default window font
    return "object TestForm: TTestForm\n"
           "  Width = 300\n"
           "  Height = 200\n"
           "  Caption = 'It''s a test'\n"
           "  PixelsPerInch = " + std::to_string(backend::ScreenPixelsPerInch()) + "\n"
           "  TextHeight = " + std::to_string(backend::MeasureTextHeight(font)) + "\n"
           "  object Go: TButton\n"
           "    Left = 8\n"
           "    Top = 16\n"
           "    Width = 75\n"
           "    Height = 25\n"
           "    Caption = 'Go'\n"
           "    TabOrder = 1\n"
           "    OnClick = GoClick\n"
           "  end\n"
           "  object Notes: TMemo\n"
           "    Left = 90\n"
           "    Top = 16\n"
           "    Width = 200\n"
           "    Height = 100\n"
           "    Color = $00DDFFFF\n"
           "    Lines.Strings = (\n"
           "      'first  '\n"
           "      'sec' + \n"
           "      'ond'#33\n"
           "      '')\n"
           "    TabOrder = 0\n"
           "  end\n"
           "end\n";
}

TEST(LayoutLoading, BuildsControlsWithTheirSettingsAndHandlers)
{
    // Application owns the form, which is why it is made with new and deleted at the end, so that
    // it does not stay into later tests.
    auto* form = new TTestForm(Application, GoodLayout());
    EXPECT_EQ(form->Name, "TestForm");
    EXPECT_EQ(form->Caption(), "It's a test");
    ASSERT_NE(form->Go, nullptr);
    ASSERT_NE(form->Notes, nullptr);
    EXPECT_EQ(form->Go->BoundsRect(), (TRect{8, 16, 75, 25}));
    // 'sec' + 'ond'#33 is one item, "second!", as #33 is an exclamation mark. The last item is
    // empty and still gets its newline, hence the two at the end.
    EXPECT_EQ(form->Notes->Text(), "first  \nsecond!\n\n");
    EXPECT_EQ(form->Notes->Color(), 0x00DDFFFF);
    // Go comes first in the layout but has TabOrder 1, and Notes has 0, so the list is sorted by
    // the stored number.
    EXPECT_EQ(form->TabOrderList(), (std::vector<TControl*>{form->Notes, form->Go}));
    form->Go->Click();
    EXPECT_EQ(form->clickedBy, form->Go);
    delete form;
}

// Three buttons made in one order and tabbed in the reverse: a window that
// followed the order of creation would go round the other way.
class TTabForm : public TForm {
public:
    static constexpr const char* ClassName = "TTabForm";
    explicit TTabForm(TComponent* owner) : TForm(owner)
    {
        std::string layout = "object TabForm: TTabForm\n  Width = 300\n  Height = 200\n"
                             "  PixelsPerInch = " + std::to_string(backend::ScreenPixelsPerInch()) + "\n"
                             "  TextHeight = " + std::to_string(backend::MeasureTextHeight(TFont())) + "\n";
        const char* names[] = {"A", "B", "C"};
        // TabOrder is 2 - i, which gives A 2, B 1 and C 0, while the left edges run 8, 88, 168 in
        // creation order.
        for (int i = 0; i < 3; ++i)
            layout += std::string("  object ") + names[i] + ": TButton\n    Left = " + std::to_string(8 + 80 * i) +
                      "\n    Top = 8\n    Width = 75\n    Height = 25\n    Caption = '" + names[i] +
                      "'\n    TabOrder = " + std::to_string(2 - i) + "\n  end\n";
        layout += "end\n";
        // The handler table is empty because this layout names no event.
        LoadLayout(layout, {ClassName, {Field("A", A), Field("B", B), Field("C", C)}, {}});
    }
    TButton *A = nullptr, *B = nullptr, *C = nullptr;
};

TEST(LayoutLoading, TheWindowsTabFollowsTheStoredOrderNotTheCreationOrder)
{
    auto* form = new TTabForm(Application);
    // The keyboard focus belongs to an active window, so the form is shown and activated before
    // focus is asked for or keys are sent.
    driver::ShowAndActivate(*form);
    EXPECT_EQ(driver::Focused(*form), form->C);
    // From C, which has the focus at first, Tab goes to B and A and then wraps round to C. BackTab
    // from there wraps the other way, to A.
    for (TControl* expected : std::vector<TControl*>{form->B, form->A, form->C}) {
        driver::PressKey(*form, driver::Key::Tab);
        EXPECT_EQ(driver::Focused(*form), expected) << "expected " << expected->Name;
    }
    driver::PressKey(*form, driver::Key::BackTab);
    EXPECT_EQ(driver::Focused(*form), form->A);
    delete form;
}

struct BadLayout {
    const char* name;
    // Replaces the first `from` in the good layout, through the first
    // `through` after it when one is given.
    std::string from, to;
    // Counted from 1 in the text after the replacement, not in the good layout.
    int line;
    // A fragment that must occur in the error's text, not the whole message.
    const char* message;
    std::string through = "";
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const BadLayout& bad, std::ostream* os) { *os << bad.name; }

class BrokenLayout : public testing::TestWithParam<BadLayout> {};

TEST_P(BrokenLayout, FailsNamingTheLineAndLeavesNoForm)
{
    std::string layout = GoodLayout();
    const BadLayout& bad = GetParam();
    const size_t at = layout.find(bad.from);
    ASSERT_NE(at, std::string::npos) << bad.from;
    size_t length = bad.from.size();
    // The length then runs from the start of `from` to the end of `through`. MissingField cuts
    // from "  object Notes" to the next "  end\n" this way, which removes the whole control.
    if (!bad.through.empty())
        length = layout.find(bad.through, at + length) + bad.through.size() - at;
    layout.replace(at, length, bad.to);

    const size_t formsBefore = Application->Components().size();
    try {
        // When the constructor throws, the language destroys the TForm base and frees the memory,
        // so there is no pointer to delete.
        new TTestForm(Application, layout);
        FAIL() << "loaded:\n" << layout;
    } catch (const ELayoutError& error) {
        EXPECT_EQ(error.Line(), bad.line) << error.what();
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("line " + std::to_string(bad.line)), std::string::npos);
    }
    // The base had already been given its owner when loading failed, so an unchanged count shows
    // that unwinding took the form out of Application again.
    EXPECT_EQ(Application->Components().size(), formsBefore);
}

const BadLayout kBadLayouts[] = {
    {"UnknownClass", "Notes: TMemo", "Notes: TListBox", 16, "unknown class 'TListBox'"},
    {"WrongClassForField", "Notes: TMemo", "Notes: TButton", 16, "is a TMemo, not a TButton"},
    {"UnknownField", "object Go:", "object Stop:", 7, "no field 'Stop'"},
    {"MissingField", "  object Notes", "", 1, "no control for the field 'Notes'", "  end\n"},
    {"DuplicateControl", "object Notes: TMemo", "object Go: TMemo", 16, "a second control named 'Go'"},
    {"NestedControl", "    TabOrder = 1\n", "    object X: TButton\n    end\n", 13, "cannot hold other controls"},
    {"WrongRootClass", "TestForm: TTestForm", "TestForm: TOtherForm", 1, "not 'TTestForm'"},
    {"UnknownProperty", "    Top = 16\n    Width = 75", "    Top = 16\n    Widht = 75", 10, "no property 'Widht'"},
    {"PropertyOfAnotherClass", "    TabOrder = 0\n", "    Caption = 'x'\n", 27, "TMemo has no property 'Caption'"},
    {"UnknownHandler", "OnClick = GoClick", "OnClick = GoClik", 14, "no handler 'GoClik'"},
    {"NumberExpected", "Left = 8", "Left = '8'", 8, "Left takes a number, not a string"},
    {"BadEnumValue", "TabOrder = 0\n  end", "ScrollBars = ssDiagonal\n  end", 27, "'ssDiagonal' is not a value"},
    {"NegativeSize", "Width = 75", "Width = -75", 10, "cannot be negative"},
    {"NumberTooLarge", "Top = 16", "Top = 99999999999", 9, "out of range"},
    {"CoordinateTooLarge", "Top = 16", "Top = 40000", 9, "between -32768 and 32767"},
    {"MissingValue", "Left = 8", "Left =", 8, "without a value"},
    {"UnknownColour", "$00DDFFFF", "clMauve", 21, "unknown colour 'clMauve'"},
    {"UnterminatedString", "Caption = 'Go'", "Caption = 'Go", 12, "unterminated string"},
    {"UnclosedList", "      '')\n", "      ''\n", 27, "expected a string or ')'"},
    {"MissingEnd", "    TabOrder = 0\n  end\nend\n", "    TabOrder = 0\n  end\n", 29, "missing 'end'"},
    {"TextAfterTheEnd", "  end\nend\n", "  end\nend\nend\n", 30, "text after the last 'end'"},
    // Values that are fine as stored but not once scaled to the screen.
    {"ScaledFontTooLarge", "  PixelsPerInch = ", "  PixelsPerInch = 1\n", 5, "pixels high", "\n"},
    {"ScaledPastTheCoordinates", "  TextHeight = ", "  TextHeight = 1\n  object Go: TButton\n    Left = 3000\n", 6,
     "'Go' would be at", "    Left = 8\n"},
};

// The row's name becomes the end of the test's name, so one row can be picked with a filter.
// GoogleTest needs these names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, BrokenLayout, testing::ValuesIn(kBadLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
