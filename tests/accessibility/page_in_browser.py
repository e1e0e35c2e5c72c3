"""The built site in a real browser window, as a screen-reader user has it:
Chromium with its accessibility on, or Firefox ESR (tests/web/firefox.py),
on the caller's display, served on 127.0.0.1, nothing else reachable.

  page_in_browser.py chromium|firefox SITE MAKER_URL DIR

DIR/ready appears once the page is there with its focus on Button1 (in
Firefox, which opens it as a person does, after the address typed into
the address bar); DIR/opened gets a line for each tab the page opened on
the maker's address, as it opens. The browser ends when this ends, and this with its
parent.
"""
import ctypes
import json
import os
import signal
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import cdp  # noqa: E402
import firefox  # noqa: E402


def die_with_parent():
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def first_line(path):
    with open(path) as f:
        return f.read().split("\n")[0].strip()


def record(path, opened):
    with open(path + ".new", "w") as f:
        f.write("".join(line + "\n" for line in opened))
    os.replace(path + ".new", path)


def chromium(site, maker_url, folder, stopping):
    profile = os.path.join(folder, "chromium")
    args = [cdp.CHROMIUM, "--force-renderer-accessibility", "--no-first-run", "--disable-gpu",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-default-apps", "--disable-extensions", "--mute-audio", f"--user-data-dir={profile}",
            "--remote-debugging-port=0", "--window-size=900,650",
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", site.url]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses root
    with open(os.path.join(folder, "chromium.log"), "wb") as log:
        browser = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log, preexec_fn=die_with_parent)
    port_file = os.path.join(profile, "DevToolsActivePort")
    try:
        cdp.wait_until("Chromium to say where its DevTools are",
                       lambda: os.path.exists(port_file) and first_line(port_file), 60)
        port = first_line(port_file)

        def tabs():
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as answer:
                return json.load(answer)

        # (The list gives titles HTML-escaped.)
        cdp.wait_until("the page's title in Chromium", lambda: any(
            t["url"] == site.url and t.get("title", "").startswith("Quillop - ") for t in tabs()), 60)
        record(os.path.join(folder, "ready"), [])
        while browser.poll() is None and not stopping:
            record(os.path.join(folder, "opened"),
                   [t["url"] for t in tabs() if t.get("type") == "page" and t["url"].startswith(maker_url)])
            time.sleep(0.2)
    finally:
        browser.terminate()
        browser.wait(10)


def firefox_esr(site, maker_url, folder, stopping):
    # Started on the page: an address typed into Firefox while Orca runs is
    # echoed letter by letter, and Orca's echo could stall there for minutes.
    with firefox.Firefox(display=os.environ["DISPLAY"], url=site.url) as ff:
        ff.wait_for("Button1 has the focus", "document.activeElement && document.activeElement.id === 'Button1'", 60)
        record(os.path.join(folder, "ready"), [])
        opened = []
        while not stopping:
            # Each tab the page opens (its address is the proxy's to see).
            opened += [maker_url for _ in ff.opened_tabs(take=True)]
            record(os.path.join(folder, "opened"), opened)
            time.sleep(0.2)


def main():
    browser, site_folder, maker_url, folder = sys.argv[1:5]
    die_with_parent()
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    record(os.path.join(folder, "opened"), [])
    with cdp.SiteServer(site_folder) as site:
        {"chromium": chromium, "firefox": firefox_esr}[browser](site, maker_url, folder, stopping)


main()
