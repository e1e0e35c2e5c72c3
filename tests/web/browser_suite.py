#!/usr/bin/python3
"""Quillop's page in headless Chromium and in Firefox ESR, used through
trusted input.

One table of cases; each starts a browser and a server of its own, loads
the built site (or the release's zip, unpacked, as a file) and drives it as
a person's hands would: in Chromium with the DevTools Protocol's mouse and
keys, in a real Firefox window with XTEST (firefox.py). The maker's page
that the strip opens is stopped inside the browser (Chromium's Fetch) or
answered by the test's own proxy (Firefox), so nothing leaves the machine.
The zip's folder name takes QUILLOP_VERSION.

    browser_suite.py SITE MAKER_URL [CASE...]     no case: all of them
    browser_suite.py --list                       the cases' names
"""

import contextlib
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile

import cdp
import firefox
import random_run

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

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


class PageCommon:
    """What the cases ask of the loaded site, in either browser."""

    expected_errors = ()  # parts of console messages a case expects (and says why)

    def value(self, memo):
        return self.evaluate(f"document.getElementById('{memo}').value")

    def focused(self):
        return self.evaluate("document.activeElement ? document.activeElement.id || "
                             "document.activeElement.tagName : null")

    def rect(self, id_):
        r = self.evaluate(f"(() => {{ const r = document.getElementById('{id_}').getBoundingClientRect();"
                          " return [r.left, r.top, r.width, r.height]; })()")
        return tuple(round(v) for v in r)

    def centre(self, id_):
        left, top, width, height = self.rect(id_)
        return left + width / 2, top + height / 2

    def click(self, id_, clicks=1, button="left"):
        self.click_at(*self.centre(id_), clicks=clicks, button=button)

    def wait_value(self, memo, expected):
        try:
            cdp.wait_until(f"{memo} holds the expected text", lambda: self.evaluate(
                f"document.getElementById('{memo}').value === {json.dumps(expected)}"), 5)
        except cdp.Timeout:
            raise AssertionError(f"{memo} holds {self.value(memo)!r}, expected {expected!r}") from None

    def wait_started(self):
        def started():
            try:
                return self.evaluate("document.activeElement && document.activeElement.id === 'Button1' && "
                                     "document.hasFocus()")
            except AssertionError:
                return False  # asked while the document was being replaced
        cdp.wait_until("Button1 appears with the focus", started, 20)

    def unexpected_errors(self):
        return [e for e in self.page_errors()
                if not any(all(part in json.dumps(e) for part in parts) for parts in self.expected_errors)]


