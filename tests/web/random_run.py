#!/usr/bin/python3
"""A seeded run of random trusted events against the page, with a model of each memo's text.

    random_run.py SITE [SEED [EVENTS]]     prints every disagreement with the model

Keys, clicks, double-clicks, drags and the wheel, over the buttons and the
memos, through the DevTools Protocol's input (the browser's own path).
Before each event the page's state is read (the focus, the focused memo's
selection); the model says what the event must leave in the memos where
its effect is certain: a press appends exactly its answers, a key typed
into a memo replaces the selection with its character, Backspace deletes
the selection or the character before the caret, and the rest (Tab, a
click or double-click into a memo, the wheel) changes no text. A drag may
move or copy selected text as the browser decides, so after one the model
takes the memos as they are. The browser suite runs it (the
random_events case); run against bench/web/hand_written, it shows what the
browser does by itself.
"""

import json
import random
import sys

import cdp

MEMOS = ("Memo1", "Memo2", "Memo3")
BUTTONS = {"Button1": "Memo1", "Button2": "Memo2"}
ANSWERS = {"Memo1": ["F:61  C:16", "F:82  C:28"],
           "Memo2": ["221+779=1000 (13*17 + 41*19 = 1000)", "754+246=1000 (13*58 + 41*6 = 1000)"]}
TYPED = "abcxyzABC019.,;-=/"

STATE = """(() => {
  const a = document.activeElement, memo = a && a.tagName === 'TEXTAREA';
  return {focus: a ? a.id || a.tagName : null, start: memo ? a.selectionStart : null, end: memo ? a.selectionEnd : null,
          texts: Object.fromEntries(%s.map(id => [id, document.getElementById(id).value]))};
})()""" % json.dumps(list(MEMOS))


def appended(text, lines):
    """What a press leaves: each line after the last, on a line of its own."""
    for line in lines:
        if text and not text.endswith("\n"):
            text += "\n"
        text += line + "\n"
    return text


class Run:
    def __init__(self, tab, seed):
        self.tab, self.random = tab, random.Random(seed)
        self.boxes = {id_: tab.evaluate(f"(() => {{ const r = document.getElementById('{id_}')"
                                        ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
                      for id_ in (*MEMOS, *BUTTONS)}
        self.model = self.state()["texts"]
        self.disagreements = []
        self.presses = 0

    def state(self):
        return self.tab.evaluate(STATE)

    def point_in(self, id_):
        left, top, width, height = self.boxes[id_]
        return left + 3 + self.random.random() * (width - 6), top + 3 + self.random.random() * (height - 6)

    def click(self, x, y, clicks=1):
        """Presses and releases where the pointer goes at once: a move
        before each would wait for a frame, and the run would take four
        times as long."""
        for n in range(1, clicks + 1):
            self.tab.mouse("mousePressed", x, y, "left", n)
            self.tab.mouse("mouseReleased", x, y, "left", n)

    # Each event returns what it must leave in the memos, or None where
    # that is not certain.
    def press_button(self, before):
        button = self.random.choice(list(BUTTONS))
        self.click(*self.point_in(button))
        return self.pressed(button)

    def pressed(self, button):
        self.presses += 1
        memo = BUTTONS[button]
        return {**self.model, memo: appended(self.model[memo], ANSWERS[memo])}

    def click_memo(self, before):
        self.click(*self.point_in(self.random.choice(MEMOS)))
        return self.model

    def double_click_memo(self, before):
        self.click(*self.point_in(self.random.choice(MEMOS)), clicks=2)
        return self.model

    def type_key(self, before):
        key = self.random.choice(["char"] * 6 + ["Enter", " ", "Backspace", "Tab", "Tab+Shift"])
        focus, start, end = before["focus"], before["start"], before["end"]
        if key == "char":
            ch = self.random.choice(TYPED)
            self.tab.type_text(ch)
            return self.inserted(focus, start, end, ch)
        if key == "Backspace":
            self.tab.send("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Backspace", "code": "Backspace",
                                                     "windowsVirtualKeyCode": 8})
            self.tab.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Backspace", "code": "Backspace",
                                                     "windowsVirtualKeyCode": 8})
            if focus not in MEMOS or (start == end == 0):
                return self.model
            text = self.model[focus]
            return {**self.model, focus: text[:start - (start == end)] + text[end:]}
        if key.startswith("Tab"):
            self.tab.key("Tab", shift=key.endswith("Shift"))
            return self.model
        self.tab.key(key)
        if focus in BUTTONS:
            return self.pressed(focus)
        return self.inserted(focus, start, end, "\n" if key == "Enter" else key)

    def inserted(self, focus, start, end, text):
        if focus not in MEMOS:
            return self.model
        old = self.model[focus]
        return {**self.model, focus: old[:start] + text + old[end:]}

    def drag(self, before):
        source, target = self.random.choice(MEMOS), self.random.choice(MEMOS)
        (x0, y0), (x1, y1) = self.point_in(source), self.point_in(target)
        self.tab.mouse("mousePressed", x0, y0)
        for step in (1, 2):
            self.tab.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x0 + (x1 - x0) * step / 2,
                                                       "y": y0 + (y1 - y0) * step / 2, "button": "left",
                                                       "buttons": 1})
        self.tab.mouse("mouseReleased", x1, y1)
        return None

    def wheel(self, before):
        x, y = self.point_in(self.random.choice(MEMOS))
        self.tab.send("Input.dispatchMouseEvent", {"type": "mouseWheel", "x": x, "y": y, "deltaX": 0,
                                                   "deltaY": self.random.choice([-120, -40, 40, 120])})
        return self.model

    EVENTS = [(press_button, 10), (click_memo, 20), (double_click_memo, 5), (type_key, 50), (drag, 5), (wheel, 10)]

    def step(self, number, before):
        event = self.random.choices([e for e, _ in self.EVENTS], [w for _, w in self.EVENTS])[0]
        expected = event(self, before)
        after = self.state()
        if expected is not None and expected != after["texts"]:
            self.disagreements.append({"event": number, "kind": event.__name__, "before": before,
                                       "memos": {m: (expected[m], after["texts"][m]) for m in MEMOS
                                                 if expected[m] != after["texts"][m]}})
        self.model = after["texts"]
        return after

    def run(self, events):
        state = self.state()
        for number in range(events):
            state = self.step(number, state)
        return self.disagreements


def describe(disagreement):
    lines = [f"event {disagreement['event']} ({disagreement['kind']}), focus {disagreement['before']['focus']}, "
             f"selection {disagreement['before']['start']}..{disagreement['before']['end']}:"]
    for memo, (expected, actual) in disagreement["memos"].items():
        at = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), min(len(expected), len(actual)))
        lines.append(f"  {memo} differs from offset {at}: expected {expected[at:at + 30]!r}, "
                     f"the page has {actual[at:at + 30]!r}")
    return "\n".join(lines)


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    seed = int(argv[2]) if len(argv) > 2 else 1
    events = int(argv[3]) if len(argv) > 3 else 2000
    with cdp.SiteServer(argv[1]) as site, cdp.Browser() as browser:
        tab = browser.new_tab()
        tab.emulate(874, 549)
        tab.navigate(site.url)
        tab.wait_for("Button1 has the focus", "document.activeElement && document.activeElement.id === 'Button1'", 20)
        run = Run(tab, seed)
        found = run.run(events)
    for disagreement in found:
        print(describe(disagreement))
    print(f"seed {seed}: {events} events, {run.presses} presses, {len(found)} disagreements")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
