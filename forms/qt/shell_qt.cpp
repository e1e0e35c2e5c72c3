#include <QProcess>
#include <QStandardPaths>

#include "forms/shell_standin.h"

// The desktop's URL opener (xdg-open) gets the address.
HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*, int)
{
    if (!IsWebOpenRequest(operation, file, parameters))
        return ShellResult(kShellAccessDenied);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return ShellResult(kShellFileNotFound);
    // Detached: started without a shell, the address as one argument, never
    // waited for, and reaped by the system rather than left as a zombie. It
    // may outlive the program, so it gets none of the program's streams.
    QProcess process;
    process.setProgram(opener);
    process.setArguments({QString::fromUtf8(file)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return ShellResult(kShellNoAssociation);
    return ShellResult(kShellOpened);
}
