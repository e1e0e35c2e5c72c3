/*
 * Keeps a control's state in step with its live window. A setter compares, stores the new value
 * and then calls a virtual hook, which passes it to the back end once native_ exists; while a
 * layout is being read there is no window, so the same setters just fill in fields. ReadProperty
 * turns layout lines into those calls. Ownership is a list of raw pointers in the owner, which a
 * component joins in its constructor and leaves in its destructor.
 */
#include "forms/Controls.h"

#include <algorithm>

#include "forms/Forms.h"
#include "forms/backend.h"
#include "forms/layout_reader.h"
#include "forms/window_limits.h"

TComponent::TComponent(TComponent* Owner) : owner_(Owner)
{
    // A component with an owner must come from new, since the owner deletes it; one with a null
    // owner is left to whoever made it.
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& siblings = owner_->components_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    // back() is read afresh on each turn because the deleted component erases itself from this
    // vector, and may take siblings with it; an iterator would not survive that. Created A, B, C,
    // they go C, B, A.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        delete last; // its destructor takes it off the list
    }
}

TControl::TControl(TComponent* Owner) : TComponent(Owner) {}

TControl::~TControl()
{
    // Off the form's lists before anything else goes, so nothing the window
    // system does meanwhile (a focus change, a layout pass) reaches it.
    if (TForm* form = OwnerForm())
        form->RemoveControl(this);
}

void TControl::Click()
{
    TForm* form = OwnerForm();
    if (form)
        form->BeginClick();
    // An error in the handler is reported inside this call and does not leave it, so EndClick
    // still runs and the form's count of open clicks comes back down.
    CallFromWindowSystem(this, [this] { OnClick(this); });
    if (form)
        form->EndClick();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Clamping comes before the comparison, so a request out of range that clamps to the present
    // bounds counts as no change.
    const ClampedSpan x = ClampSpan(left, width), y = ClampSpan(top, height);
    const TRect bounds{x.start, y.start, x.length, y.length};
    if (bounds == bounds_)
        return;
    bounds_ = bounds;
    BoundsChanged();
}

void TControl::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    if (native_)
        AdjustSize();
    CaptionChanged();
}

void TControl::SetFont(const TFont& font)
{
    // Turned off even when the font is equal to the old one. Since ReadProperty ends its "Font."
    // branch here, a single font property in the layout detaches the control from the form's font,
    // unless a later ParentFont line turns it on again.
    parentFont_ = false;
    ChangeFont(font);
}

void TControl::InheritFont(const TFont& parentFont)
{
    // Calls ChangeFont, not SetFont, which would clear parentFont_ and shut out the form's next
    // font.
    if (parentFont_)
        ChangeFont(parentFont);
}

void TControl::ChangeFont(const TFont& font)
{
    if (font == font_)
        return;
    // Compared before font_ is overwritten. The text colour is part of the font, yet reaches the
    // window through ColorsChanged, not with the font alone.
    const bool colorChanged = font.Color != font_.Color;
    font_ = font;
    if (native_)
        AdjustSize();
    FontChanged();
    if (colorChanged)
        ColorsChanged();
}

void TControl::SetColor(TColor color)
{
    if (color == color_)
        return;
    color_ = color;
    ColorsChanged();
}

void TControl::SetAccessibleName(const std::string& name)
{
    if (name == accessibleName_)
        return;
    accessibleName_ = name;
    AccessibleTextsChanged();
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    if (description == accessibleDescription_)
        return;
    accessibleDescription_ = description;
    AccessibleTextsChanged();
}

void TControl::BoundsChanged()
{
    if (native_)
        backend::SetControlBounds(*this);
}

void TControl::FontChanged()
{
    if (native_)
        backend::SetControlFont(*this);
}

void TControl::ColorsChanged()
{
    if (native_)
        backend::SetControlColors(*this);
}

void TControl::CaptionChanged()
{
    if (native_)
        backend::SetControlCaption(*this);
}

void TControl::AccessibleTextsChanged()
{
    if (native_)
        backend::SetControlAccessibleTexts(*this);
}

// NativeControl is an incomplete type here, so it goes back to the back end that defines it
// instead of being deleted.
void NativeControlDeleter::operator()(NativeControl* native) const
{
    if (native)
        backend::DestroyControlWindow(native);
}

