// Quillop's window written directly against Qt 6 Widgets, with no component
// layer and no layout to read: the same six controls, texts, fonts, colours
// and docked strip, scaled to the screen by the same rule, the memos'
// lines one text height apart, and the same two searches behind the
// buttons. Built as the program is (bench/CMakeLists.txt), with the same
// window icons read the same way, the same GNOME theme and portal
// colours, the same early end; bench/startup_linux.sh measures Quillop
// against it: what Quillop spends beyond this is the layer's.
#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFontMetricsF>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextBlock>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The layout's figures, for 120 pixels per inch and a text height of 19.
constexpr int kLayoutPpi = 120, kLayoutTextHeight = 19, kFontPixels = 17;
const char kMakerUrl[] = "https://quillop.example/";

// Goes through double, so the product cannot overflow an int, and lround takes halves away from
// zero. Scaled(17, 96, 120) is 13.6, giving 14. The denominator must not be zero.
int Scaled(int value, int numerator, int denominator)
{
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// Ascent and descent each rounded to whole pixels, as the system's text
// metrics are.
int TextHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // Rounding the parts can differ from rounding their sum: 15.4 and 3.4 give 15 + 3 = 18, where
    // the sum 18.8 would give 19.
    return static_cast<int>(std::lround(metrics.ascent()) + std::lround(metrics.descent()));
}

// Lines one text height apart, as the classic edit control lays them.
class PitchLayout : public QPlainTextDocumentLayout {
public:
    // The pitch is in pixels and fixed for the life of the layout, so a later change of font would
    // not move the lines.
    PitchLayout(QTextDocument* document, int pitch) : QPlainTextDocumentLayout(document), pitch_(pitch) {}

    // Lets the base class lay the block out first, then moves the finished lines onto the pitch
    // and reports a height to match, so that the blocks below follow at the same spacing.
    QRectF blockBoundingRect(const QTextBlock& block) const override
    {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        QTextLayout* layout = block.layout();
        // A hidden block, or one with no lines, has nothing to move and keeps the base class's
        // rectangle.
        if (!block.isVisible() || !layout || layout->lineCount() == 0)
            return rect;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine line = layout->lineAt(i);
            // This runs again and again for the same block, so lines already in place are left
            // alone. At a pitch of 19 the third line belongs at y = 38.
            if (line.position() != QPointF(1, i * pitch_)) {
                line.setLeadingIncluded(false);
                line.setPosition(QPointF(1, i * pitch_));
            }
        }
        // Counts wrapped lines, not paragraphs: a paragraph wrapped into three lines at a pitch of
        // 19 is 57 pixels high.
        rect.setHeight(layout->lineCount() * pitch_);
        return rect;
    }

private:
    int pitch_;
};

// A label that behaves as a link: a left press followed by a left release inside it opens the
// maker's page in the desktop's browser.
class Strip : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Pressing another button clears the flag, so only a release that follows a left press can
    // count as a click.
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that took the press even when the pointer has left
        // it, hence the test of the position: dragging off the strip cancels the click.
        if (pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // Whether the browser started is not the window's business.
            QProcess opener;
            opener.setProgram(QStringLiteral("xdg-open"));
            opener.setArguments({QString::fromLatin1(kMakerUrl)});
            // The browser outlives this call and may outlive the program; with null devices it
            // neither reads from nor writes to the terminal the program was started in.
            opener.setStandardInputFile(QProcess::nullDevice());
            opener.setStandardOutputFile(QProcess::nullDevice());
            opener.setStandardErrorFile(QProcess::nullDevice());
            opener.startDetached();
        }
        pressed_ = false;
    }
    // Qt delivers this in place of the second press, and the default handler would treat it as a
    // press. Leaving pressed_ false makes the second release do nothing, so a double click opens
    // the page once.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

private:
    bool pressed_ = false;
};

