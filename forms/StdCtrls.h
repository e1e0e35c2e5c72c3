// Push buttons, multi-line edit boxes and static text labels.
#pragma once

#include <string>
#include <vector>

#include "forms/Controls.h"

class TButton : public TControl {
public:
    explicit TButton(TComponent* Owner) : TControl(Owner) {}
    static constexpr const char* ClassName = "TButton";
    std::string_view LayoutClass() const override { return ClassName; }

    bool TabStop() const override { return true; }
    void CreateNative(TForm& form) override;

protected:
    bool HasCaption() const override { return true; }
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;

// A memo's lines, over its edit control: the text is the lines each
// followed by a line break (a final line without one counts as a line too).
// The text is split once after each change, not at every Count and Get, so
// a loop over the lines reads the text once.
class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}
    int Count() const override;
    std::string Get(int index) const override;
    // The line goes after the current last line, on a line of its own, and
    // the caret ends after it.
    void Add(const std::string& line) override;

private:
    friend class TMemo;
    const std::vector<std::string>& Split() const;

    TMemo& memo_;
    mutable std::vector<std::string> lines_;
    mutable bool split_ = false; // lines_ holds the text as it is
};

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* Owner) : TControl(Owner) {}
    static constexpr const char* ClassName = "TMemo";
    std::string_view LayoutClass() const override { return ClassName; }

    TMemoLines Lines{*this};

    // The whole text, UTF-8 with LF line breaks.
    std::string Text() const;
    void SetText(const std::string& text);
    // The caret (start of the selection) and the selection's length, in
    // UTF-16 code units from the start of the text (backend.h).
    int SelStart() const;
    int SelLength() const;
    // What the back end calls whenever the text changed in the edit
    // control (the user typed, pasted, cut or undid).
    void TextChanged() { Lines.split_ = false; }

    TScrollStyle ScrollBars() const { return scrollBars_; }

    bool TabStop() const override { return true; }
    bool ReadProperty(const LayoutProperty& property, LayoutPropertyReader& reader) override;
    void CreateNative(TForm& form) override;

private:
    friend class TMemoLines;
    // Inserts `text` at the end and puts the caret after it: a selection
    // the user had is dropped (its text stays); what TMemoLines::Add builds on.
    void AppendText(const std::string& text);
    // Whether the text is empty or ends with a line break, cheaply.
    bool EndsWithLineBreak() const;

    bool HasColor() const override { return true; }

    std::string pendingText_; // the text until the edit control exists
    TScrollStyle scrollBars_ = ssNone;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A one-line label. With AutoSize, its height follows its caption and font;
// it reports clicks, and never takes the focus. One whose click the layout
// binds is a link to assistive technology.
class TStaticText : public TControl {
public:
    explicit TStaticText(TComponent* Owner);
    static constexpr const char* ClassName = "TStaticText";
    std::string_view LayoutClass() const override { return ClassName; }

    TAlignment Alignment() const { return alignment_; }
    bool AutoSize() const { return autoSize_; }
    bool IsLink() const override { return ClickBound(); }

    // The left mouse button on the label, from the back end: it clicks as a
    // push button does, released over the label after a press on it. The
    // second press of a double-click starts nothing, so a double-click
    // clicks once; a press the window system takes away (the mouse
    // captured elsewhere) clicks never.
    void MouseDown(bool secondOfDoubleClick);
    void MouseUp(bool overTheLabel);
    void MouseCancelled() { pressed_ = false; }
    bool MousePressed() const { return pressed_; }
    // An activation without the mouse, from the back end: a screen
    // reader's press action, a key. It clicks, unless the mouse clicked the
    // label less than the desktop's double-click time before: a reader
    // that clicks with the mouse and then, unsure the click landed, presses
    // too, still means one click, as a double-click does.
    void Press();

    bool ReadProperty(const LayoutProperty& property, LayoutPropertyReader& reader) override;
    void CreateNative(TForm& form) override;

protected:
    void AdjustSize() override;
    bool HasCaption() const override { return true; }
    bool HasColor() const override { return true; }

private:
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    bool pressed_ = false;
    long long lastMouseClick_ = 0; // backend::ClockMilliseconds()
    bool mouseClicked_ = false;
};
