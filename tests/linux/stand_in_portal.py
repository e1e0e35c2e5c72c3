#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's settings, on the session bus.

    stand_in_portal.py SCHEME [--read-only] [--answer-after SECONDS] [--ready FILE]

Answers org.freedesktop.appearance color-scheme with SCHEME (0 no
preference, 1 prefer dark, 2 prefer light) through
org.freedesktop.portal.Settings, as version 2 of the interface does (ReadOne
and Read), or as version 1 (Read alone, the value in a second variant) with
--read-only. SIGUSR1 switches between dark and light and announces it with
SettingChanged, as a desktop does when the user changes it. With
--answer-after, each answer comes that late, as from a portal the bus is
still starting (and which says nothing once it has). Writes FILE
once it owns its name. Run with Debian's python3, which has dbus and gi.
"""
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SETTINGS = "org.freedesktop.portal.Settings"
APPEARANCE = "org.freedesktop.appearance"
NOT_FOUND = "org.freedesktop.portal.Error.NotFound"


class NotFound(dbus.DBusException):
    _dbus_error_name = NOT_FOUND


class Settings(dbus.service.Object):
    def __init__(self, bus, scheme, delay):
        super().__init__(bus, PATH)
        self.scheme = scheme
        self.delay = delay

    def value(self, namespace, key, variants):
        if namespace != APPEARANCE or key != "color-scheme":
            raise NotFound("no such setting")
        return dbus.UInt32(self.scheme, variant_level=variants)

    # As every portal has it: the value in a variant in the reply's variant.
    def answer(self, namespace, key, variants, reply, error):
        try:
            value = self.value(namespace, key, variants)
        except NotFound as e:
            error(e)
            return
        if self.delay:
            GLib.timeout_add(int(self.delay * 1000), lambda: reply(value) and False)
        else:
            reply(value)

    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Read(self, namespace, key, reply, error):
        self.answer(namespace, key, 2, reply, error)

    @dbus.service.signal(SETTINGS, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    def toggle(self):
        self.scheme = 2 if self.scheme == 1 else 1
        self.SettingChanged(APPEARANCE, "color-scheme", dbus.UInt32(self.scheme, variant_level=1))


class SettingsVersion2(Settings):
    @dbus.service.method(SETTINGS, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def ReadOne(self, namespace, key, reply, error):
        self.answer(namespace, key, 1, reply, error)


def main():
    args = sys.argv[1:]
    scheme = int(args[0])
    ready = args[args.index("--ready") + 1] if "--ready" in args else None
    delay = float(args[args.index("--answer-after") + 1]) if "--answer-after" in args else 0
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    settings = (Settings if "--read-only" in args else SettingsVersion2)(bus, scheme, delay)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, lambda: settings.toggle() or True)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or False)
    if ready:
        with open(ready, "w") as f:
            f.write("ready\n")
    loop.run()
    del name


if __name__ == "__main__":
    main()
