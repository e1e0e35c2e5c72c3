/*
 * Registers the window's controls and click handlers by name against a layout text, then lets each
 * button pass one memo's lines to a puzzle search.
 */
#include "ui/U_Quillop.h"

#include "puzzles/CoefficientPairs.h"
#include "puzzles/ReversedTemperatures.h"
#include "forms/ShellAPI.h"
#include "ui/U_Quillop_layout.h"
#include "maker_url.h"

// Null until start-up; main hands it to CreateForm before Run.
TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm1(Owner, kU_QuillopLayout) {}

TForm1::TForm1(TComponent* Owner, std::string_view layout) : TForm(Owner)
{
    // The compiler cannot check these quoted names against the layout text, so rename a control or
    // handler in both places.
    LoadLayout(layout, {ClassName,
                                  {Field("Button1", Button1), Field("Memo1", Memo1), Field("Memo2", Memo2),
                                   Field("Button2", Button2), Field("Memo3", Memo3),
                                   Field("StaticText1", StaticText1)},
                                  {Handler("Button1Click", &TForm1::Button1Click),
                                   Handler("Button2Click", &TForm1::Button2Click),
                                   Handler("StaticText1Click", &TForm1::StaticText1Click)}});
}

void TForm1::Button1Click(TObject*) { SearchReversedTemperatures(Memo1->Lines); }

// Works on Memo2; Memo3 is registered above but no handler here uses it.
void TForm1::Button2Click(TObject*) { SearchCoefficientPairs(Memo2->Lines); }

// Whether the browser could be started is not the window's business: the
// result is deliberately not looked at.
void TForm1::StaticText1Click(TObject*) { ShellExecuteA(Handle(), "open", kMakerUrl, nullptr, nullptr, SW_SHOWNORMAL); }

// The header's extern declaration gives this const external linkage; without it the pointer would
// be local to this file.
const char* const kMakerUrl = QUILLOP_MAKER_URL;
