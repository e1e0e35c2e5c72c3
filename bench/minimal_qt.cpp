// The least Qt program with one window, one button and one text box: the
// floor that Quillop's start-up time and memory are compared with.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(892, 594);
    QPushButton button("Button1", &window);
    button.setGeometry(20, 115, 63, 21);
    QPlainTextEdit edit(&window);
    edit.setGeometry(101, 115, 580, 101);
    edit.setPlainText("text");
    window.show();
    return app.exec();
}
