#!/usr/bin/python3
"""Quillop's page beside the same page written by hand, in one headless Chromium or one Firefox.

    page_bench.py SITE [LOADS] [--firefox] [--beside OTHER_SITE] [--from-file]
        SITE: the built site (build/web/site); LOADS: per page, 30 if not given;
        --beside: another build's site loaded in turn with them (an earlier build, say);
        --from-file: the pages opened as files (file://), as from an unpacked zip (Chromium);
        --firefox: in Firefox ESR (tests/web/firefox.py: WebDriver BiDi, a window on an X
        server of its own) instead of Chromium, the page clicking Button1 itself

Prints a Markdown table: the files' sizes, raw and gzip -9, and the time
from navigation to Button1 answering a trusted click (the median of LOADS
loads of each page, taken in turn, none from the cache). The time is the
page's own clock (performance.now(), from the navigation's start) when a
click, sent every few milliseconds from the moment of navigating, first
puts the answers in Memo1 (recorded by the page itself, so the DevTools
round trips do not count).
"""

import contextlib
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402
import firefox as firefox_window  # noqa: E402

HAND_WRITTEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hand_written")
BUTTON1 = (20 + 63 / 2, 115 + 21 / 2)  # its centre, in CSS pixels, on both pages


def loaded_by_a_served_page(name):
    """Not the compressed copies a server may send instead, the page's
    WebAssembly for a page opened from a file, or the folder's texts."""
    return not name.endswith((".gz", ".txt")) and name != "quillop.wasm.js"


def sizes(folder):
    raw = packed = 0
    for name in sorted(filter(loaded_by_a_served_page, os.listdir(folder))):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9, mtime=0))
    return raw, packed


# Put into every document before its own scripts: the page's clock when
# an answer first goes into Memo1 (both pages append with setRangeText).
RECORD_ANSWER = """
(() => {
  const setRangeText = HTMLTextAreaElement.prototype.setRangeText;
  HTMLTextAreaElement.prototype.setRangeText = function (text, ...rest) {
    if (this.id === "Memo1" && String(text).includes("F:61") && !window.answeredAt)
      window.answeredAt = performance.now();
    return setRangeText.call(this, text, ...rest);
  };
})();
"""


def first_answered_click(tab, url, timeout=20.0):
    """The page's clock when a trusted click on Button1 is first answered,
    clicks following one another every few milliseconds from the navigation
    on, as a hurried person's would; the page is asked whether one was
    answered only every tenth of a second, so that the asking does not slow
    its loading."""
    tab.send("Page.navigate", {"url": url})
    deadline = time.monotonic() + timeout
    next_question = time.monotonic() + 0.1
    while time.monotonic() < deadline:
        tab.mouse("mousePressed", *BUTTON1)
        tab.mouse("mouseReleased", *BUTTON1)
        time.sleep(0.005)
        if time.monotonic() < next_question:
            continue
        next_question = time.monotonic() + 0.1
        try:
            answered = tab.evaluate("location.href !== 'about:blank' && window.answeredAt")
        except AssertionError:
            answered = 0  # the old document went while we asked
        if answered:
            return answered
    raise cdp.Timeout(f"within {timeout:g} s: a click on Button1 answered at {url}")


# Firefox's WebDriver BiDi answers an input action only once it is
# delivered, which during a load takes up to a few hundred milliseconds:
# there the page clicks Button1 itself, from the document's start, every
# few milliseconds (a timer's least interval), until one is answered.
CLICK_FROM_THE_START = """
(() => {
  const click = () => {
    const button = document.getElementById("Button1");
    if (button) button.click();
    if (!window.answeredAt) setTimeout(click, 1);
  };
  setTimeout(click, 1);
})();
"""


def first_answered_click_firefox(firefox, url, timeout=20.0):
    """As first_answered_click, in Firefox: a user context of its own for
    the load (its own cache, nothing of an earlier load), the clicks the
    page's own (CLICK_FROM_THE_START)."""
    user = firefox.send("browser.createUserContext")["userContext"]
    try:
        tab = firefox.send("browsingContext.create", {"type": "tab", "userContext": user})["context"]
        firefox.send("browsingContext.setViewport", {"context": tab, "viewport": {"width": 874, "height": 549}})
        firefox.send("script.addPreloadScript", {"functionDeclaration": "() => {" + RECORD_ANSWER +
                                                 CLICK_FROM_THE_START + "}", "userContexts": [user]})
        firefox.send("browsingContext.navigate", {"context": tab, "url": url, "wait": "none"})
        return cdp.wait_until(f"a click on Button1 answered at {url} in Firefox", lambda: firefox.evaluate(
            "location.href !== 'about:blank' && window.answeredAt", context=tab), timeout, 0.1)
    finally:
        firefox.send("browser.removeUserContext", {"userContext": user})


