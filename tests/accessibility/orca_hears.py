"""What Orca says as a blind user goes through Quillop, case by case.

  orca_hears.py window SPOKEN MAKER_URL CAPTION OPENER_RECORD
  orca_hears.py page SPOKEN MAKER_URL CAPTION DEVTOOLS_PORT_FILE

Orca runs with a speech-dispatcher that writes each text it is given to
SPOKEN. What the strip opened: for the Linux build's window, what the
stand-in URL opener was asked for; for the page, Chromium's tabs.
Each case sends its keys through XTEST (xdotool key without a window),
waits until Orca has said what the case expects, in that order, then ends
with Shift, which Orca echoes ("shift"): what it said in between is the
case's, checked for what must be said once only and what must not be said.
"""
import json
import os
import re
import subprocess
import sys
import time
import urllib.request

FIRST_ANSWERS = "F:61 C:16 F:82 C:28"
SECOND_ANSWERS = "221+779=1000 (13*17 + 41*19 = 1000) 754+246=1000 (13*58 + 41*6 = 1000)"
SILENCE = "(nothing)"


def window_cases(caption):
    """The Linux build's window."""
    # what the case is, the keys, what Orca must say in this order, what
    # it must say exactly once, what it must not say, how many pages are
    # open once the case is over
    return [
        ("the window appears", [], ['Quillop - "Quillop" frame', "Button1 push button",
                                    "Solves the first puzzle"], [], [], 0),
        ("Tab to the first puzzle", ["Tab"], ["First puzzle text", "There are only two 2-digit"], [], [], 0),
        ("Tab to the second puzzle", ["Tab"], ["Second puzzle text", "What two pairs"], [], [], 0),
        ("Tab to Button2", ["Tab"], ["Button2 push button", "Solves the second puzzle"], [], [], 0),
        ("Tab to the introduction", ["Tab"], ["Introduction text", "Here are two little problems"], [], [], 0),
        ("Tab round back to Button1", ["Tab"], ["Button1 push button"], [], [], 0),
        ("Return on Button1", ["Return"], ["notification " + FIRST_ANSWERS], [FIRST_ANSWERS],
         ["First puzzle", "push button"], 0),
        ("Return on Button1 again", ["Return"], ["notification " + FIRST_ANSWERS], [FIRST_ANSWERS],
         ["First puzzle", "push button"], 0),
        # The focus stayed on Button1: three Tabs reach Button2.
        ("three Tabs to Button2", ["Tab", "Tab", "Tab"], ["Button2 push button"], [], [], 0),
        ("Return on Button2", ["Return"], ["notification " + SECOND_ANSWERS], [SECOND_ANSWERS],
         ["Second puzzle", "push button", FIRST_ANSWERS], 0),
        # Flat review (the keypad's minus), to its last line (Orca+keypad 9):
        # the strip along the bottom, read by its caption.
        ("the strip by flat review", ["KP_Subtract", "KP_Insert+KP_Page_Up"], ["Entering flat review", caption],
         [], [], 0),
        # Orca's click (keypad slash) on the item under review: a mouse click
        # there, followed by the strip's press action when Orca thinks the
        # click went astray. One page either way.
        ("a click on the strip by flat review", ["KP_Divide"], [], [], [], 1),
    ]


def page_cases(caption):
    """The page in Chromium, in Orca's browse mode, the focus on Button1
    (Orca's say-all on load, which would read the page through and move the
    focus with it, is off). What Orca reads around the focus as the page
    loads varies from load to load: the focused button is what it must say."""
    return [
        ("the page loads", [], ["Finished loading", "Button1 push button"], [], [], 0),
        ("Return on Button1", ["Return"], [FIRST_ANSWERS], [FIRST_ANSWERS], [], 0),
        ("Return on Button1 again", ["Return"], [FIRST_ANSWERS], [FIRST_ANSWERS], [], 0),
        # The focus stayed on Button1: three Tabs reach Button2.
        ("three Tabs to Button2", ["Tab", "Tab", "Tab"],
         ["First puzzle entry", "Second puzzle entry", "Button2 push button"], [], [], 0),
        ("Return on Button2", ["Return"], [SECOND_ANSWERS], [SECOND_ANSWERS], [FIRST_ANSWERS], 0),
        # Browse mode's next link (k): the strip, by its caption; Return opens one tab.
        ("the strip by link navigation", ["k"], [caption, "link"], [], [], 0),
        ("Return on the strip", ["Return"], [], [], [], 1),
    ]


def normalized(text):
    return re.sub(r"\s+", " ", text).strip()


def spoken_lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def opened_by_the_window(record, url):
    """What the stand-in URL opener was asked to open."""
    return lambda: spoken_lines(record)


def opened_by_the_page(port_file, url):
    """The tabs on the maker's address, from Chromium's DevTools."""
    def tabs():
        with open(port_file) as f:
            port = f.read().strip()
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as answer:
            targets = json.load(answer)
        return [t["url"] for t in targets if t.get("type") == "page" and t["url"].startswith(url)]
    return tabs


def said_in_order(text, expected):
    at = 0
    for phrase in expected:
        found = text.find(normalized(phrase), at)
        if found < 0:
            return False
        at = found + len(normalized(phrase))
    return True


def wait_for(probe, limit):
    end = time.monotonic() + limit
    while not probe():
        if time.monotonic() > end:
            return False
        time.sleep(0.05)
    return True


def key(keys):
    # XTEST: no --window, so the keys come as a person's would, to Orca first.
    subprocess.run(["xdotool", "key", "--delay", "150", *keys], check=True, timeout=30)


TARGETS = {"window": (window_cases, opened_by_the_window), "page": (page_cases, opened_by_the_page)}


def main():
    target, spoken, url, caption, where_opened = sys.argv[1:6]
    cases, opener = TARGETS[target]
    opened = opener(where_opened, url)
    failures = 0
    start = 0
    for name, keys, expected, once, absent, pages in cases(caption):
        if keys:
            key(keys)
        heard = lambda: normalized(" ".join(spoken_lines(spoken)[start:]))
        ok = wait_for(lambda: said_in_order(heard(), expected), 30)
        # Everything the case made Orca say comes before the echo of this Shift.
        key(["shift"])
        wait_for(lambda: any(line.strip().endswith("shift") for line in spoken_lines(spoken)[start:]), 30)
        lines = spoken_lines(spoken)[start:]
        end = next((i for i, line in enumerate(lines) if line.strip().endswith("shift")), len(lines))
        said = normalized(" ".join(lines[:end]))
        start += end + 1
        problems = []
        if not ok:
            problems.append(f"expected {expected} in this order")
        problems += [f"said {phrase!r} {said.count(normalized(phrase))} times, not once" for phrase in once
                     if said.count(normalized(phrase)) != 1]
        problems += [f"said {phrase!r}" for phrase in absent if normalized(phrase) in said]
        if pages:
            wait_for(lambda: len(opened()) >= pages, 10)
            time.sleep(0.5)  # a second request, had there been one, has reached the opener by now
        if opened() != [url] * pages:
            problems.append(f"opened {opened()}, not {pages} times {url}")
        print(f"{'FAILED' if problems else 'ok'}: {name}: Orca said {said or SILENCE!r}")
        for problem in problems:
            print(f"    {problem}")
        failures += bool(problems)
    if failures:
        print(f"{failures} cases failed")
        sys.exit(1)
    print("every case passed")


main()
