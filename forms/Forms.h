// Forms and the application object.
#pragma once

#include <exception>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"

enum TPosition { poDesigned, poDefault, poScreenCenter };

// How the main window starts, from the show command the program was given.
enum class TStartState { Normal, Maximized, ApplicationMinimized };
// The launcher's show commands (Windows' SW_ values) that choose how the
// main window starts; every other value, and none at all, shows it normally.
constexpr int kShowMaximized = 3;            // SW_SHOWMAXIMIZED
constexpr int kShowMinimizedNoActivate = 7;  // SW_SHOWMINNOACTIVE: the application starts minimised
TStartState StartStateFor(int showCommand);

struct NativeForm;
struct NativeFormDeleter {
    void operator()(NativeForm* native) const; // backend::DestroyFormWindow
};

class TForm : public TControl {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;
    TForm* AsForm() override { return this; }

    // Controls on the form, in creation order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    // Controls the Tab key visits, in tab order.
    std::vector<TControl*> TabOrderList() const;
    // All controls as they stand, top to bottom, then left to right: the
    // order a screen reader reads them in.
    std::vector<TControl*> VisualOrderList() const;
    // Where the focus goes when the form is first shown: the first control
    // in tab order, or nullptr when none takes the focus.
    TControl* FirstFocusControl() const;
    // The frame a window system draws around the client area, in pixels
    // on each side; the title bar is in Top.
    struct TFrameSize {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    };
    // The window's client rectangle on the screen for its Position, given
    // the screen's work area (the screen less the task bars) and the frame:
    // the frame and the client together have the stored outer size, or the
    // work area's where that is smaller, and the title bar is on the work
    // area.
    TRect PlacementIn(const TRect& workArea, const TFrameSize& frame) const;

    TPosition Position() const { return position_; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    int TextHeight() const { return textHeight_; }

    // The client area's size.
    int ClientWidth() const;
    int ClientHeight() const;
    // How far the undocked controls reach: the area the client scrolls over.
    TRect ScrollRange() const;
    // The height the docked controls (the bottom strip) take off the client area.
    int DockedHeight() const;
    // Docks the aligned controls into a client area of this size; returns
    // the height left above them.
    int AlignControls(int clientWidth, int clientHeight);

    HWND Handle() const;
    // What a click added to the form's memos, told to assistive technology
    // (a screen reader) once the click's handler has returned: a blind user
    // hears the answers a press appended while the focus stays on the
    // button, as a sighted one sees them appear. Appends outside a click
    // are shown only.
    void NoteAppended(const std::string& text);
    void Show(TStartState state = TStartState::Normal);
    void Close();
    bool Visible() const;

    bool ReadProperty(const LayoutProperty& property, LayoutPropertyReader& reader) override;
    NativeForm* NativeWindow() const { return nativeForm_.get(); }

protected:
    bool HasCaption() const override { return true; }
    bool HasColor() const override { return true; }
    void BoundsChanged() override;
    void FontChanged() override;
    void ColorsChanged() override;
    void CaptionChanged() override;
    void AccessibleTextsChanged() override;

    // The form class's control fields and handlers, published by name for
    // the layout to bind.
    struct FieldBinding {
        std::string name;
        std::string className;
        std::function<bool(TControl*)> assign; // false: the control is of another class
    };
    struct HandlerBinding {
        std::string name;
        TNotifyEvent handler;
    };
    struct Published {
        std::string className;
        std::vector<FieldBinding> fields;
        std::vector<HandlerBinding> handlers;
    };

    template <class T>
    static FieldBinding Field(const char* name, T*& slot)
    {
        return {name, T::ClassName, [&slot](TControl* control) {
                    slot = ControlAs<T>(control);
                    return slot != nullptr;
                }};
    }
    template <class F>
    HandlerBinding Handler(const char* name, void (F::*method)(TObject*))
    {
        F* self = static_cast<F*>(this);
        return {name, [self, method](TObject* sender) { (self->*method)(sender); }};
    }

    // Reads the stored layout: creates the controls, sets their properties,
    // binds fields and handlers, scales to the screen, then makes the window.
    // Throws ELayoutError (naming the line) before any window exists.
    void LoadLayout(std::string_view layout, const Published& published);

private:
    // A form is no other form's child: LoadLayout makes its window.
    void CreateNative(TForm& form) override;
    friend class LayoutLoader;
    void ScaleToScreen();
    void AddControl(TControl* control) { controls_.push_back(control); }
    friend class TControl; // a control leaves the list as it goes, and clicks through the form
    void RemoveControl(TControl* control);
    // Brackets a control's click: what is appended in between is announced
    // at the end of the outermost one.
    void BeginClick() { ++clicking_; }
    void EndClick();
    // The top-level window, then its controls' windows.
    void CreateNativeWindow();

    // Checks that scaling left every font within what a window system
    // takes (the rectangles are checked as they scale); throws ELayoutError
    // naming `line`, the setting that scaled them.
    void CheckScaledLayout(int line) const;
    [[noreturn]] void FailScaled(int line, const std::string& what) const;

    std::vector<TControl*> controls_;
    TPosition position_ = poDesigned;
    int pixelsPerInch_ = 96;
    // Where the layout set them (else the form's line), for errors.
    int pixelsPerInchLine_ = 0, textHeightLine_ = 0;
    int textHeight_ = 13;
    int clicking_ = 0;
    std::string appendedInClick_;
    std::unique_ptr<NativeForm, NativeFormDeleter> nativeForm_;
};

class TApplication : public TComponent {
public:
    TApplication() : TComponent(nullptr) {}
    ~TApplication() override;

    // Sets up the window system; before any form is created.
    void Initialize();
    // The same, handing the window system the program's command line for
    // its own options (as a Qt program takes -platform, -style, -display).
    void Initialize(int& argc, char** argv);
    // What Initialize was given, or nullptr.
    int* ArgumentCount() const { return argc_; }
    char** Arguments() const { return argv_; }
    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(this);
        if (!mainForm_)
            mainForm_ = reference;
    }
    TForm* MainForm() const { return mainForm_; }
    // Shows the main form as the start-up show command says, runs the
    // message loop until the main form is closed, then releases the forms
    // and the window system. A back end may end the process there instead,
    // where nothing but the time it takes would tell the two apart, or never
    // return (the browser's loop outlives main): nothing the program needs
    // may follow it.
    void Run();
    // Releases the forms, last created first, while the window system is
    // still up; Run does it when the message loop ends.
    void DestroyForms() { DestroyComponents(); }

    // Reports an error where the user can see it.
    void ShowException(const std::exception& error);
    // What the window system's callbacks do with an exception that escaped
    // an event handler: OnException when set, else ShowException; the
    // program goes on.
    void HandleException(TObject* Sender, const std::exception& error);
    std::function<void(TObject* Sender, const std::exception& error)> OnException;

private:
    TForm* mainForm_ = nullptr;
    int* argc_ = nullptr;
    char** argv_ = nullptr;
};

extern TApplication* Application;

// Runs code that the window system called (a window procedure, an event
// handler): no exception may unwind through the system's frames, so one
// that escapes goes to Application->HandleException. False when one did.
template <class F>
bool CallFromWindowSystem(TObject* sender, F&& code) noexcept
{
    try {
        code();
        return true;
    } catch (const std::exception& error) {
        Application->HandleException(sender, error);
    } catch (...) {
        Application->HandleException(sender, std::runtime_error("an unknown error"));
    }
    return false;
}
