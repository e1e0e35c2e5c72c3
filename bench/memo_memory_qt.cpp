// What a memo's lines cost in memory on Qt: Quillop's Memo1 after N presses
// of Button1 beside a plain QPlainTextEdit of the same size, shown the same
// way, holding the same text appended the same way. Prints the resident
// bytes each line added to each, and Quillop's ratio (the goal: 1.3 at
// most). Offscreen, so any machine runs it:
//   QT_QPA_PLATFORM=offscreen build/linux/bench/memo_memory_qt [PRESSES]
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <unistd.h>

#include "ui/U_Quillop.h"

namespace {

long ResidentBytes()
{
    malloc_trim(0); // freed memory back to the system, both sides alike
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void Settle() { QCoreApplication::processEvents(); }

// The bytes each answer line added to Quillop's memo.
double QuillopPerLine(int presses)
{
    auto* form = new TForm1(Application);
    form->Show();
    Settle();
    const long before = ResidentBytes();
    for (int i = 0; i < presses; ++i)
        form->Button1->Click();
    Settle();
    const double perLine = static_cast<double>(ResidentBytes() - before) / (2.0 * presses);
    delete form;
    Settle();
    return perLine;
}

// The same in a plain QPlainTextEdit of Memo1's size and text.
double PlainPerLine(int presses, const TForm1& layout)
{
    QPlainTextEdit edit;
    edit.setGeometry(0, 0, layout.Memo1->BoundsRect().Width, layout.Memo1->BoundsRect().Height);
    edit.setPlainText(QString::fromStdString(layout.Memo1->Text()));
    edit.show();
    Settle();
    const long before = ResidentBytes();
    for (int i = 0; i < presses; ++i)
        for (const char* line : {"F:61  C:16\n", "F:82  C:28\n"}) {
            QTextCursor cursor(edit.document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QString::fromLatin1(line));
            edit.setTextCursor(cursor);
        }
    Settle();
    return static_cast<double>(ResidentBytes() - before) / (2.0 * presses);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int presses = argc > 1 ? std::atoi(argv[1]) : 100000;
    Application->Initialize();
    const double quillop = QuillopPerLine(presses);
    auto* layout = new TForm1(Application); // Memo1's size and text, for the plain edit
    const double plain = PlainPerLine(presses, *layout);
    delete layout;
    std::printf("presses %d\nQuillop memo bytes/line %.0f\nplain QPlainTextEdit bytes/line %.0f\nratio %.2f\n",
                presses, quillop, plain, quillop / plain);
    return 0;
}