class Page(PageCommon):
    """The loaded site in one tab of its own headless Chromium."""

    browser_name = "chromium"

    def __init__(self, browser, url, maker_url, width=874, height=549, scale=None, media=(), touch=False):
        self.browser, self.maker_url, self.scale = browser, maker_url, scale
        browser.send("Target.setDiscoverTargets", {"discover": True})
        # Browser-wide: the tabs the page opens are stopped here too.
        browser.stop_requests(maker_url)
        self.tab = browser.new_tab()
        self.tab.send("Runtime.enable")
        self.tab.send("Log.enable")  # where a broken Content-Security-Policy rule shows
        if touch:  # a phone: its viewport, touch in place of a mouse
            self.tab.send("Emulation.setDeviceMetricsOverride",
                          {"width": width, "height": height, "deviceScaleFactor": 0, "mobile": True})
            self.tab.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        else:
            self.tab.emulate(width, height)
        self.media = dict(media)
        if media:
            self.tab.send("Emulation.setEmulatedMedia",
                          {"features": [{"name": name, "value": value} for name, value in media]})
        self.tab.navigate(url)
        self.wait_started()

    def evaluate(self, expression):
        return self.tab.evaluate(expression)

    def resize(self, width, height):
        self.tab.emulate(width, height)

    def key(self, name, shift=False):
        self.tab.key(name, shift=shift)

    def key_ctrl_end(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.tab.send("Input.dispatchKeyEvent", {"type": kind, "key": "End", "code": "End",
                                                     "windowsVirtualKeyCode": 35, "modifiers": 2})

    def type_text(self, text):
        self.tab.type_text(text)

    def click_at(self, x, y, clicks=1, button="left"):
        self.tab.click(x, y, clicks=clicks, button=button)

    def tap(self, id_):
        x, y = self.centre(id_)
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            self.tab.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def screenshot(self):
        return self.tab.screenshot()

    def settle(self):
        """Returns once the page has run a rendering update: media query
        changes (a new device pixel ratio) have been reported to it."""
        self.tab.evaluate("new Promise(done => requestAnimationFrame(() => requestAnimationFrame(done)))")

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


class FirefoxPage(PageCommon):
    """The loaded site in a real Firefox window (firefox.py): keys and the
    mouse through XTEST, the rest through BiDi."""

    browser_name = "firefox"
    _KEYS = {"Enter": "Return", " ": "space", "Tab": "Tab", "Escape": "Escape"}
    _BUTTONS = {"left": 1, "middle": 2}

    def __init__(self, ff, url, maker_url, dark=False):
        self.ff, self.maker_url = ff, maker_url
        self.media = {"prefers-color-scheme": "dark"} if dark else {}
        self._opened = []
        self._closed = set()
        ff.open(url)
        self.wait_started()

    def evaluate(self, expression):
        return self.ff.evaluate(expression)

    def resize(self, width, height):
        self.ff.set_viewport(width, height)

    def key(self, name, shift=False):
        self.ff.key(("shift+" if shift else "") + self._KEYS[name])

    def key_ctrl_end(self):
        self.ff.key("ctrl+End")

    def type_text(self, text):
        for n, line in enumerate(text.split("\n")):
            if n:
                self.ff.key("Return")
            if line:
                self.ff.type_text(line)

    def click_at(self, x, y, clicks=1, button="left"):
        self.ff.click(x, y, clicks=clicks, button=self._BUTTONS[button])

    def screenshot(self):
        return self.ff.screenshot()

    def opened(self):
        self._opened += [tab["context"] for tab in self.ff.opened_tabs(take=True)]
        return list(self._opened)

    def close_opened_tabs(self):
        for context in self.opened():
            if context not in self._closed:
                self._closed.add(context)
                self.ff.close_tab(context)

    def page_errors(self):
        return self.ff.page_errors()


def rgb(css):
    return tuple(int(float(v)) for v in css[css.index("(") + 1:css.index(")")].split(",")[:3])


def luminance(c):
    lin = [(v / 255 / 12.92) if v / 255 <= 0.04045 else ((v / 255 + 0.055) / 1.055) ** 2.4 for v in c]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}: got {actual!r}, expected {expected!r}")


# The cases ---------------------------------------------------------------

def start_focus_return_and_space(page):
    expect_equal(page.focused(), "Button1", "the focus at load")
    expect_equal(page.evaluate("document.getElementById('quillop-start')"), None,
                 "index.html's notice that the page is starting, once it has")
    page.key("Enter")
    page.wait_value("Memo1", MEMO1 + ANSWERS1)
    page.key(" ")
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
    caret = page.evaluate("[Memo2.selectionStart, Memo2.selectionEnd, Memo2.value.length]")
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
        page.key("Tab")
        seen.append(page.focused())
    expect_equal(seen, ["Memo1", "Memo2", "Button2", "Memo3"], "Tab from Button1")
    if page.browser_name == "firefox":
        back = []
        for _ in range(4):
            page.key("Tab", shift=True)
            back.append(page.focused())
        expect_equal(back, ["Button2", "Memo2", "Memo1", "Button1"], "Shift+Tab from Memo3")
        return
    page.key("Tab")  # past the last control: on to the browser, no trap
    expect(page.focused() not in CONTROLS, f"Tab from Memo3 stayed on the page ({page.focused()})")
    page.key("Tab", shift=True)
    expect_equal(page.focused(), "Memo3", "Shift+Tab from the browser")
    back = []
    for _ in range(4):
        page.key("Tab", shift=True)
        back.append(page.focused())
    expect_equal(back, ["Button2", "Memo2", "Memo1", "Button1"], "Shift+Tab from Memo3")


