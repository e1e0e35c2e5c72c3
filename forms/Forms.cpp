/*
 * Turns a layout into a live form and runs the application around it. LoadLayout parses the text,
 * has LayoutLoader create the controls and bind them to the form's fields, scales everything to
 * the screen's text size, and creates the windows last, so a layout error found before then leaves
 * no window behind. Focus order, docking and scrolling are worked out from controls_, which is
 * kept in layout order. TApplication shows the main form, runs the window system's loop and, where
 * that loop returns, destroys the forms before shutting the back end down.
 */
#include "forms/Forms.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "forms/StdCtrls.h"
#include "forms/backend.h"
#include "forms/layout_reader.h"
#include "forms/memo_text.h"
#include "forms/scaling.h"
#include "forms/stable_order.h"
#include "forms/window_limits.h"

// Commands other than the two named start the form in its normal state.
TStartState StartStateFor(int showCommand)
{
    switch (showCommand) {
    case kShowMaximized: return TStartState::Maximized;
    case kShowMinimizedNoActivate: return TStartState::ApplicationMinimized;
    default: return TStartState::Normal;
    }
}

// Builds a form's controls from its parsed layout.
class LayoutLoader {
public:
    // The published tables are held by reference and must outlive the loader, as must the loader
    // itself the reader's callback, which captures this.
    LayoutLoader(TForm& form, const TForm::Published& published)
        : form_(form), published_(published), reader_([this](const std::string& name) { return FindHandler(name); })
    {
    }

    void Load(const LayoutObject& root)
    {
        if (root.className != published_.className)
            throw ELayoutError(root.line, "the layout is for class '" + root.className + "', not '" +
                                              published_.className + "'");
        form_.Name = root.name;
        // Set before the properties are read, so a scaling error has a line to point at even when
        // the layout gives neither PixelsPerInch nor TextHeight; either property then replaces its
        // own line.
        form_.pixelsPerInchLine_ = form_.textHeightLine_ = root.line;
        ReadProperties(form_, root);
        std::set<std::string> bound;
        for (const LayoutObject& child : root.children) {
            if (!child.children.empty())
                throw ELayoutError(child.children.front().line, "'" + child.name + "' cannot hold other controls");
            // The set serves twice: a failed insert reveals a duplicate name here, and the loop
            // after the children uses it to find fields that got no control.
            if (!bound.insert(child.name).second)
                throw ELayoutError(child.line, "a second control named '" + child.name + "'");
            // The form owns the control from its construction, so if a later step throws, the
            // form's destructor frees it.
            TControl* control = Create(child);
            control->Name = child.name;
            Bind(*control, child);
            form_.AddControl(control);
            ReadProperties(*control, child);
        }
        // The reverse of the check in Bind, which refuses a control without a field. Together they
        // mean that a finished Load has left no published field unassigned.
        for (const auto& field : published_.fields)
            if (!bound.count(field.name))
                throw ELayoutError(root.line, "the layout has no control for the field '" + field.name + "'");
    }

private:
    TControl* Create(const LayoutObject& object)
    {
        if (object.className == TButton::ClassName)
            return new TButton(&form_);
        if (object.className == TMemo::ClassName)
            return new TMemo(&form_);
        if (object.className == TStaticText::ClassName)
            return new TStaticText(&form_);
        throw ELayoutError(object.line, "unknown class '" + object.className + "'");
    }

    void Bind(TControl& control, const LayoutObject& object)
    {
        for (const auto& field : published_.fields) {
            if (field.name != object.name)
                continue;
            // assign refuses a control of another class than the field's, and its false becomes an
            // error naming both classes.
            if (!field.assign(&control))
                throw ELayoutError(object.line, "the field '" + field.name + "' is a " + field.className +
                                                    ", not a " + object.className);
            return;
        }
        throw ELayoutError(object.line, "the form has no field '" + object.name + "'");
    }

    void ReadProperties(TControl& control, const LayoutObject& object)
    {
        for (const LayoutProperty& p : object.properties)
            if (!control.ReadProperty(p, reader_))
                throw ELayoutError(p.line, "a " + object.className + " has no property '" + p.name + "'");
    }

    // The result points into published_.handlers; nullptr tells the reader that no handler has
    // that name.
    const TNotifyEvent* FindHandler(const std::string& name) const
    {
        for (const auto& handler : published_.handlers)
            if (handler.name == name)
                return &handler.handler;
        return nullptr;
    }

    TForm& form_;
    const TForm::Published& published_;
    LayoutPropertyReader reader_;
};

