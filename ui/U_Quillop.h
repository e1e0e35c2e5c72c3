// The main window: the introduction, the two puzzles with their buttons, and
// the credit strip that opens the maker's page.
#pragma once

#include "forms/Forms.h"
#include "forms/StdCtrls.h"

class TForm1 : public TForm {
public:
    static constexpr const char* ClassName = "TForm1";
    // From the layout built into the program.
    explicit TForm1(TComponent* Owner);
    // From another layout text, as a tool that checks layouts does.
    TForm1(TComponent* Owner, std::string_view layout);

    TButton* Button1 = nullptr;
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    TButton* Button2 = nullptr;
    TMemo* Memo3 = nullptr;
    TStaticText* StaticText1 = nullptr;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void StaticText1Click(TObject* Sender);
};

extern TForm1* Form1;

// The maker's home page, which the credit strip opens.
extern const char* const kMakerUrl;