def typing_in_a_memo_stays(page):
    page.key("Tab")
    expect_equal(page.focused(), "Memo1", "the focus after Tab")
    page.key_ctrl_end()
    page.type_text("my guess\n")
    page.wait_value("Memo1", MEMO1 + "my guess\n")
    expect_equal(page.focused(), "Memo1", "the focus after Return in the memo")
    page.type_text("61")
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
    href = page.evaluate("[StaticText1.href, StaticText1.target, StaticText1.rel, StaticText1.tabIndex]")
    expect_equal(href, [page.maker_url, "_blank", "noopener noreferrer", -1], "the strip's link")
    cases = [("one click", dict(clicks=1), 1), ("a double-click", dict(clicks=2), 1),
             ("a middle click", dict(clicks=1, button="middle"), 1)]
    total = 0
    for what, how, tabs in cases:
        page.click("StaticText1", **how)
        total += tabs
        cdp.wait_until(f"{what} on the strip opens {tabs} tab", lambda: len(page.opened()) >= total, 10)
        time.sleep(0.5)  # a second tab would be asked for at once
        expect_equal(len(page.opened()), total, f"tabs opened after {what}")
        page.close_opened_tabs()
    if page.browser_name == "chromium":
        expect(all(url.startswith(page.maker_url) for url in page.opened()), f"opened {page.opened()}")
    else:  # each tab asked the test's proxy for the maker's page, and was refused
        host = page.maker_url.split("/")[2]
        asked = [r for r in page.ff.proxy.requests if r.split(" ")[1].split(":")[0] == host]
        expect(len(asked) >= total, f"the proxy saw {asked} for {total} tabs")
    if page.browser_name == "chromium":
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


def each_press_is_announced_politely(page):
    """What a press appended goes to a polite live region, anew each time
    (so a screen reader speaks the same answers again), the focus left on
    the button and nothing of the region shown."""
    region = page.evaluate("""(() => {
        const r = document.querySelector('[role=status]');
        if (!r) return null;
        window.announced = [];
        new MutationObserver(() => announced.push(r.textContent.replace(/\\u00a0$/, ''))).observe(r, {childList: true});
        const box = r.getBoundingClientRect();
        return [r.getAttribute('aria-live'), box.width <= 1 && box.height <= 1, getComputedStyle(r).clipPath,
                r.textContent];
    })()""")
    expect_equal(region, ["polite", True, "inset(50%)", ""], "the live region (aria-live, hidden, clipped, empty)")
    for n, key in enumerate(["Enter", "Enter", " "], 1):
        page.key(key)
        page.wait_value("Memo1", MEMO1 + ANSWERS1 * n)
        cdp.wait_until(f"announcement {n}", lambda: page.evaluate(f"announced.length === {n}"), 5)
    for _ in range(3):
        page.key("Tab")
    page.key("Enter")
    page.wait_value("Memo2", MEMO2 + ANSWERS2)
    cdp.wait_until("the second puzzle's announcement", lambda: page.evaluate("announced.length === 4"), 5)
    said = page.evaluate("announced")
    expect_equal(said, [ANSWERS1.strip()] * 3 + [ANSWERS2.strip()], "what the live region was given, press by press")
    expect_equal(page.focused(), "Button2", "the focus after the presses")


def reading_order_is_visual(page):
    """A screen reader reads the document's order: the introduction first,
    each button before its puzzle, the strip last (Tab keeps the layout's
    order: tab_order_and_leaving_the_page)."""
    order = page.evaluate("[...document.querySelectorAll('[id]')].map(e => e.id)")
    expect_equal(order, ["Memo3", "Button1", "Memo1", "Button2", "Memo2", "StaticText1"], "the document's order")
    expect_equal(page.focused(), "Button1", "the focus at load")


def strip_answers_the_keyboard(page):
    """A keyboard's (or a screen reader's) activation of the strip, once it
    has the focus (the page gives it none itself): one tab, also after a
    click of the mouse once the double-click time (the page's 500 ms, by
    its own clock) has passed."""
    page.click("StaticText1")
    cdp.wait_until("a click on the strip opens one tab", lambda: len(page.opened()) >= 1, 10)
    page.close_opened_tabs()  # the keys go to the page again
    time.sleep(0.7)  # at least this long: past the double-click time
    page.evaluate("StaticText1.focus(), document.activeElement.id")
    expect_equal(page.focused(), "StaticText1", "the focus given to the strip")
    page.key("Enter")
    cdp.wait_until("Return on the strip opens one tab", lambda: len(page.opened()) >= 2, 10)
    time.sleep(0.5)
    expect_equal(len(page.opened()), 2, "tabs opened by a click, then Return on the strip")


