/*
 * Gives a window a frame of its own: a child bar across the top, and a border kept free by the
 * window's contents margins. The bar handles drags, double-clicks and its buttons itself, while an
 * event filter on the window lays the frame out again on a resize or state change and turns
 * pointer events on the border into cursors and system resizes. The border lies on the window's
 * own surface, so the window has to call PaintBorder from its paint event. Colours are read from
 * the application's palette at each painting, so after a palette change Renew need only repaint.
 */
#include "forms/qt/own_title_bar_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// In the window's pixels: as tall, border included, as the title bar Qt
// draws itself (30, 3 of them border), so the client area sits where it
// sat there.
constexpr int kBarHeight = 27;
// Both the margin left free and the strip that catches the pointer: Lay, PaintBorder and EdgesAt
// have to agree on it.
constexpr int kBorder = 3;
// Along the border, this far from a corner resizes both ways.
constexpr int kCorner = 16;

// The one test for a border, for resizable edges and for which way the maximise button goes. A
// minimised window still counts as framed unless it is maximised or full screen as well.
bool Framed(const QWidget& window) { return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)); }

QPalette Colors() { return QApplication::palette(); }

// The bar's face: a shade off the window's face, as desktops draw it.
QColor BarColor(bool active)
{
    const QColor face = Colors().color(QPalette::Window);
    const bool dark = face.lightness() < 128;
    // QColor::darker divides the brightness by the percentage: a light face of 240 gives about 214
    // when active. An inactive bar keeps the plain face.
    return active ? (dark ? face.darker(125) : face.darker(112)) : face;
}

enum class Glyph { Minimise, Maximise, Restore, Close };

class TitleButton : public QAbstractButton {
public:
    TitleButton(Glyph glyph, const QString& name, QWidget* parent) : QAbstractButton(parent), glyph_(glyph)
    {
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(name);
        // Has Qt repaint the button as the pointer enters and leaves; paintEvent reads
        // underMouse(), and its highlight would otherwise go stale.
        setAttribute(Qt::WA_Hover);
    }
    // Glyph and name change together: the button shows no text, so the name is all that assistive
    // technology has to go by.
    void SetGlyph(Glyph glyph, const QString& name)
    {
        glyph_ = glyph;
        setAccessibleName(name);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette colors = Colors();
        const QColor text = colors.color(QPalette::WindowText);
        if (isDown() || underMouse()) {
            QColor hover = text;
            hover.setAlpha(isDown() ? 70 : 35);
            painter.setPen(Qt::NoPen);
            painter.setBrush(hover);
            painter.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
        }
        painter.setPen(QPen(text, 1.2));
        painter.setBrush(Qt::NoBrush);
        // In a button 27 pixels square the centre is 13.5, so the glyphs span 9 to 18 both ways.
        const QPointF c = QRectF(rect()).center();
        const qreal r = 4.5;
        switch (glyph_) {
        case Glyph::Minimise: painter.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() + r)); break;
        case Glyph::Maximise: painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); break;
        case Glyph::Restore:
            // The front square runs from (9, 11) to (16, 18) in a 27-pixel button; the polyline
            // then draws only what shows of the one behind it, from (11, 11) round by the top
            // right to (16, 16).
            painter.drawRect(QRectF(c.x() - r, c.y() - r + 2, 2 * r - 2, 2 * r - 2));
            painter.drawPolyline(QPolygonF({QPointF(c.x() - r + 2, c.y() - r + 2), QPointF(c.x() - r + 2, c.y() - r),
                                            QPointF(c.x() + r, c.y() - r), QPointF(c.x() + r, c.y() + r - 2),
                                            QPointF(c.x() + r - 2, c.y() + r - 2)}));
            break;
        case Glyph::Close:
            painter.drawLine(QPointF(c.x() - r, c.y() - r), QPointF(c.x() + r, c.y() + r));
            painter.drawLine(QPointF(c.x() - r, c.y() + r), QPointF(c.x() + r, c.y() - r));
            break;
        }
    }

private:
    Glyph glyph_;
};

} // namespace

