// Quillop: start-up and shut-down.
#include <exception>

#include "ui/U_Quillop.h"

// The command line is the window system's: the program reads none of it.
int main(int argc, char* argv[])
{
    try {
        Application->Initialize(argc, argv);
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& error) {
        Application->ShowException(error);
        return 1;
    }
    return 0;
}
