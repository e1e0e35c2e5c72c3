#include <QProcess>
#include <QStandardPaths>
#include <cstring>

#include "forms/web_address.h"
#include "forms/ShellAPI.h"

namespace {

// The results Windows documents for ShellExecute.
HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
constexpr intptr_t kFileNotFound = 2;  // no URL opener installed
constexpr intptr_t kAccessDenied = 5;  // refused: not something we open
constexpr intptr_t kNoAssociation = 31; // the opener could not be started
constexpr intptr_t kSuccess = 42;

} // namespace

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*, int)
{
    if (operation && std::strcmp(operation, "open") != 0)
        return Result(kAccessDenied);
    if (!file || !IsWebAddress(file) || (parameters && *parameters))
        return Result(kAccessDenied);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return Result(kFileNotFound);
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
        return Result(kNoAssociation);
    return Result(kSuccess);
}
