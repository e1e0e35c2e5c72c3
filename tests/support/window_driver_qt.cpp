/*
 * Plays the user on Qt widgets by sending them QTest mouse and key events, and reads results back
 * from the widgets, their palettes and the accessibility interface. Keys go to the widget that has
 * the application's focus, or to the form's window when there is none, so a test sets the focus
 * before it types. The input functions end in Flush, so their queued effects are handled before
 * the caller looks. Apart from the focus search, the control functions need a control whose native
 * widget already exists.
 */
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include "forms/caption_text.h"
#include "forms/qt/qt_native.h"
#include "tests/support/window_driver.h"

namespace driver {
namespace {

// The cast is unchecked and holds only while the form's handle is the address of a QWidget.
QWidget* WindowOf(TForm& form) { return reinterpret_cast<QWidget*>(form.Handle()); }

QWidget* WidgetOf(TControl& control) { return control.Native()->widget; }

// Focus belongs to the application, not to the form: if another of its windows has it, the keys go
// there.
QWidget* FocusTarget(TForm& form)
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : WindowOf(form);
}

// Searches all descendants and gives nullptr when there is no scroll area; the scroll bar queries
// below dereference the result, so they need a form that has one.
QScrollArea* ScrollAreaOf(TForm& form) { return WindowOf(form)->findChild<QScrollArea*>(); }

} // namespace

void ShowAndActivate(TForm& form)
{
    form.Show();
    QWidget* window = WindowOf(form);
    window->activateWindow();
    // Some platforms have no notion of an active window; being on screen
    // is then the best there is.
    if (!QTest::qWaitForWindowActive(window))
        (void)QTest::qWaitForWindowExposed(window);
    Flush();
}

void Flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void HandleEventsFor(std::chrono::milliseconds duration) { QTest::qWait(static_cast<int>(duration.count())); }

void Click(TControl& control)
{
    QWidget* widget = WidgetOf(control);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    Flush();
}

void PressKey(TForm& form, Key key)
{
    // Chosen once, before the key: a Tab that moves the focus is still released on the widget
    // where it was pressed.
    QWidget* target = FocusTarget(form);
    switch (key) {
    case Key::Return: QTest::keyClick(target, Qt::Key_Return); break;
    case Key::Space: QTest::keyClick(target, Qt::Key_Space); break;
    case Key::Tab: QTest::keyClick(target, Qt::Key_Tab); break;
    case Key::Escape: QTest::keyClick(target, Qt::Key_Escape); break;
    case Key::BackTab: QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier); break;
    case Key::CtrlEnd: QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier); break;
    case Key::SelectAll: QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); break;
    }
    Flush();
}

void Type(TForm& form, const std::string& text)
{
    // By character: a UTF-8 sequence, or a surrogate pair, is one key.
    const QString characters = QString::fromStdString(text);
    // The focus is looked up again for each character, because a key just typed may have moved it.
    for (int i = 0; i < characters.size(); ++i) {
        if (characters[i] == QLatin1Char('\n')) {
            QTest::keyClick(FocusTarget(form), Qt::Key_Return);
        } else {
            const int length = characters[i].isHighSurrogate() && i + 1 < characters.size() ? 2 : 1;
            QTest::keyClicks(FocusTarget(form), characters.mid(i, length));
            // Steps over the second half of a pair: a pair at index 3 leaves i at 4, and the loop
            // goes on at 5.
            i += length - 1;
        }
    }
    Flush();
}

void Paste(TForm& form, const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(FocusTarget(form), Qt::Key_V, Qt::ControlModifier);
    Flush();
}

TControl* Focused(TForm& form)
{
    // Only a control's own widget matches; focus on the form's window or on a widget nested inside
    // a control gives nullptr.
    const QWidget* focused = QApplication::focusWidget();
    for (TControl* control : form.Controls())
        if (control->Native() && WidgetOf(*control) == focused)
            return control;
    return nullptr;
}

std::string WindowTitle(TForm& form) { return WindowOf(form)->windowTitle().toStdString(); }

// A window that draws its own frame has its client area inside it.
TRect NativeBounds(TControl& control)
{
    QWidget* widget = WidgetOf(control);
    // geometry() counts from the parent's outer corner, so the parent's margins are taken off:
    // with margins of 2, a widget at (12, 22) is reported at (10, 20).
    const QPoint origin = widget->parentWidget() ? widget->parentWidget()->contentsRect().topLeft() : QPoint();
    const QRect g = widget->geometry().translated(-origin);
    return {g.x(), g.y(), g.width(), g.height()};
}

void ResizeClient(TForm& form, int width, int height)
{
    QWidget* window = WindowOf(form);
    // The margins are added back because resize() sets the whole widget: with 2 pixels on each
    // side, a request for 400 x 300 resizes it to 404 x 304.
    const QSize frame = window->size() - window->contentsRect().size();
    window->resize(width + frame.width(), height + frame.height());
    Flush();
}

bool CaptionFits(TControl& control)
{
    QWidget* widget = WidgetOf(control);
    const QFontMetrics metrics(widget->font());
    // With TextShowMnemonic the ampersand that marks a shortcut letter takes no width, as when the
    // caption is drawn.
    const QSize text = metrics.size(Qt::TextShowMnemonic, QString::fromStdString(control.Caption()));
    QRect room = widget->contentsRect();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        // A button's frame and padding depend on the style, so the style is asked for the space
        // left to the text; contentsRect() would not leave them out.
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    return text.width() <= room.width() && text.height() <= room.height();
}

std::string NativeCaption(TControl& control)
{
    QWidget* widget = WidgetOf(control);
    if (auto* button = qobject_cast<QPushButton*>(widget))
        return ShownCaptionOf(button->text().toStdString()).text;
    // Rich text goes through a document to drop its tags, so the caller gets the words on screen
    // and not the HTML. Widgets that are neither buttons nor labels give an empty string.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->textFormat() != Qt::RichText)
            return label->text().toStdString();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText().toStdString();
    }
    return {};
}

TShownColors NativeColors(TControl& control)
{
    const QWidget* widget = WidgetOf(control);
    const QPalette palette = widget->palette();
    // A text edit paints with the Text and Base roles, other widgets with WindowText and Window;
    // reading the wrong pair would return colours that are not on screen.
    const bool memo = qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
    const QColor text = palette.color(memo ? QPalette::Text : QPalette::WindowText);
    const QColor background = palette.color(memo ? QPalette::Base : QPalette::Window);
    const auto rgb = [](const QColor& c) {
        return TRgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
    };
    return {rgb(text), rgb(background)};
}

AccessibleTexts Accessible(TControl& control)
{
    // Qt keeps ownership of the interface, so it is not deleted here. Without one, the texts stay
    // empty and link stays false.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(WidgetOf(control));
    if (!accessible)
        return {};
    return {accessible->text(QAccessible::Name).toStdString(),
            accessible->text(QAccessible::Description).toStdString(), accessible->role() == QAccessible::Link};
}

// A 13-pixel font gives -13. pixelSize() is -1 for a font set in points, so the result has meaning
// only for fonts sized in pixels.
int NativeFontHeight(TControl& control) { return -WidgetOf(control)->font().pixelSize(); }

// isVisible() also requires the ancestors to be shown, so this is false until the form is on
// screen.
bool HorizontalScrollBarShown(TForm& form) { return ScrollAreaOf(form)->horizontalScrollBar()->isVisible(); }

bool VerticalScrollBarShown(TForm& form) { return ScrollAreaOf(form)->verticalScrollBar()->isVisible(); }

} // namespace driver
