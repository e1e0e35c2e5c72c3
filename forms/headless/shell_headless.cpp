// The shell request without a desktop: web addresses are recorded as
// opened, everything else is refused, as every back end refuses it.
#include "forms/headless/headless_input.h"
#include "forms/shell_standin.h"

namespace {
std::vector<std::string> opened;
}

const std::vector<std::string>& headless::OpenedAddresses() { return opened; }

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*, int)
{
    if (!IsWebOpenRequest(operation, file, parameters))
        return ShellResult(kShellAccessDenied);
    opened.emplace_back(file);
    return ShellResult(kShellOpened);
}
