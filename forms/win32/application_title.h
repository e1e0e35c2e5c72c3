// The application's title, as the task bar shows it.
#pragma once

#include <string>

// From the executable's path: its file name up to the first full stop,
// every letter after the first in lower case ("Quillop" for
// C:\Apps\QUILLOP.TEST.EXE).
std::wstring ApplicationTitleFor(const std::wstring& executablePath);
