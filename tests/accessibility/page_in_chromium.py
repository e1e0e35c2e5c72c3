"""The built site in a real Chromium window with its accessibility on, as a
screen-reader user has it: served on 127.0.0.1, no other address reachable
(the maker's page a tab opens fails to load: nothing leaves the machine).

  page_in_chromium.py SITE DIR

Chromium's profile goes in DIR, and DIR/devtools-port says where its
DevTools answer (/json/list: the tabs, the opened ones too). Chromium ends
when this ends, and this with its parent.
"""
import ctypes
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import cdp  # noqa: E402


def die_with_parent():
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def first_line(path):
    with open(path) as f:
        return f.read().split("\n")[0].strip()


def main():
    site_folder, folder = sys.argv[1], sys.argv[2]
    die_with_parent()
    with cdp.SiteServer(site_folder) as site:
        profile = os.path.join(folder, "chromium")
        args = [cdp.CHROMIUM, "--force-renderer-accessibility", "--no-first-run", "--disable-gpu",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--disable-extensions", "--mute-audio", f"--user-data-dir={profile}",
                "--remote-debugging-port=0", "--window-size=900,650",
                "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", site.url]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses root
        with open(os.path.join(folder, "chromium.log"), "wb") as log:
            browser = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                       preexec_fn=die_with_parent)
        signal.signal(signal.SIGTERM, lambda *_: browser.terminate())
        port_file = os.path.join(profile, "DevToolsActivePort")
        cdp.wait_until("Chromium to say where its DevTools are",
                       lambda: os.path.exists(port_file) and first_line(port_file), 60)
        with open(os.path.join(folder, "devtools-port"), "w") as f:
            f.write(first_line(port_file))
        while browser.poll() is None:
            time.sleep(0.2)


main()
