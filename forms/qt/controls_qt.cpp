#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "forms/StdCtrls.h"
#include "forms/caption_text.h"
#include "forms/qt/qt_native.h"

namespace {

// The strip's label: the left button's presses and releases go to the
// strip, which decides what is a click.
class ClickLabel : public QLabel {
public:
    ClickLabel(TStaticText& strip, QWidget* parent) : QLabel(parent), strip_(strip) {}

    TStaticText& Strip() const { return strip_; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            strip_.MouseDown(false);
        QLabel::mousePressEvent(event);
    }
    // The second press of a double-click comes as this event.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            strip_.MouseDown(true);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton)
            strip_.MouseUp(rect().contains(event->position().toPoint()));
    }

private:
    TStaticText& strip_;
};

// Lays a memo's lines one text height apart, as the classic edit control
// does, where Qt's plain-text layout would add the font's leading and round
// each line up: otherwise a memo holds fewer lines than its layout was made
// for. Each block is laid out by Qt as usual, then its lines are restacked
// at the pitch; the edit places and paints blocks by blockBoundingRect.
// The document has no margin, as the classic control has none above or below
// its lines (Qt would need it twice over, and scroll a full memo by a line);
// lines keep a pixel from the left border instead.
class FixedPitchLayout : public QPlainTextDocumentLayout {
public:
    static constexpr int kTextInset = 1;

    explicit FixedPitchLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

    void SetPitch(int pitch)
    {
        if (pitch == pitch_)
            return;
        pitch_ = pitch;
        requestUpdate();
    }

    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block); // lays the block out if it must
        QTextLayout* layout = block.layout();
        if (pitch_ <= 0 || !block.isVisible() || !layout || layout->lineCount() == 0)
            return rect;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            const QPointF place(kTextInset, i * pitch_);
            if (line.position() != place) {
                line.setLeadingIncluded(false);
                line.setPosition(place);
            }
        }
        rect.setHeight(layout->lineCount() * pitch_);
        return rect;
    }

private:
    int pitch_ = 0;
};

// A caption as markup that shows it as the classic label does: ampersands
// gone, the character after each one underlined.
QString CaptionMarkup(const ShownCaption& shown)
{
    QString markup;
    for (const CaptionRun& run : CaptionRuns(shown)) {
        const QString text = QString::fromStdString(run.text).toHtmlEscaped();
        markup += run.underlined ? "<u>" + text + "</u>" : text;
    }
    return "<span style=\"white-space:pre\">" + markup + "</span>"; // spaces as they stand
}

// The strip to assistive technology: Qt presents a label as static text
// with no action, which a screen-reader user can neither use nor tell from
// the text around it. This is a link whose one action does what a click
// does; it still takes no focus.
class AccessibleLink : public QAccessibleWidget {
public:
    explicit AccessibleLink(ClickLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t); // the accessible name and description
        if (t == QAccessible::Name && text.isEmpty())
            text = QString::fromStdString(ShownCaptionOf(Label()->Strip().Caption()).text);
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // After the request is answered, as a button's press action clicks it.
    void doAction(const QString& action) override
    {
        if (action != pressAction())
            return;
        ClickLabel* label = Label();
        QMetaObject::invokeMethod(label, [label] { label->Strip().Press(); }, Qt::QueuedConnection);
    }

private:
    ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

// Consulted before Qt's own factory, which was installed with the
// application object (QAccessible::installFactory: the latest comes first).
QAccessibleInterface* AccessibleFor(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<ClickLabel*>(object); label && label->Strip().IsLink())
        return new AccessibleLink(label);
    return nullptr;
}

// The layout's colour as Qt has it, unless the readable-colour rule chose
// another: on a theme where the layout's colours read, exactly what they
// always were.
QColor Shown(TColor layout, TRgb shown)
{
    const QColor color = ToQColor(layout);
    if (color.red() == shown.red && color.green() == shown.green && color.blue() == shown.blue)
        return color;
    return QColor(shown.red, shown.green, shown.blue);
}

