// Quillop: start-up and shut-down.
#include <exception>

#include "ui/U_Quillop.h"

int main()
{
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& error) {
        Application->ShowException(error);
        return 1;
    }
    return 0;
}
