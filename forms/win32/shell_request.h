// The shell request the program makes: the real ShellExecuteA.
#pragma once

#include <windows.h>

#include <shellapi.h>
