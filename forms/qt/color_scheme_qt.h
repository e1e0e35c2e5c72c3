// The desktop's light or dark preference, as the XDG desktop portal gives
// it (org.freedesktop.portal.Settings: org.freedesktop.appearance
// color-scheme), for a desktop whose own Qt theme the program does not
// load.
#pragma once

// Qt gives the GTK desktops (GNOME, Xfce, Cinnamon, MATE, Unity, LXDE) its
// GTK platform theme, and GTK with it: three times the start-up time and
// memory of the program (even with QT_QPA_PLATFORMTHEME=gnome, which Qt
// tries before GTK's). True there, unless the user named a Qt theme: the
// program then takes Qt's own theme (set before the application object is
// made), and the light or dark preference from the desktop portal, which
// these desktops run. Read once, before the application object exists.
bool SetsTheDesktopThemeAside();

// Asks for the preference without waiting for the answer (a portal that
// has to start first answers late), gives the application a dark palette
// when the answer says the desktop prefers dark, and follows every later
// change until the application ends. The
// layer's readable-colour rule then applies as under any dark theme.
void FollowPortalColorScheme();