// The bar: the caption, and the buttons at its right.
class TitleBar : public QWidget {
public:
    explicit TitleBar(QWidget& window) : QWidget(&window), window_(window)
    {
        setObjectName(QStringLiteral("TitleBar"));
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(window.windowTitle());
        minimise_ = new TitleButton(Glyph::Minimise, QStringLiteral("Minimise"), this);
        maximise_ = new TitleButton(Glyph::Maximise, QStringLiteral("Maximise"), this);
        close_ = new TitleButton(Glyph::Close, QStringLiteral("Close"), this);
        // Queued: the window's state changes once the click is done with.
        connect(minimise_, &QAbstractButton::clicked, &window, &QWidget::showMinimized, Qt::QueuedConnection);
        connect(maximise_, &QAbstractButton::clicked, this, &TitleBar::ToggleMaximized, Qt::QueuedConnection);
        // The close a window manager asks for: the same close event.
        connect(close_, &QAbstractButton::clicked, &window, &QWidget::close, Qt::QueuedConnection);
    }

    void ShowState()
    {
        if (Framed(window_))
            maximise_->SetGlyph(Glyph::Maximise, QStringLiteral("Maximise"));
        else
            maximise_->SetGlyph(Glyph::Restore, QStringLiteral("Restore"));
        update();
    }

    void ShowCaption()
    {
        setAccessibleName(window_.windowTitle());
        update();
    }

    // Leaves the glyph alone: the state change comes back through OwnFrame's event filter, whose
    // Lay calls ShowState. From full screen, too, this goes back to normal.
    void ToggleMaximized()
    {
        if (Framed(window_))
            window_.showMaximized();
        else
            window_.showNormal();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Square buttons, placed from the right edge inwards: on a bar 400 wide and 27 high they
        // start at 373, 346 and 319.
        int right = width();
        for (QWidget* button : {static_cast<QWidget*>(close_), static_cast<QWidget*>(maximise_),
                                static_cast<QWidget*>(minimise_)}) {
            right -= height();
            button->setGeometry(right, 0, height(), height());
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool active = window_.isActiveWindow();
        painter.fillRect(rect(), BarColor(active));
        const QPalette colors = Colors();
        painter.setPen(colors.color(active ? QPalette::Active : QPalette::Inactive, QPalette::WindowText));
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        // Centred on the bar, unless the buttons would cover it.
        const int buttons = 3 * height();
        // Centring keeps the buttons' width free on both sides. With a bar of 400 by 27 that
        // leaves 238: a caption of 200 is centred, one of 250 starts at 8, and one over 311 is
        // elided.
        const int room = width() - 2 * buttons;
        const QString caption =
            painter.fontMetrics().elidedText(window_.windowTitle(), Qt::ElideRight, std::max(0, width() - buttons - 8));
        const int textWidth = painter.fontMetrics().horizontalAdvance(caption);
        const bool centred = textWidth <= room;
        const QRect place = centred ? QRect(buttons, 0, room, height()) : QRect(8, 0, width() - buttons - 8, height());
        painter.drawText(place, Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft), caption);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            pressedAt_ = event->position().toPoint();
        // Accepted whatever the button, so that the press does not go on to the window, the bar's
        // parent.
        event->accept();
    }

    // Moved only once the pointer has gone a drag's distance, so that a
    // double-click stays the window's own.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || pressedAt_.x() < 0)
            return;
        if ((event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        // Cleared before the move is handed over, so that further pointer moves of the same press
        // do not ask for it again.
        pressedAt_ = QPoint(-1, -1);
        if (QWindow* handle = window_.windowHandle())
            handle->startSystemMove();
    }

    void mouseReleaseEvent(QMouseEvent*) override { pressedAt_ = QPoint(-1, -1); }

    // Qt sends this in place of the second press, so pressedAt_ stays unset and moving the pointer
    // before the release drags nothing.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            ToggleMaximized();
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange)
            update();
    }

private:
    QWidget& window_;
    TitleButton *minimise_, *maximise_, *close_;
    // Where the left button went down, in the bar's coordinates; a negative x means that no drag
    // can start.
    QPoint pressedAt_{-1, -1};
};

