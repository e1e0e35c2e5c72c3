// A paste of a large text into Memo1 of Quillop's window, against the same
// paste into a plain QPlainTextEdit of the memo's size and font in a window
// of the same size: the time from Ctrl+V until the window has painted again
// (the window is frozen meanwhile), and the process's peak memory. The text
// comes from the clipboard of another program, as a person's paste does
// (the X server carries it across); each run is one process, so the peaks
// compare. bench/memo_paste.sh runs them all.
//   memo_paste_bench hold [MEGABYTES]      puts the text on the clipboard, says
//                                          "holding" and keeps it (default 100)
//   memo_paste_bench quillop|plain         pastes what the clipboard holds
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>

#include "ui/U_Quillop.h"

namespace {

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Lines of the first puzzle's text, as a person copies text about.
QString TextOf(long megabytes)
{
    const QString line = QStringLiteral("There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose \n");
    QString text;
    text.reserve(megabytes * 1000 * 1000 + line.size());
    while (text.size() < megabytes * 1000 * 1000)
        text += line;
    return text;
}

QPlainTextEdit* QuillopMemo()
{
    Application->CreateForm(Form1);
    Form1->Show();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* memo = top->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            return memo;
    return nullptr;
}

// What a developer would write for the same memo: its place, size, font and
// scroll bar, Qt's defaults for everything else.
QPlainTextEdit* PlainMemo(const QPlainTextEdit& like)
{
    auto* window = new QWidget;
    window->resize(like.window()->size());
    auto* memo = new QPlainTextEdit(window);
    memo->setGeometry(like.geometry());
    memo->setFont(like.font());
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setPlainText(like.toPlainText());
    window->show();
    return memo;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "hold" && mode != "quillop" && mode != "plain") {
        std::fprintf(stderr, "usage: %s hold [MEGABYTES] | quillop | plain\n", argv[0]);
        return 2;
    }
    if (mode == "hold") {
        QApplication holder(argc, argv);
        QGuiApplication::clipboard()->setText(TextOf(argc > 2 ? std::atol(argv[2]) : 100));
        std::printf("holding\n");
        std::fflush(stdout);
        return QApplication::exec();
    }
    const bool quillop = mode == "quillop";
    int qtArgc = 1;
    Application->Initialize(qtArgc, argv);
    QPlainTextEdit* memo = QuillopMemo();
    if (!memo)
        return 1;
    if (!quillop) {
        memo->window()->hide();
        memo = PlainMemo(*memo);
    }
    QCoreApplication::processEvents();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    const long before = PeakKilobytes();

    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(memo, &press);
    QApplication::sendEvent(memo, &release);
    QCoreApplication::processEvents();
    memo->window()->repaint();
    const qint64 ms = timer.elapsed();

    const long characters = memo->document()->characterCount();
    std::printf("%s paste: %lld ms, peak %ld kB (%ld kB before the paste), %ld characters\n", argv[1],
                static_cast<long long>(ms), PeakKilobytes(), before, characters);
    std::fflush(stdout);
    std::_Exit(0);
}