def button_edges_show(page):
    """A button's edge reads at 3:1 at least against the page around it
    (WCAG 1.4.11), on each of its four sides, as drawn; on the light page
    the browser's own button, as it always was."""
    if not page.media:
        expect_equal(page.evaluate("Button2.style.border"), "", "Button2's border on the light page")
        if page.browser_name == "firefox":
            # Firefox's own light button has its edge at 2.6:1, which WCAG
            # leaves to the browser ("determined by the user agent and not
            # modified by the author"): the page keeps it as it is.
            return
    shot = page.screenshot()
    scale = shot.width / page.evaluate("innerWidth")
    left, top, width, height = (round(v * scale) for v in page.rect("Button2"))
    middle_x, middle_y = left + width // 2, top + height // 2
    reach = max(2, round(2 * scale))
    sides = {  # the page just outside, and the pixels across the edge
        "left": ((left - reach - 1, middle_y), [(x, middle_y) for x in range(left - 1, left + reach + 1)]),
        "right": ((left + width + reach, middle_y), [(x, middle_y) for x in range(left + width - reach - 1, left + width + 1)]),
        "top": ((middle_x, top - reach - 1), [(middle_x, y) for y in range(top - 1, top + reach + 1)]),
        "bottom": ((middle_x, top + height + reach), [(middle_x, y) for y in range(top + height - reach - 1, top + height + 1)]),
    }
    for side, (outside, edge) in sides.items():
        around = shot.pixel(*outside)
        best = max(ratio(around, shot.pixel(*p)) for p in edge)
        expect(best >= 3, f"Button2's {side} edge under {page.media or 'the light scheme'}: at most {best:.2f}:1 "
               f"against the page's {around} ({[shot.pixel(*p) for p in edge]})")


def narrow_form_in_one_column(page):
    """Narrower than the layout: one column in the layout's visual order,
    memos its width, the strip docked along the bottom with its whole
    caption, no scrolling across, every control a 24-pixel target; back at
    full width, the layout's places."""
    width, height = page.evaluate("[innerWidth, innerHeight]")
    across = page.evaluate("[document.documentElement.scrollWidth - document.documentElement.clientWidth,"
                           " Memo2.parentNode.scrollWidth - Memo2.parentNode.clientWidth]")
    expect_equal(across, [0, 0], f"scrolling across at {width} CSS pixels (the page's, the content's)")
    rects = {name: page.rect(name) for name in CONTROLS}
    order = ["Memo3", "Button1", "Memo1", "Button2", "Memo2"]
    for above, below in zip(order, order[1:]):
        expect(rects[above][1] + rects[above][3] <= rects[below][1],
               f"{above} {rects[above]} stands above {below} {rects[below]}")
    column = page.evaluate("Memo2.parentNode.clientWidth")
    for name, (left, top, w, h) in rects.items():
        expect(w >= 24 and h >= 24, f"{name} is {w}x{h}, smaller than a 24x24 target")
        expect(left >= 0 and left + w <= column, f"{name} {rects[name]} reaches out of the {column}-pixel column")
    for memo in ("Memo1", "Memo2", "Memo3"):
        expect(rects[memo][2] >= column - 2 * 8, f"{memo} is {rects[memo][2]} wide in a {column}-pixel column")
    for memo in ("Memo2", "Memo3"):  # no scroll bars: all their text shows
        sizes = page.evaluate(f"[{memo}.scrollHeight, {memo}.clientHeight]")
        expect(sizes[0] <= sizes[1], f"{memo}'s text is cut: {sizes[0]} pixels in {sizes[1]}")
    # However tall the screen, the column reaches down to the strip: the
    # memos take what is left, no empty lower half on a phone.
    content = page.evaluate("Memo2.parentNode.clientHeight")
    bottom = max(rects[name][1] + rects[name][3] for name in order)
    expect(bottom + 8 >= content, f"the column ends at {bottom}, short of the {content}-pixel content's bottom")
    strip = rects["StaticText1"]
    expect_equal((strip[0], strip[1] + strip[3], strip[2]), (0, height, width), "the strip along the bottom")
    caption = page.evaluate("[StaticText1.scrollWidth, StaticText1.clientWidth, StaticText1.scrollHeight,"
                            " StaticText1.clientHeight, StaticText1.textContent]")
    expect(caption[0] <= caption[1] and caption[2] <= caption[3], f"the strip's caption is cut: {caption}")
    expect(page.maker_url in caption[4], f"the strip's caption {caption[4]!r} lacks {page.maker_url}")
    if getattr(page, "touch", False):
        page.tap("Button2")
    else:
        page.click("Button2")
    page.wait_value("Memo2", MEMO2 + ANSWERS2)
    page.resize(874, 549)
    try:
        cdp.wait_until("the layout's places at full width",
                       lambda: all(page.rect(name) == place for name, place in PLACES.items()), 5)
    except cdp.Timeout:
        raise AssertionError(f"at full width: {[(n, page.rect(n)) for n in PLACES]}, expected {PLACES}") from None


