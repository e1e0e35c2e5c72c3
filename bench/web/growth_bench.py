#!/usr/bin/python3
"""A press of Button1 as Memo1 grows: Quillop's page beside the hand-written one, in headless Chromium or Firefox.

    growth_bench.py SITE [--firefox] [PRESSES...]
        SITE: the built site (build/web/site); --firefox: in Firefox ESR (tests/web/firefox.py);
        PRESSES: where to measure, 10 1000 10000 100000 if not given

Each page loads in a tab of its own; Button1 is pressed (its click()) until
Memo1 holds the answers of PRESSES presses, then the time of one press is
taken there: the median of 21 presses, each from the click to Memo1 laid
out again (reading its scrollHeight makes the browser do now the layout it
would do before the next frame), on the page's own clock. Prints a
Markdown table, and how long the filling took.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402
import firefox as firefox_window  # noqa: E402

HAND_WRITTEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hand_written")
SAMPLES = 21

# Presses Button1 `count` times in one task; the count is bounded so that
# one evaluation never runs for long.
PRESS = """(count => {
  const button = document.getElementById('Button1');
  for (let i = 0; i < count; ++i) button.click();
  return document.getElementById('Memo1').value.length;
})(%d)"""

# One press, timed up to the layout it leaves to do.
TIMED_PRESS = """(() => {
  const button = document.getElementById('Button1'), memo = document.getElementById('Memo1');
  const start = performance.now();
  button.click();
  memo.scrollHeight;
  return performance.now() - start;
})()"""

# One rendering update, so that nothing of a press is left for the next one.
NEXT_FRAME = "new Promise(done => requestAnimationFrame(() => setTimeout(done, 0)))"


def chromium_page(browser, url):
    """The page loaded in a tab of its own: a function evaluating in it."""
    tab = browser.new_tab()
    tab.emulate(874, 549)
    tab.navigate(url)
    return tab.evaluate


def firefox_page(browser, url):
    browser.send("browsingContext.navigate", {"context": browser.context, "url": url, "wait": "complete"})
    return browser.evaluate


def measure(evaluate, stops):
    cdp.wait_until("Button1 has the focus", lambda: evaluate(
        "document.activeElement && document.activeElement.id === 'Button1'"), 20)
    pressed, times, fill = 0, {}, {}
    started = time.monotonic()
    for stop in stops:
        while pressed < stop - SAMPLES // 2:
            batch = min(stop - SAMPLES // 2 - pressed, 500)
            evaluate(PRESS % batch, timeout=600)
            pressed += batch
        fill[stop] = time.monotonic() - started
        samples = []
        for _ in range(SAMPLES):
            evaluate(NEXT_FRAME)
            samples.append(evaluate(TIMED_PRESS, timeout=600))
            pressed += 1
        lines = evaluate("document.getElementById('Memo1').value.split('\\n').length")
        times[stop] = (statistics.median(samples), lines)
    return times, fill


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    site, firefox = argv[1], "--firefox" in argv
    stops = [int(a) for a in argv[2:] if a != "--firefox"] or [10, 1000, 10000, 100000]
    results = {}
    with cdp.SiteServer(site) as quillop, cdp.SiteServer(HAND_WRITTEN) as hand, \
            (firefox_window.Firefox() if firefox else cdp.Browser()) as browser:
        if firefox:
            product, page = "Firefox " + browser.capabilities["browserVersion"], firefox_page
        else:
            product, page = browser.send("Browser.getVersion")["product"], chromium_page
        for name, server in (("quillop", quillop), ("hand", hand)):
            results[name] = measure(page(browser, server.url), stops)
    print(f"{product}: one press of Button1 (median of {SAMPLES}), Memo1 holding the answers of N presses")
    print()
    print("| presses | Memo1's lines | Quillop | hand-written page | Quillop ÷ hand-written |")
    print("| --- | --- | --- | --- | --- |")
    for stop in stops:
        (q, lines), (h, _) = results["quillop"][0][stop], results["hand"][0][stop]
        print(f"| {stop:,} | {lines:,} | {q:.2f} ms | {h:.2f} ms | {q / h:.2f} |")
    print()
    for name in results:
        print(f"{name}: " + ", ".join(f"{s:,} presses reached in {t:.1f} s" for s, t in results[name][1].items()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