// The memo's edit box. Qt 6.4 crashes pasting from a clipboard nobody owns
// (as after logging in), inside its own insertFromMimeData: such a paste
// has nothing to insert, so it stops here.
class MemoEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    // The selection shows while the memo has the focus, and while a pop-up
    // of its own (its context menu) holds it for a moment; once the focus
    // has gone elsewhere the selection is kept but not shown, as the
    // classic edit box hides it, so only the focused memo's is seen. Qt
    // draws an unfocused memo, and one under an open pop-up, in the
    // inactive colours: those are the highlight's, or the memo's own.
    void ShowSelectionColours(QPalette& palette) const
    {
        palette.setColor(QPalette::Inactive, QPalette::Highlight,
                         selectionShown_ ? palette.color(QPalette::Active, QPalette::Highlight)
                                         : palette.color(QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         selectionShown_ ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                         : palette.color(QPalette::Text));
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        SetSelectionShown(true);
        QPlainTextEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        if (event->reason() != Qt::PopupFocusReason)
            SetSelectionShown(false);
        QPlainTextEdit::focusOutEvent(event);
    }

    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (canInsertFromMimeData(source))
            QPlainTextEdit::insertFromMimeData(source);
    }
    // Shift+F10 opens the context menu at the caret, as the Menu key does:
    // the keyboard's way to it where there is no Menu key.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_F10 || event->modifiers() != Qt::ShiftModifier) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        event->accept();
        const QPoint caret = viewport()->mapTo(this, cursorRect().center());
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, caret, mapToGlobal(caret));
        QCoreApplication::sendEvent(this, &menu);
    }

private:
    void SetSelectionShown(bool shown)
    {
        if (shown == selectionShown_)
            return;
        selectionShown_ = shown;
        QPalette p = palette();
        ShowSelectionColours(p);
        setPalette(p);
    }

    bool selectionShown_ = false;
};

QWidget* WidgetOf(const TControl& control)
{
    return control.Native() ? control.Native()->widget.data() : nullptr;
}

QPlainTextEdit* EditOf(const TMemo& memo) { return static_cast<QPlainTextEdit*>(WidgetOf(memo)); }

Qt::CursorShape ToQtCursor(TCursor cursor)
{
    switch (cursor) {
    case crHandPoint: return Qt::PointingHandCursor;
    case crIBeam: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
    }
}

// In the parent's client area: a window that draws its own frame keeps its
// docked controls inside it.
void PlaceWidget(QWidget& widget, const TControl& control)
{
    const TRect& r = control.BoundsRect();
    const QPoint origin = widget.parentWidget() ? widget.parentWidget()->contentsRect().topLeft() : QPoint();
    widget.setGeometry(origin.x() + r.Left, origin.y() + r.Top, r.Width, r.Height);
}

void ShowFont(QWidget& widget, const TControl& control)
{
    widget.setFont(ToQFont(control.Font()));
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&widget))
        if (auto* layout = dynamic_cast<FixedPitchLayout*>(edit->document()->documentLayout()))
            layout->SetPitch(backend::MeasureTextHeight(control.Font()));
}

void ShowColors(QWidget& widget, const TControl& control)
{
    QPalette palette = widget.palette();
    const QColor text = Shown(control.Font().Color, control.ShownColors().text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    if (auto* memo = dynamic_cast<MemoEdit*>(&widget)) {
        palette.setColor(QPalette::Base, ToQColor(control.Color()));
        memo->ShowSelectionColours(palette);
    } else if (qobject_cast<QLabel*>(&widget))
        palette.setColor(QPalette::Window, ToQColor(control.Color()));
    widget.setPalette(palette);
}

void ShowCaptionOf(QWidget& widget, const TControl& control)
{
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        // Plain text where nothing is underlined: a rich-text label costs a
        // text document of its own.
        const ShownCaption shown = ShownCaptionOf(control.Caption());
        label->setTextFormat(shown.underlined.empty() ? Qt::PlainText : Qt::RichText);
        label->setText(shown.underlined.empty() ? QString::fromStdString(shown.text) : CaptionMarkup(shown));
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        button->setText(QString::fromStdString(control.Caption()));
    }
}

// The widget as the control's window, with every setting the control has.
NativeControl* Adopt(TControl& control, QWidget* widget)
{
    static const bool factoryInstalled = (QAccessible::installFactory(AccessibleFor), true);
    (void)factoryInstalled;
    widget->setObjectName(QString::fromStdString(control.Name));
    if (control.Cursor() != crDefault)
        widget->setCursor(ToQtCursor(control.Cursor()));
    PlaceWidget(*widget, control);
    ShowFont(*widget, control);
    ShowColors(*widget, control);
    ShowCaptionOf(*widget, control);
    ApplyAccessibleTexts(*widget, control);
    return new NativeControl{widget};
}

} // namespace

