// The frame a window draws itself where the compositor draws none (mutter
// and weston on Wayland, once Qt draws none either): a title bar with the
// window's caption and its minimise, maximise and close buttons, which
// moves the window when dragged and maximises it on a double-click, and a
// border that resizes it. In the application's palette, so it follows a
// switch between light and dark; it takes no keyboard focus.
#pragma once

#include <QObject>

class QPainter;
class QWidget;
class TitleBar;

class OwnFrame : public QObject {
public:
    // Lays the frame round `window`'s contents: its contents rectangle is
    // the client area from then on.
    explicit OwnFrame(QWidget& window);

    // The border, from the window's own paint event.
    void PaintBorder(QPainter& painter) const;
    // The application's colours changed.
    void Renew();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lay();
    Qt::Edges EdgesAt(const QPoint& point) const;

    QWidget& window_;
    TitleBar* bar_;
};
