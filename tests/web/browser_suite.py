#!/usr/bin/python3
"""Quillop's page in headless Chromium, used through trusted input.

One table of cases; each starts a browser and a server of its own, loads
the built site and drives it with the DevTools Protocol's mouse and keys as
a person's hands would. The maker's page that the strip opens is stopped
inside the browser (Fetch), so nothing leaves the machine.

    browser_suite.py SITE MAKER_URL [CASE...]     no case: all of them
    browser_suite.py --list                       the cases' names
"""

import json
import os
import sys
import time
import traceback

import cdp
import random_run

MEMO1 = ("There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose \n"
         "reversed digits give the rounded equivalent Centigrade value. What are they?\n"
         "\n")
MEMO2 = ("What two pairs of positive integers,  K and M, satisfy the equation 13K + 41M = 1000?     \n"
         "\n"
         "(This is from my Mensa Puzzle-A-Day calendar.  It had a note indicating that one \n"
         "solution was 13*58+41*6 and that there was a clever way  to determine the other\n"
         "solution.  Unfortunaltely my cat ate the page before I got around to turning it over \n"
         "to see the \"clever\" method.  Anyone have a clue?)\n")
MEMO3 = ("Here are two little problems each requiring only 10 to 15 lines of code to solve.  Each \n"
         "problem asks for the only two solutions to the given question.\n")
ANSWERS1 = "F:61  C:16\nF:82  C:28\n"
ANSWERS2 = "221+779=1000 (13*17 + 41*19 = 1000)\n754+246=1000 (13*58 + 41*6 = 1000)\n"
CONTROLS = ["Button1", "Memo1", "Memo2", "Button2", "Memo3", "StaticText1"]

# The layout at 96 pixels per inch: font 14 px, text height 16, so every
# edge scaled by 16/19 (CSS pixels; the strip docked along the bottom).
PLACES = {"Button1": (20, 115, 63, 21), "Memo1": (101, 115, 580, 101), "Memo2": (101, 243, 580, 155),
          "Button2": (20, 243, 63, 21), "Memo3": (101, 34, 580, 61)}
STRIP_HEIGHT = 20
CONTENT_REACH = (681, 398)  # the memos' right edge, Memo2's bottom


class Page:
    """The loaded site in one tab of its own browser."""

    def __init__(self, browser, site, maker_url, width=874, height=549, scale=None, media=()):
        self.browser, self.maker_url, self.scale = browser, maker_url, scale
        browser.send("Target.setDiscoverTargets", {"discover": True})
        # Browser-wide: the tabs the page opens are stopped here too.
        browser.stop_requests(maker_url)
        self.tab = browser.new_tab()
        self.tab.send("Runtime.enable")
        self.tab.send("Log.enable")  # where a broken Content-Security-Policy rule shows
        self.tab.emulate(width, height)
        self.media = dict(media)
        if media:
            self.tab.send("Emulation.setEmulatedMedia",
                          {"features": [{"name": name, "value": value} for name, value in media]})
        self.tab.navigate(site.url)
        self.tab.wait_for("Button1 appears with the focus",
                          "document.activeElement && document.activeElement.id === 'Button1'", 20)

    def settle(self):
        """Returns once the page has run a rendering update: media query
        changes (a new device pixel ratio) have been reported to it."""
        self.tab.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")

    def value(self, memo):
        return self.tab.evaluate(f"document.getElementById('{memo}').value")

    def focused(self):
        return self.tab.evaluate("document.activeElement ? document.activeElement.id || "
                                 "document.activeElement.tagName : null")

    def rect(self, id_):
        r = self.tab.evaluate(f"(() => {{ const r = document.getElementById('{id_}').getBoundingClientRect();"
                              " return [r.left, r.top, r.width, r.height]; })()")
        return tuple(round(v) for v in r)

    def centre(self, id_):
        left, top, width, height = self.rect(id_)
        return left + width / 2, top + height / 2

    def click(self, id_, clicks=1):
        self.tab.click(*self.centre(id_), clicks=clicks)

    def wait_value(self, memo, expected):
        try:
            self.tab.wait_for(f"{memo} holds the expected text",
                              f"document.getElementById('{memo}').value === {json.dumps(expected)}", 5)
        except cdp.Timeout:
            raise AssertionError(f"{memo} holds {self.value(memo)!r}, expected {expected!r}") from None

    def opened(self):
        """The maker's page as tabs asked for it (not a tab's own requests,
        such as its icon)."""
        return [url for url, kind in list(self.browser.stopped_requests) if kind == "Document"]

    def close_opened_tabs(self):
        """Closes the tabs the page opened and brings its own to the front
        again: input to a tab in the background waits for a frame it does
        not draw."""
        created = self.browser.events(lambda e: e.get("method") == "Target.targetCreated" and
                                      e["params"]["targetInfo"].get("openerId") == self.tab.target, take=True)
        for event in created:
            self.browser.send("Target.closeTarget", {"targetId": event["params"]["targetInfo"]["targetId"]})
        self.tab.send("Page.bringToFront")

    def page_errors(self):
        return [e for e in self.browser.events(
            lambda e: e.get("sessionId") == self.tab.session and (
                e.get("method") == "Runtime.exceptionThrown" or
                (e.get("method") == "Runtime.consoleAPICalled" and e["params"]["type"] in ("error", "warning")) or
                (e.get("method") == "Log.entryAdded" and e["params"]["entry"]["level"] in ("error", "warning"))))]


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: got {actual!r}, expected {expected!r}")