void ApplyAccessibleTexts(QWidget& widget, const TControl& control)
{
    if (const QString name = QString::fromStdString(control.AccessibleName()); widget.accessibleName() != name)
        widget.setAccessibleName(name);
    if (const QString description = QString::fromStdString(control.AccessibleDescription());
        widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}

namespace backend {

TRgb SystemColor(TColor color)
{
    const QColor c = color == clHotLight ? QApplication::palette().color(QPalette::Link) : ToQColor(color);
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

void DestroyControlWindow(NativeControl* native)
{
    delete native->widget.data(); // already gone if its window went first
    delete native;
}

void SetControlBounds(TControl& control)
{
    if (QWidget* widget = WidgetOf(control))
        PlaceWidget(*widget, control);
}

void SetControlFont(TControl& control)
{
    if (QWidget* widget = WidgetOf(control))
        ShowFont(*widget, control);
}

void SetControlColors(TControl& control)
{
    if (QWidget* widget = WidgetOf(control))
        ShowColors(*widget, control);
}

void SetControlCaption(TControl& control)
{
    if (QWidget* widget = WidgetOf(control))
        ShowCaptionOf(*widget, control);
}

void SetControlAccessibleTexts(TControl& control)
{
    if (QWidget* widget = WidgetOf(control))
        ApplyAccessibleTexts(*widget, control);
}

NativeControl* CreateButton(TButton& button, TForm& form)
{
    auto* widget = new QPushButton(NativeParentFor(form, button));
    // Return on the focused button clicks it, as Space does.
    widget->setAutoDefault(true);
    QObject::connect(widget, &QPushButton::clicked, [&button] { button.Click(); });
    return Adopt(button, widget);
}

NativeControl* CreateMemo(TMemo& memo, TForm& form, const std::string& text)
{
    auto* edit = new MemoEdit(NativeParentFor(form, memo));
    auto* document = new QTextDocument(edit);
    document->setDocumentLayout(new FixedPitchLayout(document));
    edit->setDocument(document);
    edit->setTabChangesFocus(true);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The classic two-pixel sunken edge; Qt styles draw StyledPanel flat.
    edit->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    edit->document()->setDocumentMargin(0); // FixedPitchLayout keeps the text off the border
    const TScrollStyle bars = memo.ScrollBars();
    edit->setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                              : Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
    NativeControl* native = Adopt(memo, edit);
    // After the font is set, so the text is laid out once, in that font.
    edit->setPlainText(QString::fromStdString(text));
    QObject::connect(edit, &QPlainTextEdit::textChanged, [&memo] { memo.TextChanged(); });
    return native;
}

NativeControl* CreateStaticText(TStaticText& strip, TForm& form)
{
    auto* label = new ClickLabel(strip, NativeParentFor(form, strip));
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    const Qt::Alignment horizontal = strip.Alignment() == taCenter         ? Qt::AlignHCenter
                                     : strip.Alignment() == taRightJustify ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignVCenter);
    return Adopt(strip, label);
}

std::string MemoText(const TMemo& memo) { return EditOf(memo)->toPlainText().toStdString(); }

void SetMemoText(TMemo& memo, const std::string& text) { EditOf(memo)->setPlainText(QString::fromStdString(text)); }

void AppendMemoText(TMemo& memo, const std::string& text)
{
    QPlainTextEdit* edit = EditOf(memo);
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    // A caret that was at the end, with nothing selected, moved on with the
    // insertion: the second answer of a click, and every click after, need
    // no caret move, the most costly part of an append.
    const QTextCursor caret = edit->textCursor();
    if (caret.hasSelection() || caret.position() != cursor.position())
        edit->setTextCursor(cursor); // drops any selection; the caret ends after the text
    else
        edit->ensureCursorVisible();
}

bool MemoEndsWithLineBreak(const TMemo& memo)
{
    // Each block's length counts its separator: an empty last block is 1.
    return EditOf(memo)->document()->lastBlock().length() == 1;
}

int MemoSelStart(const TMemo& memo) { return EditOf(memo)->textCursor().selectionStart(); }

int MemoSelLength(const TMemo& memo)
{
    const QTextCursor cursor = EditOf(memo)->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

} // namespace backend