TForm::TForm(TComponent* Owner) : TControl(Owner) { color_ = clBtnFace; }

TForm::~TForm()
{
    // The controls leave the form's list before any is freed, so whatever
    // the window system does while they go (a focus change, a repaint, a
    // layout pass) finds no control to reach. The form's window goes first
    // and takes its controls' windows with it.
    controls_.clear();
    nativeForm_.reset();
    // Done here rather than left to ~TComponent: by then this object is no longer a TForm, and a
    // control asking for its OwnerForm would get nullptr. controls_ is already empty, so each
    // control's RemoveControl finds nothing to erase.
    DestroyComponents();
}

void TForm::LoadLayout(std::string_view layout, const Published& published)
{
    LayoutLoader(*this, published).Load(ParseLayout(layout));
    try {
        ScaleToScreen();
    } catch (const std::overflow_error&) {
        throw ELayoutError(textHeightLine_, "at " + std::to_string(backend::ScreenPixelsPerInch()) +
                                                " pixels per inch, the layout's positions overflow");
    }
    // Sizes are fitted after scaling, when the fonts are final. The setters skipped AdjustSize
    // until now because no control has a window yet.
    for (TControl* control : controls_)
        control->AdjustSize();
    // Checked again because ScaleToScreen scales the controls' own fonts after its earlier check.
    CheckScaledLayout(textHeightLine_);
    CreateNativeWindow();
}

// Scales in two steps. The form's font follows the pixels per inch: a height of -12 made at 96
// becomes -18 at 144. The positions then follow the measured height of that font, not the pixels
// per inch: if TextHeight was 16 and the text now measures 24, a control at 8 and 100 wide moves
// to 12 and becomes 150 wide.
void TForm::ScaleToScreen()
{
    const int screenPpi = backend::ScreenPixelsPerInch();
    if (screenPpi != pixelsPerInch_) {
        TFont font = Font();
        font.Height = ScaleValue(font.Height, screenPpi, pixelsPerInch_);
        SetFont(font);
        CheckScaledLayout(pixelsPerInchLine_); // before measuring a font of any size
    }
    // Needed even at an unchanged resolution: the form's properties were read before its controls
    // existed, so those with ParentFont have not had its font yet.
    for (TControl* control : controls_)
        control->InheritFont(Font());
    const int textHeight = backend::MeasureTextHeight(Font());
    if (textHeight == textHeight_)
        return;
    for (TControl* control : controls_) {
        const TRect r = ScaleRect(control->BoundsRect(), textHeight, textHeight_);
        // Tested before SetBounds, which would clamp the rectangle and hide the problem.
        if (!FitsWindowSystem(r.Left, r.Top, r.Width, r.Height))
            FailScaled(textHeightLine_, "'" + control->Name + "' would be at " + std::to_string(r.Left) + "," +
                                            std::to_string(r.Top) + " sized " + std::to_string(r.Width) + "x" +
                                            std::to_string(r.Height));
        control->SetBounds(r.Left, r.Top, r.Width, r.Height);
        // Controls with ParentFont already hold the form's scaled font; scaling theirs here would
        // enlarge it twice.
        if (!control->ParentFont()) {
            TFont font = control->Font();
            font.Height = ScaleValue(font.Height, textHeight, textHeight_);
            control->SetFont(font);
        }
    }
    // Updated after the loop because the old value is the divisor for every control in it.
    textHeight_ = textHeight;
}