# The cases ---------------------------------------------------------------

def start_focus_return_and_space(page):
    expect_equal(page.focused(), "Button1", "the focus at load")
    page.tab.key("Enter")
    page.wait_value("Memo1", MEMO1 + ANSWERS1)
    page.tab.key(" ")
    page.wait_value("Memo1", MEMO1 + ANSWERS1 * 2)
    expect_equal(page.value("Memo2"), MEMO2, "Memo2 after Button1's presses")
    expect_equal(page.value("Memo3"), MEMO3, "Memo3 after Button1's presses")


def both_buttons_answer_in_their_memos(page):
    page.click("Button1")
    page.wait_value("Memo1", MEMO1 + ANSWERS1)
    expect_equal(page.value("Memo2"), MEMO2, "Memo2 after Button1")
    page.click("Button2")
    page.wait_value("Memo2", MEMO2 + ANSWERS2)
    expect_equal(page.value("Memo1"), MEMO1 + ANSWERS1, "Memo1 after Button2")
    expect_equal(page.value("Memo3"), MEMO3, "Memo3 after both buttons")
    caret = page.tab.evaluate("[Memo2.selectionStart, Memo2.selectionEnd, Memo2.value.length]")
    expect_equal(caret, [len(MEMO2 + ANSWERS2)] * 3, "Memo2's caret after the answers")


def repeated_presses_append_again(page):
    for n in range(1, 4):
        page.click("Button2")
        page.wait_value("Memo2", MEMO2 + ANSWERS2 * n)
    # Once its lines are more than it shows, the memo shows its end.
    for memo, button in (("Memo1", "Button1"), ("Memo2", "Button2")):
        for _ in range(6):
            page.click(button)
        end = page.tab.evaluate(f"(() => {{ const m = document.getElementById('{memo}');"
                                " return [m.scrollHeight - m.clientHeight, m.scrollTop]; })()")
        expect(end[0] > 0 and abs(end[0] - end[1]) <= 1, f"{memo} scrolled to {end[1]} of {end[0]}")


def tab_order_and_leaving_the_page(page):
    seen = []
    for _ in range(4):
        page.tab.key("Tab")
        seen.append(page.focused())
    expect_equal(seen, ["Memo1", "Memo2", "Button2", "Memo3"], "Tab from Button1")
    page.tab.key("Tab")  # past the last control: on to the browser, no trap
    expect(page.focused() not in CONTROLS, f"Tab from Memo3 stayed on the page ({page.focused()})")
    page.tab.key("Tab", shift=True)
    expect_equal(page.focused(), "Memo3", "Shift+Tab from the browser")
    back = []
    for _ in range(4):
        page.tab.key("Tab", shift=True)
        back.append(page.focused())
    expect_equal(back, ["Button2", "Memo2", "Memo1", "Button1"], "Shift+Tab from Memo3")


def typing_in_a_memo_stays(page):
    page.tab.key("Tab")
    expect_equal(page.focused(), "Memo1", "the focus after Tab")
    page.tab.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "End", "code": "End",
                                             "windowsVirtualKeyCode": 35, "modifiers": 2})  # Ctrl+End
    page.tab.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": "End", "code": "End",
                                             "windowsVirtualKeyCode": 35, "modifiers": 2})
    page.tab.type_text("my guess\n")
    page.wait_value("Memo1", MEMO1 + "my guess\n")
    expect_equal(page.focused(), "Memo1", "the focus after Return in the memo")
    page.tab.type_text("61")
    page.wait_value("Memo1", MEMO1 + "my guess\n61")
    page.click("Button1")
    # The answers go after the last line, on lines of their own.
    page.wait_value("Memo1", MEMO1 + "my guess\n61\n" + ANSWERS1)


