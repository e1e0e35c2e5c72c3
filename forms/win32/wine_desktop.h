// Where the program's windows are shown when it runs under Wine, which
// decides how it meets the task bar.
#pragma once

// True under Wine when each top-level window is an X window of its own,
// managed by the Linux desktop's window manager: Wine's X11 driver in its
// default managed mode, outside a Wine virtual desktop. There the window
// manager's task bar lists X windows, so a hidden application window that
// owns the forms, as on Windows, would show as an entry of its own and
// the forms would be placed and minimised as its dependants. False on
// Windows, in a Wine virtual desktop (which draws a Windows task bar of its
// own) and with Wine's windows unmanaged.
bool ManagedByLinuxWindowManager();
