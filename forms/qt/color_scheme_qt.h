// The desktop's light or dark preference, as the XDG desktop portal gives
// it (org.freedesktop.portal.Settings: org.freedesktop.appearance
// color-scheme), for a desktop whose own Qt theme the program does not
// load (application_qt.cpp says which).
#pragma once

// Reads the preference (waiting a quarter of a second at most for the
// portal), gives the application a dark palette when the desktop prefers
// dark, and follows every later change until the application ends. The
// layer's readable-colour rule then applies as under any dark theme.
void FollowPortalColorScheme();