// Scrolling content above a docked strip. The constructor measures the font first, because Place
// and PitchLayout both depend on textHeight_; the buttons then run the searches, which write to
// the memos through Append.
class Window : public QWidget {
public:
    Window()
    {
        setWindowTitle(QStringLiteral("Same controls - \"Quillop\""));
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int ppi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(Scaled(kFontPixels, ppi, kLayoutPpi));
        QApplication::setFont(font);
        setFont(font);
        textHeight_ = TextHeight(font);

        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setFocusPolicy(Qt::NoFocus);
        content_ = new QWidget;
        // The scroll area takes ownership of content_ and does not resize it to fit, so the size
        // given to content_ below decides how far it scrolls.
        scroll_->setWidget(content_);
        // In tab order, which is the order of creation.
        auto* button1 = Button("Button1", 24, 136, "Solves the first puzzle: adds its two answers under the first puzzle's text");
        memo1_ = Memo(120, 136, 689, 121, "There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose \n"
                                         "reversed digits give the rounded equivalent Centigrade value. What are they?\n\n",
                      "First puzzle", true);
        memo2_ = Memo(120, 288, 689, 185,
                      "What two pairs of positive integers,  K and M, satisfy the equation 13K + 41M = 1000?     \n"
                      "\n"
                      "(This is from my Mensa Puzzle-A-Day calendar.  It had a note indicating that one \n"
                      "solution was 13*58+41*6 and that there was a clever way  to determine the other\n"
                      "solution.  Unfortunaltely my cat ate the page before I got around to turning it over \n"
                      "to see the \"clever\" method.  Anyone have a clue?)\n",
                      "Second puzzle", false);
        auto* button2 = Button("Button2", 24, 288, "Solves the second puzzle: adds its two answers under the second puzzle's text");
        QPlainTextEdit* memo3 = Memo(120, 40, 689, 73,
                                     "Here are two little problems each requiring only 10 to 15 lines of code to solve.  Each \n"
                                     "problem asks for the only two solutions to the given question.\n",
                                     "Introduction", false);
        QPalette pale = memo3->palette();
        pale.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xDD));
        memo3->setPalette(pale);
        QObject::connect(button1, &QPushButton::clicked, [this] { SearchReversedTemperatures(); });
        QObject::connect(button2, &QPushButton::clicked, [this] { SearchCoefficientPairs(); });
        // The far edges of Memo2 in layout units: 120 + 689 = 809 and 288 + 185 = 473. Moving or
        // enlarging the outermost control means changing these too.
        content_->resize(Scaled(809, textHeight_, kLayoutTextHeight), Scaled(473, textHeight_, kLayoutTextHeight));

        strip_ = new Strip(QStringLiteral("Quillop, by the Quillop team: ") + QString::fromLatin1(kMakerUrl), this);
        QFont bold = font;
        // Scaled by the measured text height, as the controls are, and not by the resolution as
        // the main font is.
        bold.setPixelSize(Scaled(kFontPixels, textHeight_, kLayoutTextHeight));
        bold.setBold(true);
        bold.setUnderline(true);
        strip_->setFont(bold);
        strip_->setTextFormat(Qt::PlainText);
        strip_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        strip_->setAutoFillBackground(true);
        strip_->setFocusPolicy(Qt::NoFocus);
        strip_->setCursor(Qt::PointingHandCursor);
        strip_->setAccessibleName(QStringLiteral("Open the maker's web page"));
        QPalette blue = strip_->palette();
        blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
        strip_->setPalette(blue);
        stripHeight_ = TextHeight(bold) + 4;

        setWindowIcon(QApplication::windowIcon());
        // Not scaled, unlike the controls: on a denser screen the content outgrows the window and
        // scrolls.
        resize(892, 594);
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - 892) / 2, area.y() + (area.height() - 594) / 2);
        button1->setFocus();
    }

protected:
    // The strip stays docked along the bottom edge, the rest scrolls above it.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        strip_->setGeometry(0, height() - stripHeight_, width(), stripHeight_);
        scroll_->setGeometry(0, 0, width(), height() - stripHeight_);
    }