def a_character_outside_the_plane_stays_before_the_answers(page):
    """Offsets count UTF-16 units on every back end: the answers go after a
    character that takes two, and the caret ends after them."""
    page.tab.key("Tab")
    page.tab.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "End", "code": "End",
                                             "windowsVirtualKeyCode": 35, "modifiers": 2})  # Ctrl+End
    page.tab.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": "End", "code": "End",
                                             "windowsVirtualKeyCode": 35, "modifiers": 2})
    page.tab.send("Input.insertText", {"text": "\U0001F600a"})
    page.wait_value("Memo1", MEMO1 + "\U0001F600a")
    page.click("Button1")
    page.wait_value("Memo1", MEMO1 + "\U0001F600a\n" + ANSWERS1)
    caret = page.tab.evaluate("[Memo1.selectionStart, Memo1.selectionEnd, Memo1.value.length]")
    units = len((MEMO1 + "\U0001F600a\n" + ANSWERS1).encode("utf-16-le")) // 2
    expect_equal(caret, [units] * 3, "Memo1's caret after the answers, in UTF-16 units")


def strip_opens_one_tab_per_click(page):
    href = page.tab.evaluate("[StaticText1.href, StaticText1.target, StaticText1.rel, StaticText1.tabIndex]")
    expect_equal(href, [page.maker_url, "_blank", "noopener noreferrer", -1], "the strip's link")
    cases = [("one click", dict(clicks=1), 1), ("a double-click", dict(clicks=2), 1),
             ("a middle click", dict(clicks=1, button="middle"), 1)]
    total = 0
    for what, how, tabs in cases:
        page.tab.click(*page.centre("StaticText1"), **how)
        total += tabs
        cdp.wait_until(f"{what} on the strip opens {tabs} tab", lambda: len(page.opened()) >= total, 10)
        time.sleep(0.5)  # a second tab would be asked for at once
        expect_equal(len(page.opened()), total, f"tabs opened after {what}")
        page.close_opened_tabs()
    expect(all(url.startswith(page.maker_url) for url in page.opened()), f"opened {page.opened()}")
    # Pressed on the strip, released off it: no click.
    x, y = page.centre("StaticText1")
    page.tab.mouse("mouseMoved", x, y, "none")
    page.tab.mouse("mousePressed", x, y)
    page.tab.mouse("mouseMoved", x, 10, "none")
    page.tab.mouse("mouseReleased", x, 10)
    time.sleep(0.5)
    expect_equal(len(page.opened()), total, "tabs opened after a press dragged off the strip")
    expect_equal(page.focused(), "Button1", "the focus after clicking the strip")
    expect_equal([page.value(m) for m in ("Memo1", "Memo2", "Memo3")], [MEMO1, MEMO2, MEMO3],
                 "the memos after clicking the strip")


def layout_at_the_scaling_rule(page):
    for name, place in PLACES.items():
        expect_equal(page.rect(name), place, f"{name}'s place")
    expect_equal(page.rect("StaticText1"), (0, 549 - STRIP_HEIGHT, 874, STRIP_HEIGHT), "the strip's place")
    styles = page.tab.evaluate("""['Button1', 'Memo1', 'Memo3', 'StaticText1'].map(id => {
        const s = getComputedStyle(document.getElementById(id));
        return [s.fontFamily.split(',')[0], s.fontSize, s.fontWeight, s.textDecorationLine, s.color,
                s.backgroundColor]; })""")
    expect_equal(styles[0][:3], ["Arial", "14px", "400"], "Button1's font")
    expect_equal(styles[1][:3], ["Arial", "14px", "400"], "Memo1's font")
    expect_equal(styles[2][4:], ["rgb(0, 0, 0)", "rgb(255, 255, 221)"], "Memo3's colours")
    expect_equal(styles[3][1:5], ["14px", "700", "underline", "rgb(0, 0, 255)"], "the strip's font")
    expect_equal(page.tab.evaluate("document.title"), 'Quillop - "Quillop"', "the page's title")


