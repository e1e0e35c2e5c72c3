// The component tree: ownership, and the state every control shares.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Graphics.h"
#include "forms/contrast.h"
#include "rtl/Classes.h"

// Same definition as the Windows headers give, so a window handle passes to
// the system's calls unchanged there; elsewhere it is the back end's own.
struct HWND__;
using HWND = HWND__*;

using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    // The far edges, saturated at the int range (a rectangle from anywhere
    // may be near it; controls' rectangles never are: SetBounds).
    int Right() const { return Saturated(static_cast<long long>(Left) + Width); }
    int Bottom() const { return Saturated(static_cast<long long>(Top) + Height); }
    bool operator==(const TRect& o) const
    {
        return Left == o.Left && Top == o.Top && Width == o.Width && Height == o.Height;
    }
    bool operator!=(const TRect& o) const { return !(*this == o); }

private:
    static int Saturated(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }
};

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TForm;

// A component owns the components created with it as their owner and
// destroys them, last created first, when it is destroyed.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* Owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::vector<TComponent*>& Components() const { return components_; }

    // The component as a form, or nullptr: a virtual query, not a cast, so
    // that the browser build needs no run-time type information.
    virtual TForm* AsForm() { return nullptr; }
    const TForm* AsForm() const { return const_cast<TComponent*>(this)->AsForm(); }

    std::string Name;

protected:
    // Destroys the owned components now, last created first.
    void DestroyComponents();

private:
    TComponent* owner_;
    std::vector<TComponent*> components_;
};

class LayoutPropertyReader;
struct LayoutProperty;

// What the back end keeps for one live control; each back end defines it.
struct NativeControl;
struct NativeControlDeleter {
    void operator()(NativeControl* native) const; // backend::DestroyControlWindow
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* Owner);
    ~TControl() override;

    // Position and size in pixels, relative to the form's client area.
    // Values a window system cannot take are clamped (ClampSpan).
    const TRect& BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font); // also turns ParentFont off
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont) { parentFont_ = parentFont; }
    // The parent's font, taken only while ParentFont is on.
    void InheritFont(const TFont& parentFont);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // What assistive technology (a screen reader) tells of the control
    // beyond what it shows: what it is, and what using it does. Empty leaves
    // the platform's own (a button's caption, a window's title).
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const std::string& name);
    const std::string& AccessibleDescription() const { return accessibleDescription_; }
    void SetAccessibleDescription(const std::string& description);
    // Whether assistive technology is to present it as a link, whose action
    // is a click.
    virtual bool IsLink() const { return false; }

    // The text and background colours it is drawn with on this desktop: the
    // layout's, unless they would not read there (ReadableColors).
    TShownColors ShownColors() const;

    TAlign Align() const { return align_; }
    TCursor Cursor() const { return cursor_; }
    int TabOrder() const { return tabOrder_; }
    // Whether Tab and the initial focus may land on the control.
    virtual bool TabStop() const { return false; }

    // The class the layout names it by (TButton...), empty for a form.
    virtual std::string_view LayoutClass() const { return {}; }
    // The form that owns it, if a form does.
    TForm* OwnerForm() const { return Owner() ? Owner()->AsForm() : nullptr; }

    // Never empty: a control with nothing bound does nothing when clicked.
    TNotifyEvent OnClick = [](TObject*) {};
    // What the back end calls when the user clicks the control. An error in
    // the handler stops here, reported, before it can unwind through the
    // window system's frames.
    void Click();

    // Whether the layout bound a handler to OnClick.
    bool ClickBound() const { return clickBound_; }

    // Reads one layout property; false when the control has no such property.
    virtual bool ReadProperty(const LayoutProperty& property, LayoutPropertyReader& reader);

    // The back end's window for this control, made once the layout is loaded.
    virtual void CreateNative(TForm& form) = 0;
    NativeControl* Native() const { return native_.get(); }

    // Fits the size to the content where the control sizes itself; the form
    // calls it once the layout is read, and the setters after that.
    virtual void AdjustSize() {}

protected:
    TColor color_ = clWindow;
    std::unique_ptr<NativeControl, NativeControlDeleter> native_;

    // The layout properties the class publishes beyond every control's.
    virtual bool HasCaption() const { return false; }
    virtual bool HasColor() const { return false; }

    // Each pushes one changed aspect to the live window (backend::Set...);
    // nothing before the window exists. A form has windows of its own kind.
    virtual void BoundsChanged();
    virtual void FontChanged();
    virtual void ColorsChanged();
    virtual void CaptionChanged();
    virtual void AccessibleTextsChanged();

private:
    void ChangeFont(const TFont& font);

    TRect bounds_;
    std::string caption_;
    std::string accessibleName_, accessibleDescription_;
    TFont font_;
    bool parentFont_ = true;
    TAlign align_ = alNone;
    TCursor cursor_ = crDefault;
    int tabOrder_ = -1;
    bool clickBound_ = false;
};

// The control as a T (TButton, TMemo, TStaticText: a class with its
// layout name in T::ClassName), or nullptr when it is of another class.
template <class T>
T* ControlAs(TControl* control)
{
    return control && control->LayoutClass() == T::ClassName ? static_cast<T*>(control) : nullptr;
}
template <class T>
const T* ControlAs(const TControl* control)
{
    return ControlAs<T>(const_cast<TControl*>(control));
}
