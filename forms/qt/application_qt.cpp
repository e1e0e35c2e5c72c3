#include <QApplication>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/qt/qt_native.h"

QFont ToQFont(const TFont& font)
{
    QFont f(QString::fromStdString(font.Name));
    if (font.Height < 0) {
        f.setPixelSize(-font.Height);
    } else {
        // A positive height is the cell height: scale the em size to fit it.
        QFont probe = f;
        probe.setPixelSize(100);
        const QFontMetricsF m(probe);
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.Height * 100 / (m.ascent() + m.descent())))));
    }
    f.setBold(font.Style & fsBold);
    f.setItalic(font.Style & fsItalic);
    f.setUnderline(font.Style & fsUnderline);
    f.setStrikeOut(font.Style & fsStrikeOut);
    return f;
}

QColor ToQColor(TColor color)
{
    if (!IsSystemColor(color)) {
        const TRgb rgb = ColorToRgb(color);
        return QColor(rgb.red, rgb.green, rgb.blue);
    }
    const QPalette palette = QApplication::palette();
    switch (SystemColorIndex(color)) {
    case 5: return palette.color(QPalette::Base);        // window
    case 8: return palette.color(QPalette::Text);        // window text
    case 15: return palette.color(QPalette::Window);     // button face
    case 18: return palette.color(QPalette::ButtonText); // button text
    default: return palette.color(QPalette::Window);
    }
}

namespace {

// Every event Qt delivers passes through notify: the one place where an
// exception from a handler can be stopped before it reaches Qt's event
// loop, which does not support exceptions (QCoreApplication::notify docs).
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        bool handled = false;
        CallFromWindowSystem(nullptr, [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// What the back end keeps for the program's lifetime, in one place so the
// order it goes in is written here.
struct QtBackend {
    int argc = 1;
    char name[8] = "Quillop";
    char* argv[2] = {name, nullptr};
    // Deleted by FinalizeApplication alone: a program that never gets there
    // (the tests) leaves it to the process's end, never to a static destructor.
    GuardedApplication* application = nullptr;
};
QtBackend state;

} // namespace

namespace backend {

int ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

// Measured as the system's text metrics are: ascent and descent each rounded
// to whole pixels, then added (Qt's own height() rounds differently).
int MeasureTextHeight(const TFont& font)
{
    const QFontMetricsF metrics(ToQFont(font));
    return static_cast<int>(std::lround(metrics.ascent()) + std::lround(metrics.descent()));
}

int BorderHeight() { return 1; }

int StartupShowCommand() { return -1; }

TRect WorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 0, 0};
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

void InitializeApplication()
{
    if (QApplication::instance())
        return;
    // The layout scales itself to the screen's resolution; Qt must not
    // scale it a second time.
    if (!std::getenv("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    state.application = new GuardedApplication(state.argc, state.argv);
}

// After the forms: Qt's application object must outlive every widget.
void FinalizeApplication()
{
    delete state.application;
    state.application = nullptr;
}

void RunMessageLoop() { QApplication::exec(); }

void ProcessMessages() { QCoreApplication::processEvents(); }

void ShowErrorMessage(const std::string& message)
{
    std::fprintf(stderr, "Quillop: %s\n", message.c_str());
    if (QApplication::instance())
        QMessageBox::critical(nullptr, QStringLiteral("Quillop"), QString::fromStdString(message));
}

} // namespace backend