def small_viewport_scrolls_with_the_strip_docked(page):
    page.tab.emulate(400, 300)
    page.tab.wait_for("the strip follows the viewport",
                      f"StaticText1.getBoundingClientRect().top === {300 - STRIP_HEIGHT}", 5)
    expect_equal(page.rect("StaticText1"), (0, 300 - STRIP_HEIGHT, 400, STRIP_HEIGHT), "the docked strip")
    scroller = "Memo2.parentNode"
    reach = page.tab.evaluate(f"[{scroller}.scrollWidth, {scroller}.scrollHeight, {scroller}.clientHeight]")
    expect_equal(reach[:2], list(CONTENT_REACH), "how far the content scrolls")
    expect_equal(reach[2], 300 - STRIP_HEIGHT, "the content's height above the strip")
    # A person's wheel over the content scrolls it to its end.
    for _ in range(10):
        page.tab.send("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": 200, "y": 100,
                                                   "deltaX": 0, "deltaY": 120})
    page.tab.wait_for("the content scrolls to its end",
                      f"{scroller}.scrollTop === {CONTENT_REACH[1] - (300 - STRIP_HEIGHT)}", 5)
    memo2 = page.rect("Memo2")
    expect_equal(memo2[1] + memo2[3], 300 - STRIP_HEIGHT, "Memo2's bottom, scrolled to the end")
    shot = page.tab.screenshot()
    blue = shot.count(lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60, (0, 300 - STRIP_HEIGHT, 400, 300))
    expect(blue > 50, f"the strip's blue text shows in the bottom {STRIP_HEIGHT} pixels ({blue} pixels)")
    above = shot.count(lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60, (0, 0, 400, 300 - STRIP_HEIGHT))
    expect_equal(above, 0, "blue pixels above the strip")


def memo3_edge(shot, scale):
    """Where Memo3's pale yellow inside starts on a row through its middle,
    and the colours from just outside its left edge to just inside."""
    left, top, width, height = PLACES["Memo3"]
    y = round((top + height / 2) * scale)
    start = round((left - 4) * scale)
    row = [shot.pixel(x, y) for x in range(start, round((left + 4) * scale))]
    yellow = [i for i, p in enumerate(row) if p == (255, 255, 221)]
    return (start + yellow[0] if yellow else None), set(row)


def crisp(page):
    """Run in a browser whose screen has the device scale factor (Chromium's
    emulated factor resamples the page, blending every edge)."""
    scale = page.tab.evaluate("devicePixelRatio")
    expect_equal(scale, page.scale, "the page's device pixel ratio")
    shot = page.tab.screenshot()
    expect(abs(shot.width - 874 * scale) < 1 and abs(shot.height - 549 * scale) < 1,
           f"at {scale}: a screenshot of {shot.width}x{shot.height} device pixels")
    # Memo3's edge lies on whole device pixels: the page's background, the
    # border's colour and the memo's pale yellow, nothing blended between
    # them, and the inside where the scaled layout puts it.
    left = PLACES["Memo3"][0]
    edge, colours = memo3_edge(shot, scale)
    expect(edge is not None and len(colours) <= 3, f"at {scale}: Memo3's left edge in {sorted(colours)}")
    expect(abs(edge - (left + 2) * scale) <= 1, f"at {scale}: Memo3's inside starts at {edge}, "
           f"expected {(left + 2) * scale:g}")
    # The strip's text is blue in its band, at the scaled place.
    band = (0, round((549 - STRIP_HEIGHT) * scale), shot.width, shot.height)
    blue = shot.count(lambda p: p == (0, 0, 255), band)
    expect(blue > 100 * scale * scale, f"at {scale}: {blue} pure blue pixels in the strip's band")


def colours_read(page):
    """Under the browser's dark scheme, and its forced colours."""
    colours = page.tab.evaluate("""['Button1', 'Memo1', 'Memo2', 'Memo3', 'StaticText1'].map(id => {
        const s = getComputedStyle(document.getElementById(id));
        return [id, s.color, s.backgroundColor]; })""")
    body = page.tab.evaluate("getComputedStyle(document.body).backgroundColor")

    def rgb(css):
        return tuple(int(float(v)) for v in css[css.index("(") + 1:css.index(")")].split(",")[:3])

    def luminance(c):
        lin = [(v / 255 / 12.92) if v / 255 <= 0.04045 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]

    def ratio(a, b):
        la, lb = sorted((luminance(a), luminance(b)), reverse=True)
        return (la + 0.05) / (lb + 0.05)

    expect(luminance(rgb(body)) < 0.2, f"the page is dark under {page.media} ({body})")
    for name, text, background in colours:
        if background == "rgba(0, 0, 0, 0)":
            background = body
        r = ratio(rgb(text), rgb(background))
        expect(r >= 4.5, f"{name}: {text} on {background} reads at {r:.2f}:1, below 4.5:1")
    if "forced-colors" not in page.media:  # forced colours replace every colour of the page's
        memo3 = [c for c in colours if c[0] == "Memo3"][0]
        expect_equal(memo3[2], "rgb(255, 255, 221)", "Memo3's own background under the dark scheme")


