/*
 * Joins the button, memo and label to the back end that makes their windows. A memo's text sits in
 * pendingText_ until CreateNative hands it over and in the edit control afterwards, so its text
 * methods test native_ to pick the side. TMemoLines keeps a split copy of that text, which
 * TextChanged marks stale and the next Count or Get rebuilds. A label turns presses and releases
 * into clicks, and remembers the last mouse click so that Press can ignore an echo of it.
 */
#include "forms/StdCtrls.h"

#include <stdexcept>

#include "forms/Forms.h"
#include "forms/backend.h"
#include "forms/layout_reader.h"
#include "forms/memo_text.h"

void TButton::CreateNative(TForm& form) { native_.reset(backend::CreateButton(*this, form)); }

const std::vector<std::string>& TMemoLines::Split() const
{
    if (!split_) {
        lines_ = SplitLines(memo_.Text());
        split_ = true;
    }
    return lines_;
}

int TMemoLines::Count() const { return static_cast<int>(Split().size()); }

std::string TMemoLines::Get(int index) const
{
    const auto& lines = Split();
    // With no lines every index throws, and the message gives the range as 0..-1.
    if (index < 0 || index >= static_cast<int>(lines.size()))
        throw std::out_of_range("memo line " + std::to_string(index) + " out of range 0.." +
                                std::to_string(static_cast<int>(lines.size()) - 1));
    return lines[static_cast<size_t>(index)];
}

void TMemoLines::Add(const std::string& line)
{
    // The back end may report the append as a change (TextChanged): the
    // lines known before it, and this one, are still the whole text.
    const bool known = split_;
    memo_.AppendText(LineToAppend(memo_.EndsWithLineBreak(), line));
    // AppendText has just marked the copy stale. One whole line can be pushed and the copy kept,
    // so alternating Add and Count doesn't split the text again each time; a line with a break
    // inside is several entries and needs a new split.
    if (known && line.find('\n') == std::string::npos) {
        lines_.push_back(line);
        split_ = true;
    } else {
        split_ = false;
    }
}

void TMemo::CreateNative(TForm& form)
{
    native_.reset(backend::CreateMemo(*this, form, pendingText_));
    pendingText_.clear();
}

std::string TMemo::Text() const { return native_ ? backend::MemoText(*this) : pendingText_; }

void TMemo::SetText(const std::string& text)
{
    TextChanged();
    if (native_)
        backend::SetMemoText(*this, text);
    else
        pendingText_ = text;
}

// Before the edit control exists the caret counts as being at the end, in UTF-16 units rather than
// bytes: "é" is two bytes but one unit.
int TMemo::SelStart() const { return native_ ? backend::MemoSelStart(*this) : Utf16Units(pendingText_); }

int TMemo::SelLength() const { return native_ ? backend::MemoSelLength(*this) : 0; }

void TMemo::AppendText(const std::string& text)
{
    TextChanged();
    // Text added before the window exists is stored without being announced.
    if (!native_) {
        pendingText_ += text;
        return;
    }
    backend::AppendMemoText(*this, text);
    if (TForm* form = OwnerForm())
        form->NoteAppended(text);
}

bool TMemo::EndsWithLineBreak() const
{
    if (native_)
        return backend::MemoEndsWithLineBreak(*this);
    return pendingText_.empty() || pendingText_.back() == '\n';
}

bool TMemo::ReadProperty(const LayoutProperty& p, LayoutPropertyReader& reader)
{
    if (p.name == "Lines.Strings") {
        SetText(JoinLines(reader.Strings(p)));
    } else if (p.name == "ScrollBars") {
        scrollBars_ = reader.Enum<TScrollStyle>(
            p, {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
    } else {
        return TControl::ReadProperty(p, reader);
    }
    return true;
}

TStaticText::TStaticText(TComponent* Owner) : TControl(Owner) { color_ = clBtnFace; }

void TStaticText::CreateNative(TForm& form) { native_.reset(backend::CreateStaticText(*this, form)); }

void TStaticText::MouseDown(bool secondOfDoubleClick)
{
    if (!secondOfDoubleClick)
        pressed_ = true;
}

void TStaticText::MouseUp(bool overTheLabel)
{
    const bool click = pressed_ && overTheLabel;
    // Cleared before Click runs, and also when the release misses the label, so one press can't
    // serve two releases.
    pressed_ = false;
    if (!click)
        return;
    lastMouseClick_ = backend::ClockMilliseconds();
    mouseClicked_ = true;
    Click();
}

void TStaticText::Press()
{
    const long long sinceMouseClick = backend::ClockMilliseconds() - lastMouseClick_;
    // With a double-click time of 500, a mouse click at 1000 swallows a Press at 1300 but not one
    // at 1500. mouseClicked_ keeps the initial zero time from passing for a real click.
    if (mouseClicked_ && sinceMouseClick < backend::DoubleClickTime())
        return;
    Click();
}

void TStaticText::AdjustSize()
{
    if (!autoSize_)
        return;
    // Only the height changes: text 13 high with a border of 1 gives 13 + 4 * 1 = 17.
    const TRect& r = BoundsRect();
    // The text's height plus a border's worth above and below, twice over.
    SetBounds(r.Left, r.Top, r.Width, backend::MeasureTextHeight(Font()) + 4 * backend::BorderHeight());
}

bool TStaticText::ReadProperty(const LayoutProperty& p, LayoutPropertyReader& reader)
{
    if (p.name == "Alignment") {
        alignment_ = reader.Enum<TAlignment>(
            p, {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}});
    } else if (p.name == "AutoSize") {
        autoSize_ = reader.Boolean(p);
    } else {
        return TControl::ReadProperty(p, reader);
    }
    return true;
}