def zip_page_from_a_file(page):
    """The release's zip unpacked and its index.html opened as a file: the
    page starts and answers."""
    page.key("Enter")
    page.wait_value("Memo1", MEMO1 + ANSWERS1)
    page.click("Button2")
    page.wait_value("Memo2", MEMO2 + ANSWERS2)


def unpack_release_zip(site_folder, into):
    """The web zip as tools/release.sh makes it, unpacked: the page's
    folder, which holds what it says about itself."""
    version = os.environ["QUILLOP_VERSION"]
    archive = os.path.join(into, "web.zip")
    subprocess.run([sys.executable, os.path.join(SOURCE, "packaging", "reproducible-zip.py"), site_folder, archive,
                    f"quillop-web-{version}"], env={**os.environ, "SOURCE_DATE_EPOCH": "0"}, check=True, timeout=60)
    with zipfile.ZipFile(archive) as z:
        tops = {name.split("/")[0] for name in z.namelist()}
        expect_equal(tops, {f"quillop-web-{version}"}, "the zip's top folders")
        z.extractall(into)
    folder = os.path.join(into, f"quillop-web-{version}")
    for name in ("README.txt", "LICENSE.txt", "NOTICES.txt", "index.html", "quillop.wasm.js"):
        expect(os.path.isfile(os.path.join(folder, name)), f"the zip's folder holds no {name}")
    for name in ("quillop.js", "quillop.wasm"):  # and each compressed beside it, for gzip_static
        with open(os.path.join(folder, name), "rb") as plain, open(os.path.join(folder, name + ".gz"), "rb") as packed:
            data = packed.read()
            expect(gzip.decompress(data) == plain.read(), f"{name}.gz is not {name} compressed")
            # gzip -n: no file name, no time, so that a rebuild gives the same bytes
            expect(not data[3] & 0x08 and data[4:8] == b"\0\0\0\0", f"{name}.gz stores a name or a time")
    return "file://" + os.path.join(folder, "index.html")


@contextlib.contextmanager
def bare_page(browser, url):
    """A page loaded with nothing awaited of it: its evaluate function."""
    if browser == "firefox":
        with firefox.Firefox() as ff:
            ff.open(url)
            yield ff.evaluate
    else:
        with cdp.Browser() as chromium:
            tab = chromium.new_tab()
            tab.navigate(url)
            yield tab.evaluate


def a_page_that_cannot_start_says_so(site_folder, maker_url, browser="chromium"):
    """Own browser and folders: a page whose program cannot load says so on
    the page, in words, with what to do."""
    rows = [("served, quillop.wasm missing", "served", "quillop.wasm", "quillop.wasm"),
            ("opened as a file, quillop.wasm.js missing", "file", "quillop.wasm.js", "quillop.wasm.js")]
    for what, how, missing, named in rows:
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "site")
            shutil.copytree(site_folder, folder)
            os.remove(os.path.join(folder, missing))
            with cdp.SiteServer(folder) as site, bare_page(
                    browser, site.url if how == "served" else "file://" + os.path.join(folder, "index.html")) as evaluate:
                def notice():
                    try:
                        return evaluate("""(() => {
                            const notice = document.getElementById('quillop-start');
                            return notice && notice.textContent.startsWith('Quillop could not start') &&
                                [notice.textContent, notice.getAttribute('role'), notice.offsetHeight > 0]; })()""")
                    except AssertionError:
                        return None  # asked while the document was being replaced
                try:
                    text = cdp.wait_until(f"{what}: the page says it could not start", notice, 20)
                except cdp.Timeout:
                    raise AssertionError(f"{what}: the page shows {evaluate('document.body.innerText')!r}") from None
                expect(named in text[0] and "index.html" in text[0], f"{what}: the notice {text[0]!r}")
                expect_equal(text[1:], ["alert", True], f"{what}: the notice's role and whether it shows")


