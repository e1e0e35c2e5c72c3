#include "forms/Controls.h"

#include <algorithm>

#include "forms/Forms.h"
#include "forms/layout_reader.h"

TComponent::TComponent(TComponent* Owner) : owner_(Owner)
{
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
    if (auto* form = dynamic_cast<TForm*>(Owner()))
        form->RemoveControl(this);
}

void TControl::Click()
{
    CallFromWindowSystem(this, [this] { OnClick(this); });
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    bounds_ = {left, top, width, height};
    ApplyToNative();
}

void TControl::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (native_)
        AdjustSize();
    ApplyToNative();
}

void TControl::SetFont(const TFont& font)
{
    font_ = font;
    parentFont_ = false;
    if (native_)
        AdjustSize();
    ApplyToNative();
}

void TControl::InheritFont(const TFont& parentFont)
{
    if (!parentFont_)
        return;
    font_ = parentFont;
    if (native_)
        AdjustSize();
    ApplyToNative();
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    ApplyToNative();
}

void TControl::SetAccessibleName(const std::string& name)
{
    accessibleName_ = name;
    ApplyToNative();
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    accessibleDescription_ = description;
    ApplyToNative();
}

TShownColors TControl::ShownColors() const
{
    return ReadableColors(font_.Color, color_, IsLink(), backend::SystemColor);
}


bool TControl::ReadProperty(const LayoutProperty& p, LayoutPropertyReader& reader)
{
    const std::string& name = p.name;
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height") {
        const int value = reader.Integer(p);
        if ((name == "Width" || name == "Height") && value < 0)
            reader.Fail(p, name + " cannot be negative");
        // Window systems keep coordinates in 16 bits; scaling stays in range.
        if (value < -32768 || value > 32767)
            reader.Fail(p, name + " must be between -32768 and 32767");
        TRect r = bounds_;
        (name == "Left" ? r.Left : name == "Top" ? r.Top : name == "Width" ? r.Width : r.Height) = value;
        SetBounds(r.Left, r.Top, r.Width, r.Height);
    } else if (name == "TabOrder") {
        tabOrder_ = reader.Integer(p);
        if (tabOrder_ < 0)
            reader.Fail(p, "TabOrder cannot be negative");
    } else if (name == "Cursor") {
        cursor_ = reader.Enum<TCursor>(p, {{"crDefault", crDefault}, {"crArrow", crArrow},
                                           {"crIBeam", crIBeam}, {"crHandPoint", crHandPoint}});
    } else if (name == "Align") {
        align_ = reader.Enum<TAlign>(p, {{"alNone", alNone}, {"alTop", alTop}, {"alBottom", alBottom},
                                         {"alLeft", alLeft}, {"alRight", alRight}, {"alClient", alClient}});
        if (align_ != alNone && align_ != alBottom)
            reader.Fail(p, "only alNone and alBottom are supported");
    } else if (name == "ParentFont") {
        parentFont_ = reader.Boolean(p);
    } else if (name == "OnClick") {
        OnClick = reader.Event(p);
        clickBound_ = true;
    } else if (name == "AccessibleName") {
        SetAccessibleName(reader.String(p));
    } else if (name == "AccessibleDescription") {
        SetAccessibleDescription(reader.String(p));
    } else if (name.rfind("Font.", 0) == 0) {
        TFont font = font_;
        const std::string field = name.substr(5);
        if (field == "Name") {
            font.Name = reader.String(p);
            if (font.Name.empty() || font.Name.size() > 31)
                reader.Fail(p, "a font name has 1 to 31 characters");
        } else if (field == "Height") {
            font.Height = reader.Integer(p);
            if (font.Height == 0 || font.Height < -1000 || font.Height > 1000)
                reader.Fail(p, "font height must be between -1000 and 1000, and not 0");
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