def kib(n):
    return f"{n / 1024:.1f} KiB"


def serve(stack, sites):
    return {name: stack.enter_context(cdp.SiteServer(folder)) for name, folder in sites.items()}


def chromium_load_times(sites, loads, from_file=False):
    """The browser's name, and each page's times (in turn, LOADS each) in
    one headless Chromium; sites: the folders by name."""
    times = {name: [] for name in sites}
    with contextlib.ExitStack() as stack:
        servers = serve(stack, sites)
        urls = {name: server.url for name, server in servers.items()}
        if from_file:
            urls = {name: "file://" + os.path.join(os.path.abspath(folder), "index.html")
                    for name, folder in sites.items()}
        browser = stack.enter_context(cdp.Browser())
        product = browser.send("Browser.getVersion")["product"]
        for _ in range(loads):
            for name in servers:
                # A browser context of its own for every load, so a page
                # finds nothing of an earlier load: no HTTP cache, and no
                # script or WebAssembly compiled by a renderer before.
                context = browser.send("Target.createBrowserContext")["browserContextId"]
                try:
                    tab = browser.new_tab(context=context)
                    tab.send("Page.enable")
                    tab.send("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_ANSWER})
                    tab.emulate(874, 549)
                    tab.wait_for("about:blank", "location.href === 'about:blank'")
                    times[name].append(first_answered_click(tab, urls[name]))
                finally:
                    browser.send("Target.disposeBrowserContext", {"browserContextId": context})
    return product, times


def firefox_load_times(sites, loads):
    """As chromium_load_times, in one Firefox ESR (a window on an X server of its own)."""
    times = {name: [] for name in sites}
    with contextlib.ExitStack() as stack:
        servers = serve(stack, sites)
        browser = stack.enter_context(firefox_window.Firefox())
        product = "Firefox " + browser.capabilities["browserVersion"]
        for _ in range(loads):
            for name, server in servers.items():
                times[name].append(first_answered_click_firefox(browser, server.url))
    return product, times


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    firefox, from_file = "--firefox" in argv, "--from-file" in argv
    argv = [a for a in argv if a not in ("--firefox", "--from-file")]
    sites = {}
    if "--beside" in argv:
        at = argv.index("--beside")
        sites["beside"] = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    site, loads = argv[1], int(argv[2]) if len(argv) > 2 else 30
    if not os.path.isfile(os.path.join(site, "index.html")):
        print(f"{site} holds no built page (cmake --build --preset web makes build/web/site)", file=sys.stderr)
        return 1
    sites = {"quillop": site, "hand": HAND_WRITTEN, **sites}
    if firefox:
        product, times = firefox_load_times(sites, loads)
    else:
        product, times = chromium_load_times(sites, loads, from_file)
    q_raw, q_gz = sizes(site)
    h_raw, h_gz = sizes(HAND_WRITTEN)
    wasm = [n for n in os.listdir(site) if n.endswith(".wasm")][0]
    with open(os.path.join(site, wasm), "rb") as f:
        wasm_gz = len(gzip.compress(f.read(), 9, mtime=0))
    q_ms, h_ms = statistics.median(times["quillop"]), statistics.median(times["hand"])
    print(f"{product}, {loads} loads of each page in turn" + (", opened as files" if from_file else ""))
    print()
    print("| measurement | Quillop | hand-written page | Quillop ÷ hand-written |")
    print("| --- | --- | --- | --- |")
    print(f"| all files, raw | {kib(q_raw)} | {kib(h_raw)} | {q_raw / h_raw:.1f} |")
    print(f"| all files, gzip -9 (goal: Quillop ≤ 48 KiB) | {kib(q_gz)} | {kib(h_gz)} | {q_gz / h_gz:.1f} |")
    print(f"| of which the WebAssembly, gzip -9 | {kib(wasm_gz)} | | |")
    click = "a click (the page's own)" if firefox else "a trusted click"
    print(f"| navigation to Button1 answering {click}, median of {loads} (goal: ≤ 1.2×) "
          f"| {q_ms:.1f} ms | {h_ms:.1f} ms | {q_ms / h_ms:.2f} |")
    if "beside" in times:
        b_ms = statistics.median(times["beside"])
        print(f"| the same, the site {sites['beside']} loaded in turn with both | {b_ms:.1f} ms | {h_ms:.1f} ms "
              f"| {b_ms / h_ms:.2f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
