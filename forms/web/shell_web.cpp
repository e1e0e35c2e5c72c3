// The shell request in the browser: a web address opens in a new tab,
// which gets neither this page as its opener nor its address as referrer.
#include <cstring>

#include "forms/ShellAPI.h"
#include "forms/web/web_native.h"
#include "forms/web_address.h"

namespace {

// The results Windows documents for ShellExecute.
HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }
constexpr intptr_t kAccessDenied = 5;   // refused: not something we open
constexpr intptr_t kSuccess = 42;

} // namespace

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char* parameters, const char*, int)
{
    if (operation && std::strcmp(operation, "open") != 0)
        return Result(kAccessDenied);
    if (!file || !IsWebAddress(file) || (parameters && *parameters))
        return Result(kAccessDenied);
    // With noopener, open() returns null whether or not a tab opened.
    Web().window.call<val>("open", val(std::string(file)), val("_blank"), val("noopener,noreferrer"));
    return Result(kSuccess);
}
