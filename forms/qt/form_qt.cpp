#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

#include "forms/qt/own_title_bar_qt.h"
#include "forms/qt/qt_native.h"
#include "forms/qt/wayland_buffers_qt.h"
#include "forms/qt/x11_frame_qt.h"

// The form's client area (its contents rectangle, inside the frame it may
// draw itself): the undocked controls on a scrolled content widget, the
// docked strip below it along the bottom edge.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm& form) : form_(form)
    {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(false);
        scroll_->setFocusPolicy(Qt::NoFocus);
        content_ = new QWidget;
        scroll_->setWidget(content_);
        if (wayland_buffers::WindowsDrawOwnTitleBars())
            ownFrame_ = new OwnFrame(*this);
    }

    QWidget* Content() const { return content_; }
    QScrollArea* Scroll() const { return scroll_; }

    // Every setting of the form's, as the window is made.
    void ApplyForm()
    {
        setWindowTitle(QString::fromStdString(form_.Caption()));
        // Assistive technology names a window by its title unless told otherwise.
        ApplyAccessibleTexts(*this, form_);
        setFont(ToQFont(form_.Font()));
        ApplyColor();
        const TRect range = form_.ScrollRange();
        content_->resize(range.Width, range.Height);
    }

    void ApplyColor()
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, ToQColor(form_.Color()));
        setPalette(p);
        setAutoFillBackground(true);
        scroll_->setPalette(p);
        scroll_->viewport()->setPalette(p);
        content_->setPalette(p);
        content_->setAutoFillBackground(true);
    }

    // Sets the outer size the layout stores; the frame is only known once a
    // window manager has framed the window, and there may be none.
    void ResizeOuter(int width, int height)
    {
        outerWidth_ = width;
        outerHeight_ = height;
        // Once framed, the frame's share comes off the client size.
        const QSize frame = fittedFrame_ ? QSize(fittedFrame_->Left + fittedFrame_->Right,
                                                 fittedFrame_->Top + fittedFrame_->Bottom)
                                         : QSize(0, 0);
        resize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
    }

    // The window in its frame: the whole of it has the stored outer size,
    // placed as the form says.
    void FitInFrame(const TForm::TFrameSize& frame)
    {
        fittedFrame_ = frame;
        if (form_.Position() == poDefault) {
            resize(outerWidth_ - frame.Left - frame.Right, outerHeight_ - frame.Top - frame.Bottom);
        } else {
            const TRect place = form_.PlacementIn(backend::WorkArea(), frame);
            setGeometry(place.Left, place.Top, place.Width, place.Height);
        }
    }

protected:
    // The desktop's colours changed (a dark or high-contrast theme switched
    // on while the program runs): the system colours are resolved again,
    // and with them which text colours read.
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::ApplicationPaletteChange) {
            ApplyColor();
            for (TControl* control : form_.Controls())
                backend::SetControlColors(*control);
            if (ownFrame_)
                ownFrame_->Renew();
            else
                RenewQtsTitleBar();
            ShowFrameShade(*this);
        }
        // The frame it draws itself changed with the window's state.
        if (event->type() == QEvent::ContentsRectChange)
            LayOut();
        return handled;
    }

    // Where the compositor draws no title bars (mutter on Wayland) and the
    // user had Qt draw them (wayland_buffers_qt.h), Qt draws the window's
    // own, in the colours the application had when it made it, and keeps
    // them. Made again, it takes the new ones: the window's flags changed
    // there and back have Qt make it again, without hiding the window as
    // QWidget::setWindowFlags would.
    void RenewQtsTitleBar()
    {
        QWindow* handle = windowHandle();
        if (!handle || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            return;
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags | Qt::FramelessWindowHint);
        handle->setFlags(flags);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        LayOut();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (ownFrame_) {
            QPainter painter(this);
            ownFrame_->PaintBorder(painter);
        }
    }

    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (shown_)
            return;
        shown_ = true;
        if (const TControl* first = form_.FirstFocusControl(); first && first->Native())
            first->Native()->widget->setFocus(Qt::ActiveWindowFocusReason);
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        // The first time a frame shows up, take it out of the client size so
        // the whole window, frame included, has the stored size, and place
        // the window again now that its title bar's height is known; unless
        // the window manager said the frame before the window appeared.
        if (!fittedFrame_ && outerWidth_ > 0 && !isMaximized()) {
            const QRect outer = frameGeometry(), client = geometry();
            if (outer.size() != client.size()) {
                const TForm::TFrameSize frame{client.left() - outer.left(), client.top() - outer.top(),
                                              outer.right() - client.right(), outer.bottom() - client.bottom()};
                FitInFrame(frame);
            }
        }
    }

private:
    void LayOut()
    {
        const QRect client = contentsRect();
        const int above = form_.AlignControls(client.width(), client.height());
        scroll_->setGeometry(client.x(), client.y(), client.width(), above);
    }

    TForm& form_;
    OwnFrame* ownFrame_ = nullptr;
    QScrollArea* scroll_;
    QWidget* content_;
    bool shown_ = false;
    std::optional<TForm::TFrameSize> fittedFrame_;
    int outerWidth_ = 0, outerHeight_ = 0;
};