private:
    void Place(QWidget* widget, int left, int top, int width, int height)
    {
        // The layout's rule: positions scale by the measured text height
        // over the stored one, through the edges.
        const int l = Scaled(left, textHeight_, kLayoutTextHeight), t = Scaled(top, textHeight_, kLayoutTextHeight);
        // Scaling the edges keeps neighbours aligned, though a size may differ by a pixel. At a
        // text height of 16, top 136 and height 121 give edges 115 and 216, so 101 pixels, where
        // scaling 121 alone would give 102.
        widget->setGeometry(l, t, Scaled(left + width, textHeight_, kLayoutTextHeight) - l,
                            Scaled(top + height, textHeight_, kLayoutTextHeight) - t);
    }

    QPushButton* Button(const char* caption, int left, int top, const char* description)
    {
        auto* button = new QPushButton(QString::fromLatin1(caption), content_);
        button->setAutoDefault(true); // Return clicks it, as Space does
        button->setAccessibleDescription(QString::fromLatin1(description));
        Place(button, left, top, 75, 25);
        return button;
    }

    QPlainTextEdit* Memo(int left, int top, int width, int height, const char* text, const char* name, bool scrolls)
    {
        auto* memo = new QPlainTextEdit(content_);
        auto* document = new QTextDocument(memo);
        // QPlainTextEdit requires a document whose layout is a QPlainTextDocumentLayout, so this
        // must come before setDocument. The document owns the layout, and the memo owns the
        // document.
        document->setDocumentLayout(new PitchLayout(document, textHeight_));
        memo->setDocument(document);
        memo->setTabChangesFocus(true);
        memo->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        document->setDocumentMargin(0);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        memo->setAccessibleName(QString::fromLatin1(name));
        Place(memo, left, top, width, height);
        memo->setPlainText(QString::fromLatin1(text));
        return memo;
    }

    static void Append(QPlainTextEdit* memo, const QString& line)
    {
        // A cursor of its own, so the insertion goes to the end wherever the user's caret or
        // selection is.
        QTextCursor cursor(memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line + QLatin1Char('\n'));
        // A caret already at the end is carried along by the insertion and only needs scrolling
        // into view. Otherwise it is moved to the end, which also drops the selection.
        const QTextCursor caret = memo->textCursor();
        if (caret.hasSelection() || caret.position() != cursor.position())
            memo->setTextCursor(cursor);
        else
            memo->ensureCursorVisible();
    }

    void SearchReversedTemperatures()
    {
        for (int f = 10; f <= 99; ++f) {
            // Dividing by 9.0 keeps the fraction for rounding: 82 gives 27.8 and so 28, which is
            // 82 reversed; integer division would give 27. Likewise 61 gives 16.1, so 16.
            const int c = static_cast<int>(std::lround((f - 32) * 5 / 9.0));
            // The lower bound matters: 40 converts to 4, which equals its digits reversed as 04,
            // and would otherwise be listed.
            if (c > 10 && c < 99 && c == f / 10 + f % 10 * 10)
                Append(memo1_, QString::asprintf("F:%2d  C:%2d", f, c));
        }
    }

    void SearchCoefficientPairs()
    {
        // Steps through the multiples themselves, starting at 13 and 41 so that both factors are
        // positive. It finds 221+779 (13*17 + 41*19) first, then 754+246 (13*58 + 41*6).
        for (int a = 13; a < 1000; a += 13)
            for (int b = 41; a + b <= 1000; b += 41)
                if (a + b == 1000)
                    Append(memo2_, QString::asprintf("%d+%d=1000 (13*%d + 41*%d = 1000)", a, b, a / 13, b / 41));
    }

    // None of these pointers is deleted here: Qt's parent and child tree frees the widgets with
    // the window.
    QScrollArea* scroll_;
    QWidget* content_;
    QPlainTextEdit* memo1_;
    QPlainTextEdit* memo2_;
    Strip* strip_;
    int textHeight_ = 0, stripHeight_ = 0;
};

} // namespace

// GNOME's dark preference from its portal, without Qt's GTK theme, asked
// without waiting: the answer applies when it comes.
void AskPortalColorScheme()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Needs a QApplication already constructed, as the watcher's parent, and a running event loop
    // to deliver the answer.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* answer) {
        const QDBusMessage reply = answer->reply();
        answer->deleteLater();
        // With no portal to answer, the reply is an error and the palette stays as it is.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        QVariant value = reply.arguments().constFirst();
        // The value can arrive inside more than one D-Bus variant, so every layer is taken off.
        while (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        // 1 means that dark is preferred. A value that is no number converts to 0 and changes
        // nothing. QPalette derives the other colours from this one.
        if (value.toUInt() == 1)
            QApplication::setPalette(QPalette(QColor(0x35, 0x35, 0x35)));
    });
}

int main(int argc, char** argv)
{
    // The window scales itself; Qt must not scale it again.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    // A platform theme chosen by the user wins. The desktop variable is a list, so "ubuntu:GNOME"
    // counts as GNOME.
    const bool gnome = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME") &&
                       qgetenv("XDG_CURRENT_DESKTOP").split(':').contains("GNOME");
    // Takes effect only if set before the QApplication is constructed.
    if (gnome)
        QGuiApplication::setDesktopSettingsAware(false);
    QApplication app(argc, argv);
    if (gnome)
        AskPortalColorScheme();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/MAINICON/%1/quillop.png").arg(size), "png");
        // The format is named above, so the reader need not probe the data for it.
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    // Must precede the Window, whose constructor copies the application's icon.
    QApplication::setWindowIcon(icon);
    Window window;
    window.show();
    const int status = app.exec();
    // Leaves without running destructors, unless this program owns the clipboard, in which case Qt
    // shuts down normally. _Exit does not flush stdio, hence the fflush.
    if (!QGuiApplication::clipboard()->ownsClipboard()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
