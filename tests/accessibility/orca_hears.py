"""What Orca says as a blind user goes through Quillop, case by case.

  orca_hears.py window|chromium|firefox SPOKEN MAKER_URL CAPTION OPENED

Orca runs with a speech-dispatcher that writes each text it is given to
SPOKEN; OPENED has a line for each page the strip opened (the stand-in URL
opener's record, or the browser's tabs on the maker's address).
Each case sends its keys through XTEST (xdotool key without a window),
waits until Orca has said what the case expects, in that order, then ends
with Shift, which Orca echoes ("left shift"): what it said up to the first
echo after what the case expects (typing an address, in Firefox, has
Shift echoed too) is the case's, checked for what must be said once only
and what must not be said.
"""
import os
import re
import subprocess
import sys
import time

FIRST_ANSWERS = "F:61 C:16 F:82 C:28"
SECOND_ANSWERS = "221+779=1000 (13*17 + 41*19 = 1000) 754+246=1000 (13*58 + 41*6 = 1000)"
SILENCE = "(nothing)"
END_OF_CASE_KEY, END_OF_CASE = "shift", "left shift"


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
    """The page in a browser, in Orca's browse mode, the focus on Button1
    (Orca's say-all on load, which would read the page through and move the
    focus with it, is off). What Orca reads around the focus as the page
    loads varies from load to load: the focused button is what it must say."""
    return [
        ("the page loads", [], ['Finished loading Quillop - "Quillop"', "Button1 push button"], [], [], 0),
        ("Return on Button1", ["Return"], [FIRST_ANSWERS], [FIRST_ANSWERS], [], 0),
        ("Return on Button1 again", ["Return"], [FIRST_ANSWERS], [FIRST_ANSWERS], [], 0),
        # The focus stayed on Button1: three Tabs reach Button2.
        # (Orca may skip a control the focus passes quickly.)
        ("three Tabs to Button2", ["Tab", "Tab", "Tab"], ["Button2 push button"], [], [], 0),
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


def opened(record):
    """What the stand-in URL opener was asked to open, or the browser's
    tabs on the maker's address (page_in_browser.py)."""
    return spoken_lines(record)


def said_in_order(text, expected):
    at = 0
    for phrase in expected:
        found = text.find(normalized(phrase), at)
        if found < 0:
            return False
        at = found + len(normalized(phrase))
    return True


def heard_through(lines, expected):
    """How many of the lines it took to hear the expected phrases in order,
    or None while they have not all been said."""
    for n in range(len(lines) + 1):
        if said_in_order(normalized(" ".join(lines[:n])), expected):
            return n
    return None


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


CASES = {"window": window_cases, "chromium": page_cases, "firefox": page_cases}


def main():
    target, spoken, url, caption, record = sys.argv[1:6]
    cases = CASES[target]
    failures = 0
    start = 0
    for name, keys, expected, once, absent, pages in cases(caption):
        if keys:
            key(keys)
        # Orca can lag far behind its keys on a busy machine (an address
        # typed into Firefox is echoed letter by letter).
        ok = wait_for(lambda: heard_through(spoken_lines(spoken)[start:], expected) is not None, 120)
        expected_end = heard_through(spoken_lines(spoken)[start:], expected) or 0
        # Everything the case made Orca say comes before the echo of this Shift.
        key([END_OF_CASE_KEY])

        def end_of_case():
            lines = spoken_lines(spoken)[start:]
            return next((i for i in range(expected_end, len(lines)) if lines[i].strip() == END_OF_CASE), None)
        wait_for(lambda: end_of_case() is not None, 30)
        lines = spoken_lines(spoken)[start:]
        end = end_of_case()
        end = len(lines) if end is None else end
        said = normalized(" ".join(lines[:end]))
        start += end + 1
        problems = []
        if not ok:
            problems.append(f"expected {expected} in this order")
        problems += [f"said {phrase!r} {said.count(normalized(phrase))} times, not once" for phrase in once
                     if said.count(normalized(phrase)) != 1]
        problems += [f"said {phrase!r}" for phrase in absent if normalized(phrase) in said]
        if pages:
            wait_for(lambda: len(opened(record)) >= pages, 10)
            time.sleep(0.5)  # a second request, had there been one, has reached the opener by now
        if opened(record) != [url] * pages:
            problems.append(f"opened {opened(record)}, not {pages} times {url}")
        print(f"{'FAILED' if problems else 'ok'}: {name}: Orca said {said or SILENCE!r}")
        for problem in problems:
            print(f"    {problem}")
        failures += bool(problems)
    if failures:
        print(f"{failures} cases failed")
        sys.exit(1)
    print("every case passed")


main()