def a_server_sending_another_type_still_serves_the_page(site_folder, maker_url, browser="chromium"):
    """Own browser and server: a server that sends quillop.wasm as
    application/octet-stream, where the browser will not compile it as it
    streams in; the page starts from its bytes all the same and answers."""
    with cdp.SiteServer(site_folder, types={".wasm": "application/octet-stream"}) as site, \
            bare_page(browser, site.url) as evaluate:
        def focused():
            try:
                return evaluate("document.activeElement && document.activeElement.id === 'Button1'")
            except AssertionError:
                return False  # asked while the document was being replaced
        try:
            cdp.wait_until("Button1 has the focus", focused, 20)
        except cdp.Timeout:
            raise AssertionError(f"the page shows {evaluate('document.body.innerText')!r}") from None
        evaluate("document.getElementById('Button1').click()")
        expect_equal(evaluate("document.getElementById('Memo1').value.split('\\n').slice(-3)"),
                     ["F:61  C:16", "F:82  C:28", ""], "Memo1's last lines after a press")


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


def low_viewport_scrolls_with_the_strip_docked(page):
    page.tab.emulate(700, 300)  # as wide as the layout, not as high
    page.tab.wait_for("the strip follows the viewport",
                      f"StaticText1.getBoundingClientRect().top === {300 - STRIP_HEIGHT}", 5)
    expect_equal(page.rect("StaticText1"), (0, 300 - STRIP_HEIGHT, 700, STRIP_HEIGHT), "the docked strip")
    scroller = "Memo2.parentNode"
    reach = page.tab.evaluate(f"[{scroller}.scrollWidth - {scroller}.clientWidth, {scroller}.scrollHeight, "
                              f"{scroller}.clientHeight]")
    expect_equal(reach[:2], [0, CONTENT_REACH[1]], "how far the content scrolls across and down")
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
    blue = shot.count(lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60, (0, 300 - STRIP_HEIGHT, 700, 300))
    expect(blue > 50, f"the strip's blue text shows in the bottom {STRIP_HEIGHT} pixels ({blue} pixels)")
    above = shot.count(lambda p: p[2] > 200 and p[0] < 60 and p[1] < 60, (0, 0, 700, 300 - STRIP_HEIGHT))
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
    colours = page.evaluate("""['Button1', 'Memo1', 'Memo2', 'Memo3', 'StaticText1'].map(id => {
        const s = getComputedStyle(document.getElementById(id));
        return [id, s.color, s.backgroundColor]; })""")
    body = page.evaluate("getComputedStyle(document.body).backgroundColor")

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
              ("textbox", "First puzzle"), ("textbox", "Second puzzle"), ("link", f"Quillop, by the Quillop team: {page.maker_url}"),
              ("RootWebArea", 'Quillop - "Quillop"')]
    missing = [w for w in wanted if w not in found]
    expect(not missing, f"not in the accessible tree: {missing}; it has {sorted(map(str, found))}")
    descriptions = {name: value(found[(role, name)], "description") for role, name in wanted[:6]}
    expect_equal(descriptions["Button1"],
                 "Solves the first puzzle: adds its two answers under the first puzzle's text", "Button1's description")
    expect_equal(descriptions["First puzzle"], "The question; Button1 adds its two answers at the end",
                 "Memo1's description")
    expect_equal(descriptions[f"Quillop, by the Quillop team: {page.maker_url}"], f"Opens {page.maker_url} in your web browser",
                 "the strip's description")
    link = found[("link", f"Quillop, by the Quillop team: {page.maker_url}")]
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
    if "width" in options:
        name += f"_at_{options['width']}x{options['height']}" + ("_touch" if options.get("touch") else "")
    for feature, value in options.get("media", []):
        if feature == "forced-colors":
            name += "_forced"
        elif value == "dark":
            name += "_dark"
    if options.get("browser") == "firefox":
        name += "_firefox"
    return name