def accessible_tree(page):
    nodes = page.tab.send("Accessibility.getFullAXTree")["nodes"]

    def value(node, key):
        return (node.get(key) or {}).get("value")

    found = {}
    for node in nodes:
        if node.get("ignored"):
            continue
        role, name = value(node, "role"), value(node, "name")
        found[(role, name)] = node
    wanted = [("button", "Button1"), ("button", "Button2"), ("textbox", "Introduction"),
              ("textbox", "First puzzle"), ("textbox", "Second puzzle"), ("link", "Open the maker's web page"),
              ("RootWebArea", 'Quillop - "Quillop"')]
    missing = [w for w in wanted if w not in found]
    expect(not missing, f"not in the accessible tree: {missing}; it has {sorted(map(str, found))}")
    descriptions = {name: value(found[(role, name)], "description") for role, name in wanted[:6]}
    expect_equal(descriptions["Button1"],
                 "Solves the first puzzle: adds its two answers under the first puzzle's text", "Button1's description")
    expect_equal(descriptions["First puzzle"], "The question; Button1 adds its two answers at the end",
                 "Memo1's description")
    expect_equal(descriptions["Open the maker's web page"], f"Opens {page.maker_url} in your web browser",
                 "the strip's description")
    link = found[("link", "Open the maker's web page")]
    props = {p["name"]: p["value"].get("value") for p in link.get("properties", [])}
    expect_equal(props.get("url"), page.maker_url, "the strip's link address")


def random_events(page):
    """2,000 random trusted events (QUILLOP_RANDOM_SEED repeats a run),
    every press's lines and every typed character where the model says."""
    seed = int(os.environ.get("QUILLOP_RANDOM_SEED", "1"))
    run = random_run.Run(page.tab, seed)
    found = run.run(2000)
    expect(not found, f"seed {seed}: the memos went other than the events say:\n" +
           "\n".join(random_run.describe(d) for d in found))
    expect(run.presses > 100, f"seed {seed}: only {run.presses} presses")
    # What the program holds of the page is freed as it goes.
    held = page.tab.evaluate("quillopHeld.length")
    expect(held < 64, f"the program holds {held} JavaScript values")


def case_name(function, options):
    """The function's name, and what sets a row apart from the others of it."""
    name = function.__name__
    if "scale" in options:
        name += f"_at_{options['scale']}".replace(".", "_")
    for feature, value in options.get("media", []):
        if feature == "forced-colors":
            name += "_forced"
        elif value == "dark":
            name += "_dark"
    return name


CASES = {case_name(f, opts): (f, opts) for f, opts in [
    (start_focus_return_and_space, {}),
    (both_buttons_answer_in_their_memos, {}),
    (repeated_presses_append_again, {}),
    (tab_order_and_leaving_the_page, {}),
    (typing_in_a_memo_stays, {}),
    (a_character_outside_the_plane_stays_before_the_answers, {}),
    (strip_opens_one_tab_per_click, {}),
    (layout_at_the_scaling_rule, {}),
    (small_viewport_scrolls_with_the_strip_docked, {}),
    (crisp, {"scale": 1}),
    (crisp, {"scale": 1.25}),
    (crisp, {"scale": 1.5}),
    (crisp, {"scale": 2}),
    (colours_read, {"media": [("prefers-color-scheme", "dark")]}),
    (colours_read, {"media": [("forced-colors", "active"), ("prefers-color-scheme", "dark")]}),
    (accessible_tree, {}),
    (random_events, {}),
]}


def run(name, site_folder, maker_url):
    case, options = CASES[name]
    screen = [f"--force-device-scale-factor={options['scale']}"] if "scale" in options else []
    with cdp.SiteServer(site_folder) as site, cdp.Browser(extra_args=screen) as browser:
        page = Page(browser, site, maker_url, **options)
        case(page)
        errors = page.page_errors()
        expect(not errors, f"the page reported errors: {errors}")


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(CASES))
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    site_folder, maker_url, names = argv[1], argv[2], argv[3:] or list(CASES)
    failed = []
    for name in names:
        try:
            run(name, site_folder, maker_url)
            print(f"ok      {name}")
        except Exception:
            failed.append(name)
            print(f"FAILED  {name}")
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