void TForm::RemoveControl(TControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Always throws. The line is that of the property behind the scaling, and pixelsPerInch_ still
// holds the layout's value, as scaling does not change it.
void TForm::FailScaled(int line, const std::string& what) const
{
    throw ELayoutError(line, "at " + std::to_string(backend::ScreenPixelsPerInch()) +
                                 " pixels per inch, from a layout made for " + std::to_string(pixelsPerInch_) +
                                 ", " + what);
}

void TForm::CheckScaledLayout(int line) const
{
    // ReadProperty checked the heights as the layout gives them; scaling can take one out of range
    // afterwards.
    const auto checkFont = [&](const TControl& control) {
        if (!IsFontHeight(control.Font().Height))
            FailScaled(line, "the font of '" + control.Name + "' would be " + std::to_string(control.Font().Height) +
                                 " pixels high");
    };
    checkFont(*this);
    for (const TControl* control : controls_)
        checkFont(*control);
}

TControl* TForm::FirstFocusControl() const
{
    const auto order = TabOrderList();
    return order.empty() ? nullptr : order.front();
}

// Works on the outer rectangle, then takes the frame off to return the client area. A 400x300 form
// centred in a 1000x700 area at 0,0 has its outer corner at 300,200; with a frame of 8 left, right
// and bottom and 30 on top, the result is 308,230 sized 384x262.
TRect TForm::PlacementIn(const TRect& area, const TFrameSize& frame) const
{
    TRect outer = BoundsRect();
    // No larger than the work area, where the client area scrolls: a window
    // manager keeps a window's bottom on the work area and would push a
    // taller one's title bar off the top, where it could not be dragged
    // back (Windows keeps a new window's caption reachable too).
    outer.Width = std::min(outer.Width, std::max(0, area.Width));
    outer.Height = std::min(outer.Height, std::max(0, area.Height));
    if (position_ == poScreenCenter) {
        outer.Left = area.Left + (area.Width - outer.Width) / 2;
        outer.Top = area.Top + (area.Height - outer.Height) / 2;
    }
    // Comes after centring and holds the left and top edges inside the area, so the corner with
    // the title bar stays in reach.
    outer.Left = std::max(outer.Left, area.Left);
    outer.Top = std::max(outer.Top, area.Top);
    return {outer.Left + frame.Left, outer.Top + frame.Top, std::max(0, outer.Width - frame.Left - frame.Right),
            std::max(0, outer.Height - frame.Top - frame.Bottom)};
}

std::vector<TControl*> TForm::TabOrderList() const
{
    std::vector<TControl*> list;
    for (TControl* control : controls_)
        if (control->TabStop())
            list.push_back(control);
    // Stability matters for equal numbers, which keep their layout order: A, B and C with 1, 0 and
    // 1 give B, A, C.
    SortStably(list, [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return list;
}

std::vector<TControl*> TForm::VisualOrderList() const
{
    // Sorts a copy, since AlignControls and TabOrderList depend on the layout order of controls_.
    std::vector<TControl*> list = controls_;
    SortStably(list, [](const TControl* a, const TControl* b) { return ReadBefore(a->BoundsRect(), b->BoundsRect()); });
    return list;
}

TRect TForm::ScrollRange() const
{
    TRect range;
    for (const TControl* control : controls_) {
        // Docked controls are as wide as the client area, so counting them would tie the scroll
        // range to the window's size instead of the content's. Left and Top stay 0, and a form
        // without other controls gives an empty range.
        if (control->Align() != alNone)
            continue;
        range.Width = std::max(range.Width, control->BoundsRect().Right());
        range.Height = std::max(range.Height, control->BoundsRect().Bottom());
    }
    return range;
}

int TForm::DockedHeight() const
{
    int height = 0;
    for (const TControl* control : controls_)
        if (control->Align() == alBottom)
            height += control->BoundsRect().Height;
    return height;
}

// Stacks the bottom controls upwards, the first in the layout lowest, and returns the height left
// above them. In a 400x300 client area, heights of 20 and 30 put the tops at 280 and 250, and the
// result is 250.
int TForm::AlignControls(int clientWidth, int clientHeight)
{
    int bottom = clientHeight;
    for (TControl* control : controls_) {
        if (control->Align() != alBottom)
            continue;
        const int height = control->BoundsRect().Height;
        bottom -= height;
        control->SetBounds(0, bottom, clientWidth, height);
    }
    // When the docked controls are taller than the client area, the upper ones get negative tops,
    // but the height reported stops at 0.
    return std::max(bottom, 0);
}

bool TForm::ReadProperty(const LayoutProperty& p, LayoutPropertyReader& reader)
{
    const std::string& name = p.name;
    if (name == "Position") {
        position_ = reader.Enum<TPosition>(
            p, {{"poDesigned", poDesigned}, {"poDefault", poDefault}, {"poScreenCenter", poScreenCenter}});
    } else if (name == "PixelsPerInch" || name == "TextHeight") {
        const int value = reader.Integer(p);
        // The lower limit also keeps zero out of the divisions in ScaleToScreen, where both values
        // are divisors.
        if (value < 1 || value > 1000)
            reader.Fail(p, name + " must be between 1 and 1000");
        (name == "PixelsPerInch" ? pixelsPerInch_ : textHeight_) = value;
        (name == "PixelsPerInch" ? pixelsPerInchLine_ : textHeightLine_) = p.line;
    } else if (name == "TabOrder" || name == "Align" || name == "ParentFont") {
        return false; // a form has no parent to order, align or inherit from
    } else {
        return TControl::ReadProperty(p, reader);
    }
    return true;
}

void TForm::CreateNative(TForm&) { throw std::logic_error("a form cannot be placed on another form"); }

void TForm::CreateNativeWindow()
{
    // The form's window must exist before its controls' windows are made in it, and the finishing
    // call comes once they are all there.
    nativeForm_.reset(backend::CreateFormWindow(*this));
    for (TControl* control : controls_)
        control->CreateNative(*this);
    backend::FinishFormWindow(*this);
}

// The form's font reaches the screen through its controls, those that take
// their parent's (ParentFont); the form's window takes it once, as it is
// created, and draws no text of its own.
void TForm::FontChanged()
{
    for (TControl* control : controls_)
        control->InheritFont(Font());
}

void TForm::BoundsChanged()
{
    // A form's window is held in nativeForm_ while its native_ stays empty, so the inherited hook
    // would pass nothing on; the same goes for the colour, caption and accessible text hooks.
    if (nativeForm_)
        backend::SetFormBounds(*this);
}

void TForm::ColorsChanged()
{
    if (nativeForm_)
        backend::SetFormColor(*this);
}

void TForm::CaptionChanged()
{
    if (nativeForm_)
        backend::SetFormCaption(*this);
}

void TForm::AccessibleTextsChanged()
{
    if (nativeForm_)
        backend::SetFormAccessibleTexts(*this);
}

HWND TForm::Handle() const { return nativeForm_ ? backend::FormHandle(*this) : nullptr; }

// Before the window exists there is no client area to ask about, so the form's own width stands
// in.
int TForm::ClientWidth() const { return nativeForm_ ? backend::FormClientRect(*this).Width : BoundsRect().Width; }

int TForm::ClientHeight() const { return nativeForm_ ? backend::FormClientRect(*this).Height : BoundsRect().Height; }

void TForm::NoteAppended(const std::string& text)
{
    // Text is gathered while a click is being handled; what is appended at other times is not
    // announced from here.
    if (clicking_ > 0 && nativeForm_)
        appendedInClick_ += text;
}

void TForm::EndClick()
{
    // Clicks nest when a handler clicks another control. The count then goes 2, 1, 0, and the text
    // of both is announced once, as the outer click ends.
    if (--clicking_ > 0 || appendedInClick_.empty())
        return;
    const std::string spoken = SpokenLines(appendedInClick_);
    // Emptied before announcing, so a click arriving during the announcement starts with no old
    // text.
    appendedInClick_.clear();
    // TControl::Click calls EndClick outside its own guarded call, so an error from the
    // announcement needs this one to be reported.
    if (nativeForm_ && !spoken.empty())
        CallFromWindowSystem(this, [&] { backend::AnnounceText(*this, spoken); });
}

void TForm::Show(TStartState state)
{
    if (nativeForm_)
        backend::ShowForm(*this, state);
}

void TForm::Close()
{
    if (nativeForm_)
        backend::CloseForm(*this);
}

bool TForm::Visible() const { return nativeForm_ && backend::FormVisible(*this); }

void NativeFormDeleter::operator()(NativeForm* native) const
{
    if (native)
        backend::DestroyFormWindow(native);
}

static TApplication theApplication;
TApplication* Application = &theApplication;

TApplication::~TApplication() { DestroyComponents(); }

void TApplication::Initialize() { backend::InitializeApplication(); }

void TApplication::Initialize(int& argc, char** argv)
{
    // Kept by address, so the caller's argc must outlive its use here, as main's own does.
    argc_ = &argc;
    argv_ = argv;
    backend::InitializeApplication();
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->Show(StartStateFor(backend::StartupShowCommand()));
    if (!backend::RunMessageLoop())
        return; // the window system's loop goes on after main, with the forms
    // Before main returns: the window system's own statics may already be
    // gone by the time this object's destructor runs (it would crash there
    // after a context menu or a drag had made them).
    DestroyForms();
    // The form is gone by now, and the pointer would dangle. The back end is finalized after this,
    // since destroying the forms still calls into it.
    mainForm_ = nullptr;
    backend::FinalizeApplication();
}

void TApplication::ShowException(const std::exception& error) { backend::ShowErrorMessage(error.what()); }

void TApplication::HandleException(TObject* Sender, const std::exception& error)
{
    // Reporting must not throw back into the window system either.
    try {
        // A handler in OnException replaces the message box. If either one throws, that second
        // error is dropped.
        if (OnException)
            OnException(Sender, error);
        else
            ShowException(error);
    } catch (...) {
    }
}
