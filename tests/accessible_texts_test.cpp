// What the layout tells assistive technology: each memo's name, each
// button's description, the strip's name and that it is a link; read like
// any other property, and an error naming its line when malformed. And the
// colours each control is drawn with on the default desktop: the layout's.
#include <gtest/gtest.h>

#include <set>

#include "forms/Forms.h"
#include "forms/StdCtrls.h"
#include "forms/backend.h"
#include "forms/caption_text.h"
#include "forms/layout_parser.h"
#include "tests/support/main_window_fixture.h"

namespace {

class TNamedForm : public TForm {
public:
    static constexpr const char* ClassName = "TNamedForm";
    TNamedForm(TComponent* owner, const std::string& layout) : TForm(owner)
    {
        LoadLayout(layout, {ClassName,
                            {Field("Go", Go), Field("Notes", Notes), Field("Credit", Credit), Field("Plain", Plain)},
                            {Handler("GoClick", &TNamedForm::GoClick)}});
    }
    void GoClick(TObject*) {}

    TButton* Go = nullptr;
    TMemo* Notes = nullptr;
    TStaticText* Credit = nullptr;
    TStaticText* Plain = nullptr;
};

const char* const kLayout = "object NamedForm: TNamedForm\n"           // 1
                            "  Caption = 'Named'\n"                    // 2
                            "  object Go: TButton\n"                   // 3
                            "    Caption = 'Go'\n"                     // 4
                            "    AccessibleDescription = 'Starts it'\n" // 5
                            "    OnClick = GoClick\n"                  // 6
                            "  end\n"                                  // 7
                            "  object Notes: TMemo\n"                  // 8
                            "    AccessibleName = 'Your notes'\n"      // 9
                            "    AccessibleDescription = 'What ' + \n" // 10
                            "      'you wrote'#33\n"                   // 11
                            "  end\n"                                  // 12
                            "  object Credit: TStaticText\n"           // 13
                            "    Caption = 'By us'\n"                  // 14
                            "    AccessibleName = 'Our page'\n"        // 15
                            "    OnClick = GoClick\n"                  // 16
                            "  end\n"                                  // 17
                            "  object Plain: TStaticText\n"            // 18
                            "    Caption = 'Just text'\n"              // 19
                            "  end\n"                                  // 20
                            "end\n";

TEST(AccessibleTexts, AreReadFromTheLayoutWithTheOtherProperties)
{
    auto* form = new TNamedForm(Application, kLayout);
    EXPECT_EQ(form->AccessibleName(), "");
    EXPECT_EQ(form->Go->AccessibleName(), "");
    EXPECT_EQ(form->Go->AccessibleDescription(), "Starts it");
    EXPECT_EQ(form->Notes->AccessibleName(), "Your notes");
    EXPECT_EQ(form->Notes->AccessibleDescription(), "What you wrote!");
    EXPECT_EQ(form->Credit->AccessibleName(), "Our page");
    // A label whose click the layout binds is a link; other controls are not.
    EXPECT_TRUE(form->Credit->IsLink());
    EXPECT_FALSE(form->Plain->IsLink());
    EXPECT_FALSE(form->Go->IsLink());
    EXPECT_FALSE(form->Notes->IsLink());
    delete form;
}

struct BadText {
    const char* name;
    std::string from, to;
    int line;
    const char* message;
};

void PrintTo(const BadText& bad, std::ostream* os) { *os << bad.name; }

class BrokenAccessibleText : public testing::TestWithParam<BadText> {};

TEST_P(BrokenAccessibleText, FailsNamingTheLine)
{
    std::string layout = kLayout;
    const BadText& bad = GetParam();
    const size_t at = layout.find(bad.from);
    ASSERT_NE(at, std::string::npos) << bad.from;
    layout.replace(at, bad.from.size(), bad.to);
    const size_t formsBefore = Application->Components().size();
    try {
        new TNamedForm(Application, layout);
        FAIL() << "loaded:\n" << layout;
    } catch (const ELayoutError& error) {
        EXPECT_EQ(error.Line(), bad.line) << error.what();
        EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(Application->Components().size(), formsBefore);
}

const BadText kBadTexts[] = {
    {"NameIsANumber", "AccessibleName = 'Your notes'", "AccessibleName = 5", 9,
     "AccessibleName takes a string, not a number"},
    {"DescriptionIsAName", "AccessibleDescription = 'Starts it'", "AccessibleDescription = Starts", 5,
     "AccessibleDescription takes a string, not a name"},
    {"NameIsAList", "AccessibleName = 'Our page'", "AccessibleName = ('Our' 'page')", 15,
     "AccessibleName takes a string, not a string list"},
    {"MisspelledName", "AccessibleName = 'Your notes'", "AccessibleNames = 'Your notes'", 9,
     "a TMemo has no property 'AccessibleNames'"},
    {"UnknownRole", "AccessibleName = 'Our page'", "AccessibleRole = 'link'", 15,
     "a TStaticText has no property 'AccessibleRole'"},
};
INSTANTIATE_TEST_SUITE_P(Table, BrokenAccessibleText, testing::ValuesIn(kBadTexts),
                         [](const testing::TestParamInfo<BadText>& info) { return std::string(info.param.name); });

using MainWindowTexts = MainWindowFixture;

// What a screen reader learns of each control of the real window, asked
// through the back end's accessibility interface.
TEST_F(MainWindowTexts, ScreenReadersLearnEachControlsNameDescriptionAndRole)
{
    const struct {
        TControl* control;
        std::string name;
        const char* described; // a part of the description
        bool link;
    } cases[] = {
        {form->Memo3, "Introduction", "two puzzles", false},
        {form->Memo1, "First puzzle", "Button1 adds", false},
        {form->Memo2, "Second puzzle", "Button2 adds", false},
        {form->Button1, "Button1", "first puzzle", false}, // a button is named by its caption
        {form->Button2, "Button2", "second puzzle", false},
        // the strip by the words it shows, its description saying what it does
        {form->StaticText1, "Quillop, by the Quillop team: " + std::string(kMakerUrl), "Opens", true},
    };
    for (const auto& c : cases) {
        const driver::AccessibleTexts seen = driver::Accessible(*c.control);
        EXPECT_EQ(seen.name, c.name) << c.control->Name;
        EXPECT_NE(seen.description.find(c.described), std::string::npos) << c.control->Name << ": " << seen.description;
        EXPECT_EQ(seen.link, c.link) << c.control->Name;
    }
}

// Texts set after the window is made reach the accessibility interface.
TEST_F(MainWindowTexts, ATextChangedLaterReachesScreenReaders)
{
    form->Memo1->SetAccessibleName("Puzzle one");
    form->Button2->SetAccessibleDescription("Adds the answers");
    driver::Flush();
    EXPECT_EQ(driver::Accessible(*form->Memo1).name, "Puzzle one");
    EXPECT_EQ(driver::Accessible(*form->Button2).description, "Adds the answers");
}

// What the layout says (the strings themselves).
TEST_F(MainWindowTexts, EachMemoIsNamedAndEachButtonSaysWhatItDoes)
{
    EXPECT_EQ(form->Memo3->AccessibleName(), "Introduction");
    EXPECT_EQ(form->Memo1->AccessibleName(), "First puzzle");
    EXPECT_EQ(form->Memo2->AccessibleName(), "Second puzzle");
    EXPECT_NE(form->Button1->AccessibleDescription().find("first puzzle"), std::string::npos)
        << form->Button1->AccessibleDescription();
    EXPECT_NE(form->Button2->AccessibleDescription().find("second puzzle"), std::string::npos)
        << form->Button2->AccessibleDescription();
    // The buttons keep their captions as their names.
    EXPECT_EQ(form->Button1->AccessibleName(), "");
    EXPECT_EQ(form->Button2->AccessibleName(), "");
    // The strip is named by what it shows (a screen-reader user hears the
    // words a sighted one reads, and a voice-control user says them); its
    // description says what using it does.
    EXPECT_EQ(form->StaticText1->AccessibleName(), "");
    EXPECT_NE(form->StaticText1->AccessibleDescription().find(kMakerUrl), std::string::npos)
        << form->StaticText1->AccessibleDescription();
    EXPECT_TRUE(form->StaticText1->IsLink());
    EXPECT_FALSE(form->StaticText1->TabStop());
}

// On the desktop the tests run on (the default light theme) every control
// is drawn in the layout's own colours.
TEST_F(MainWindowTexts, OnTheDefaultDesktopTheLayoutsColoursStand)
{
    const auto system = [](TColor color) { return IsSystemColor(color) ? backend::SystemColor(color) : ColorToRgb(color); };
    for (TControl* control : form->Controls()) {
        const TShownColors shown = control->ShownColors();
        EXPECT_EQ(shown.text, system(control->Font().Color)) << control->Name;
        EXPECT_EQ(shown.background, system(control->Color())) << control->Name;
    }
    EXPECT_EQ(form->StaticText1->ShownColors().text, (TRgb{0, 0, 255}));
    EXPECT_EQ(form->Memo3->ShownColors().background, (TRgb{255, 255, 221}));
}

// The memos and the strip are drawn in those colours: read from their
// windows, at start and after a change.
TEST_F(MainWindowTexts, EachWindowIsDrawnInItsControlsColours)
{
    const std::vector<TControl*> drawn = {form->Memo1, form->Memo2, form->Memo3, form->StaticText1};
    for (TControl* control : drawn) {
        const TShownColors seen = driver::NativeColors(*control), shown = control->ShownColors();
        EXPECT_EQ(seen.text, shown.text) << control->Name;
        EXPECT_EQ(seen.background, shown.background) << control->Name;
    }
    form->Memo1->SetColor(14548991); // the introduction's pale yellow
    TFont font = form->StaticText1->Font();
    font.Color = 0x000080; // maroon, which reads on the button face
    form->StaticText1->SetFont(font);
    driver::Flush();
    EXPECT_EQ(driver::NativeColors(*form->Memo1).background, (TRgb{255, 255, 221}));
    EXPECT_EQ(driver::NativeColors(*form->StaticText1).text, (TRgb{128, 0, 0}));
}

// Each window shows its control's caption, and one set later; the form's
// window its title.
TEST_F(MainWindowTexts, EachWindowShowsItsControlsCaption)
{
    EXPECT_EQ(driver::NativeCaption(*form->Button1), "Button1");
    EXPECT_EQ(driver::NativeCaption(*form->Button2), "Button2");
    EXPECT_EQ(driver::NativeCaption(*form->StaticText1), ShownCaptionOf(form->StaticText1->Caption()).text);
    form->Button1->SetCaption("&Solve");
    form->StaticText1->SetCaption("By &us");
    form->SetCaption("Another title");
    driver::Flush();
    EXPECT_EQ(driver::NativeCaption(*form->Button1), "Solve");
    EXPECT_EQ(driver::NativeCaption(*form->StaticText1), "By us");
    EXPECT_EQ(driver::WindowTitle(*form), "Another title");
}

} // namespace