namespace {

// A form is an application's window to assistive technology (a frame on
// AT-SPI), where Qt would present a plain widget as a filler. Consulted
// before Qt's own factory (QAccessible::installFactory: the latest first).
QAccessibleInterface* AccessibleFor(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

// On Wayland a window comes to the front only with the activation token of
// the launcher that started it, which Qt 6.4 sends with the window's first
// request to be activated (its first showing) from XDG_ACTIVATION_TOKEN
// alone. GLib before 2.76 (Debian 12's: gtk-launch, GNOME's launchers)
// hands the token in DESKTOP_STARTUP_ID instead. Either way it is this
// window's: the programs it starts later (the browser) must not take it.
void TakeLaunchersActivationToken()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (qEnvironmentVariableIsEmpty("XDG_ACTIVATION_TOKEN") && !qEnvironmentVariableIsEmpty("DESKTOP_STARTUP_ID"))
        qputenv("XDG_ACTIVATION_TOKEN", qgetenv("DESKTOP_STARTUP_ID"));
    qunsetenv("DESKTOP_STARTUP_ID");
}

} // namespace

QWidget* NativeParentFor(const TForm& form, const TControl& control)
{
    FormWindow* window = form.NativeWindow()->window;
    return control.Align() == alNone ? window->Content() : window;
}

QWidget* FormWidget(const TForm& form)
{
    return form.NativeWindow() ? form.NativeWindow()->window.data() : nullptr;
}

namespace backend {

NativeForm* CreateFormWindow(TForm& form)
{
    // Every widget gets the form's font or its own; making the form's the
    // default too spares loading a font that nothing would show.
    QApplication::setFont(ToQFont(form.Font()));
    static const bool factoryInstalled = (QAccessible::installFactory(AccessibleFor), true);
    (void)factoryInstalled;
    auto* window = new FormWindow(form);
    window->ApplyForm();
    return new NativeForm{window};
}

void FinishFormWindow(TForm& form)
{
    const auto tabOrder = form.TabOrderList();
    for (size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1]->Native()->widget, tabOrder[i]->Native()->widget);
    // A screen reader reads a window's controls in the order of its
    // accessible children, which Qt takes from the widgets' order among
    // their siblings, and raising a widget puts it last: raised in visual
    // order (top to bottom, then left to right) they are read as they
    // stand, the introduction first. The controls do not overlap, so
    // nothing is drawn differently.
    for (TControl* control : form.VisualOrderList())
        if (control->Native() && control->Native()->widget)
            control->Native()->widget->raise();
    form.NativeWindow()->window->ResizeOuter(form.BoundsRect().Width, form.BoundsRect().Height);
}

void DestroyFormWindow(NativeForm* native)
{
    delete native->window.data();
    delete native;
}

void SetFormBounds(TForm& form)
{
    if (FormWindow* window = form.NativeWindow()->window) {
        const TRect outer = form.BoundsRect();
        window->ResizeOuter(outer.Width, outer.Height);
        if (form.Position() == poDesigned)
            window->move(outer.Left, outer.Top);
    }
}

void SetFormCaption(TForm& form)
{
    if (FormWindow* window = form.NativeWindow()->window)
        window->setWindowTitle(QString::fromStdString(form.Caption()));
}

void SetFormColor(TForm& form)
{
    if (FormWindow* window = form.NativeWindow()->window)
        window->ApplyColor();
}

void SetFormAccessibleTexts(TForm& form)
{
    if (FormWindow* window = form.NativeWindow()->window)
        ApplyAccessibleTexts(*window, form);
}

HWND FormHandle(const TForm& form)
{
    return reinterpret_cast<HWND>(static_cast<QWidget*>(form.NativeWindow()->window.data()));
}

TRect FormClientRect(const TForm& form)
{
    const FormWindow* window = form.NativeWindow()->window;
    if (!window)
        return TRect{0, 0, 0, 0};
    const QRect client = window->contentsRect();
    return TRect{0, 0, client.width(), client.height()};
}

void ShowForm(TForm& form, TStartState state)
{
    FormWindow* window = form.NativeWindow()->window;
    // A window manager that says the frame beforehand has the window placed
    // in it from the start; otherwise it is placed again once framed (and
    // there may be no frame at all).
    ShowFrameShade(*window);
    const std::optional<TForm::TFrameSize> frame =
        state == TStartState::Normal ? FrameExtentsBeforeMapping(*window) : std::nullopt;
    if (frame) {
        window->FitInFrame(*frame);
    } else if (form.Position() != poDefault) {
        const TRect place = form.PlacementIn(WorkArea(), {});
        window->move(place.Left, place.Top);
    }
    TakeLaunchersActivationToken();
    switch (state) {
    case TStartState::Maximized: window->showMaximized(); break;
    case TStartState::ApplicationMinimized: window->showMinimized(); break;
    case TStartState::Normal: window->show(); break;
    }
    wayland_buffers::FirstWindowShown();
}

void CloseForm(TForm& form)
{
    if (FormWindow* window = form.NativeWindow()->window)
        window->close();
}

bool FormVisible(const TForm& form)
{
    const FormWindow* window = form.NativeWindow()->window;
    return window && window->isVisible();
}

} // namespace backend
