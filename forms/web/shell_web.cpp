// The shell request in the browser: a web address opens in a new tab,
// which gets neither this page as its opener nor its address as referrer.
#include "forms/shell_standin.h"
#include "forms/web/web_native.h"

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*, int)
{
    if (!IsWebOpenRequest(operation, file, parameters))
        return ShellResult(kShellAccessDenied);
    // With noopener, open() returns null whether or not a tab opened.
    State().window.call<val>("open", val(std::string(file)), val("_blank"), val("noopener,noreferrer"));
    return ShellResult(kShellOpened);
}