// The window is the parent of both this object and the bar, and deletes them. Laying out sets the
// contents margins, which sends the window a ContentsRectChange at once: whatever it lays out in
// answer has to exist before the frame is made, as FormWindow's scroll area does.
OwnFrame::OwnFrame(QWidget& window) : QObject(&window), window_(window), bar_(new TitleBar(window))
{
    // First of the window's children, as it stands first: assistive
    // technology reads them in that order.
    bar_->lower();
    // The border's own pointer moves, for its edge cursors.
    window.setMouseTracking(true);
    window.installEventFilter(this);
    Lay();
}

// A framed window of 400 by 300 gets margins of 3, 30, 3 and 3, a bar of 394 by 27 at (3, 3) and a
// client area of 394 by 267. Maximised or full screen, the border goes and only the bar's 27 at
// the top remain.
void OwnFrame::Lay()
{
    const bool framed = Framed(window_);
    const int border = framed ? kBorder : 0;
    window_.setContentsMargins(border, border + kBarHeight, border, border);
    bar_->setGeometry(border, border, std::max(0, window_.width() - 2 * border), kBarHeight);
    bar_->ShowState();
    window_.update();
}

void OwnFrame::Renew()
{
    bar_->update();
    for (QWidget* child : bar_->findChildren<QWidget*>())
        child->update();
    window_.update();
}

void OwnFrame::PaintBorder(QPainter& painter) const
{
    if (!Framed(window_))
        return;
    const QRect all = window_.rect();
    const QColor color = BarColor(window_.isActiveWindow());
    painter.fillRect(QRect(0, 0, all.width(), kBorder), color);
    painter.fillRect(QRect(0, 0, kBorder, all.height()), color);
    painter.fillRect(QRect(all.width() - kBorder, 0, kBorder, all.height()), color);
    painter.fillRect(QRect(0, all.height() - kBorder, all.width(), kBorder), color);
    // An outline, that sets the window off from what is behind it.
    painter.setPen(color.darker(150));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline falls a pixel beyond the rectangle's width and height, so it is drawn
    // one smaller to stay inside the window.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
}

// The point must lie on the border itself; the longer corner reach then only decides whether a
// second edge joins in. In a window of 400 by 300, (1, 100) gives left, (1, 10) gives left and
// top, and (10, 10) gives none.
Qt::Edges OwnFrame::EdgesAt(const QPoint& point) const
{
    if (!Framed(window_))
        return {};
    const int w = window_.width(), h = window_.height();
    const bool onBorder =
        point.x() < kBorder || point.y() < kBorder || point.x() >= w - kBorder || point.y() >= h - kBorder;
    if (!onBorder)
        return {};
    Qt::Edges edges;
    if (point.x() < kCorner)
        edges |= Qt::LeftEdge;
    if (point.x() >= w - kCorner)
        edges |= Qt::RightEdge;
    if (point.y() < kCorner)
        edges |= Qt::TopEdge;
    if (point.y() >= h - kCorner)
        edges |= Qt::BottomEdge;
    return edges;
}

bool OwnFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return false;
    switch (event->type()) {
    // The filter runs before the window's own handler, so the margins are already right when its
    // resizeEvent reads the contents rectangle.
    case QEvent::Resize:
    case QEvent::WindowStateChange: Lay(); break;
    case QEvent::WindowTitleChange: bar_->ShowCaption(); break;
    case QEvent::ActivationChange: window_.update(); break;
    case QEvent::MouseMove:
        // Set on the window's surface, not the widget, whose cursor its
        // children would take: entering one of them sets its own again.
        if (QWindow* handle = window_.windowHandle()) {
            const Qt::Edges edges = EdgesAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Stays the arrow where EdgesAt finds no edge, which also undoes a resize cursor set
            // earlier.
            Qt::CursorShape shape = Qt::ArrowCursor;
            if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
                shape = Qt::SizeFDiagCursor;
            else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
                shape = Qt::SizeBDiagCursor;
            else if (edges & (Qt::LeftEdge | Qt::RightEdge))
                shape = Qt::SizeHorCursor;
            else if (edges)
                shape = Qt::SizeVerCursor;
            handle->setCursor(shape);
        }
        break;
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = EdgesAt(press->position().toPoint());
        if (press->button() == Qt::LeftButton && edges && window_.windowHandle()) {
            window_.windowHandle()->startSystemResize(edges);
            // Swallowed: the system resize has the pointer now, and the window does not see the
            // press.
            return true;
        }
        break;
    }
    default: break;
    }
    return false;
}