TShownColors TControl::ShownColors() const
{
    return ReadableColors(font_.Color, color_, IsLink(), backend::SystemColor);
}


// False means the class has no such property, which LayoutLoader turns into an error. A Caption or
// Color that the class does not publish falls through to that same answer.
bool TControl::ReadProperty(const LayoutProperty& p, LayoutPropertyReader& reader)
{
    const std::string& name = p.name;
    if (name == "Caption" && HasCaption()) {
        SetCaption(reader.String(p));
    } else if (name == "Color" && HasColor()) {
        SetColor(reader.Color(p));
    } else if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
        const int value = reader.Integer(p);
        if ((name == "Width" || name == "Height") && value < 0)
            reader.Fail(p, name + " cannot be negative");
        if (!IsCoordinate(value))
            reader.Fail(p, name + " must be between " + std::to_string(kMinCoordinate) + " and " +
                               std::to_string(kMaxCoordinate));
        // Properties come one at a time, so each is checked together with the other three values
        // as they stand. With Left at 8, a Width of 100 is tested as the span 8 to 108. The checks
        // precede SetBounds because it would clamp silently, without naming the layout's line.
        TRect r = bounds_;
        (name == "Left" ? r.Left : name == "Top" ? r.Top : name == "Width" ? r.Width : r.Height) = value;
        if (!FitsWindowSystem(r.Left, r.Top, r.Width, r.Height))
            reader.Fail(p, "the " + std::string(name == "Left" || name == "Width" ? "right" : "bottom") +
                               " edge would be beyond " + std::to_string(kMaxCoordinate));
        SetBounds(r.Left, r.Top, r.Width, r.Height);
    } else if (name == "TabOrder") {
        // A control without the property keeps -1 and so sorts ahead of TabOrder 0 in
        // TabOrderList.
        tabOrder_ = reader.Integer(p);
        if (tabOrder_ < 0)
            reader.Fail(p, "TabOrder cannot be negative");
    } else if (name == "Cursor") {
        cursor_ = reader.Enum<TCursor>(p, {{"crDefault", crDefault}, {"crArrow", crArrow},
                                           {"crIBeam", crIBeam}, {"crHandPoint", crHandPoint}});
    } else if (name == "Align") {
        align_ = reader.Enum<TAlign>(p, {{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom},
                                         {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}});
        // The enum reader takes all six names, so alTop gets as far as this test; AlignControls
        // docks alBottom alone.
        if (align_ != alNone && align_ != alBottom)
            reader.Fail(p, "only alNone and alBottom are supported");
    } else if (name == "ParentFont") {
        parentFont_ = reader.Boolean(p);
    } else if (name == "OnClick") {
        OnClick = reader.Event(p);
        // OnClick holds a do-nothing function by default, so testing it for emptiness would not
        // tell whether the layout bound one.
        clickBound_ = true;
    } else if (name == "AccessibleName") {
        SetAccessibleName(reader.String(p));
    } else if (name == "AccessibleDescription") {
        SetAccessibleDescription(reader.String(p));
    } else if (name.rfind("Font.", 0) == 0) {
        // One field is changed in a copy and the whole font set at the end, so fields read earlier
        // survive and an unknown field leaves the control untouched.
        TFont font = font_;
        const std::string field = name.substr(5);
        if (field == "Name") {
            font.Name = reader.String(p);
            if (font.Name.empty() || font.Name.size() > 31)
                reader.Fail(p, "a font name has 1 to 31 characters");
        } else if (field == "Height") {
            font.Height = reader.Integer(p);
            if (!IsFontHeight(font.Height))
                reader.Fail(p, "font height must be between -" + std::to_string(kMaxFontHeight) + " and " +
                                   std::to_string(kMaxFontHeight) + ", and not 0");
        } else if (field == "Color") {
            font.Color = reader.Color(p);
        } else if (field == "Charset") {
            font.Charset = reader.Enum<int>(p, {{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}});
        } else if (field == "Style") {
            font.Style = reader.Flags(p, {{"fsBold", fsBold}, {"fsItalic", fsItalic},
                                          {"fsUnderline", fsUnderline}, {"fsStrikeOut", fsStrikeOut}});
        } else {
            return false;
        }
        SetFont(font);
    } else {
        return false;
    }
    return true;
}