DARK = [("prefers-color-scheme", "dark")]
FORCED = [("forced-colors", "active"), ("prefers-color-scheme", "dark")]
FIREFOX = {"browser": "firefox"}
PHONE = {"width": 320, "height": 568}

CASES = {case_name(f, opts): (f, opts) for f, opts in [
    (start_focus_return_and_space, {}),
    (both_buttons_answer_in_their_memos, {}),
    (repeated_presses_append_again, {}),
    (tab_order_and_leaving_the_page, {}),
    (typing_in_a_memo_stays, {}),
    (a_character_outside_the_plane_stays_before_the_answers, {}),
    (strip_opens_one_tab_per_click, {}),
    (strip_answers_the_keyboard, {}),
    (each_press_is_announced_politely, {}),
    (reading_order_is_visual, {}),
    (layout_at_the_scaling_rule, {}),
    (low_viewport_scrolls_with_the_strip_docked, {}),
    (crisp, {"scale": 1}),
    (crisp, {"scale": 1.25}),
    (crisp, {"scale": 1.5}),
    (crisp, {"scale": 2}),
    (colours_read, {"media": DARK}),
    (colours_read, {"media": FORCED}),
    (button_edges_show, {}),
    (button_edges_show, {"media": DARK}),
    (button_edges_show, {"media": FORCED}),
    (narrow_form_in_one_column, PHONE),
    (narrow_form_in_one_column, {"width": 390, "height": 844, "touch": True}),
    (narrow_form_in_one_column, {**PHONE, "media": DARK}),
    (zip_page_from_a_file, {"zip": True}),
    (a_page_that_cannot_start_says_so, {"own_browser": True}),
    (a_server_sending_another_type_still_serves_the_page, {"own_browser": True}),
    (accessible_tree, {}),
    (random_events, {}),
    # What a user meets in both browsers, in Firefox too.
    (start_focus_return_and_space, FIREFOX),
    (both_buttons_answer_in_their_memos, FIREFOX),
    (tab_order_and_leaving_the_page, FIREFOX),
    (typing_in_a_memo_stays, FIREFOX),
    (strip_opens_one_tab_per_click, FIREFOX),
    (strip_answers_the_keyboard, FIREFOX),
    (each_press_is_announced_politely, FIREFOX),
    (reading_order_is_visual, FIREFOX),
    (colours_read, {**FIREFOX, "media": DARK}),
    (button_edges_show, FIREFOX),
    (button_edges_show, {**FIREFOX, "media": DARK}),
    (narrow_form_in_one_column, {**FIREFOX, **PHONE}),
    (zip_page_from_a_file, {**FIREFOX, "zip": True}),
    (a_page_that_cannot_start_says_so, {**FIREFOX, "own_browser": True}),
    (a_server_sending_another_type_still_serves_the_page, {**FIREFOX, "own_browser": True}),
]}

# Chromium, opened from a file, refuses the page's preload of quillop.wasm
# (origin 'null'); the page then takes quillop.wasm.js instead.
FILE_PRELOAD_REFUSED = [("link element resource", "/quillop.wasm'"), ("net::ERR_FAILED", "/quillop.wasm")]


def run(name, site_folder, maker_url):
    case, options = CASES[name]
    options = dict(options)
    if options.pop("own_browser", False):
        case(site_folder, maker_url, **options)
        return
    browser = options.pop("browser", "chromium")
    from_zip = options.pop("zip", False)
    with tempfile.TemporaryDirectory() as work, cdp.SiteServer(site_folder) as site:
        url = unpack_release_zip(site_folder, work) if from_zip else site.url
        if browser == "firefox":
            dark = ("prefers-color-scheme", "dark") in options.get("media", [])
            with firefox.Firefox(options.get("width", 874), options.get("height", 549), dark=dark) as ff:
                page = FirefoxPage(ff, url, maker_url, dark=dark)
                case(page)
                errors = page.unexpected_errors()
        else:
            screen = [f"--force-device-scale-factor={options['scale']}"] if "scale" in options else []
            with cdp.Browser(extra_args=screen) as chromium:
                page = Page(chromium, url, maker_url, **options)
                page.touch = options.get("touch", False)
                if from_zip:
                    page.expected_errors = FILE_PRELOAD_REFUSED
                case(page)
                errors = page.unexpected_errors()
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
