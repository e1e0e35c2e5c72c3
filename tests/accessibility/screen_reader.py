"""What a screen-reader user meets in Quillop, read and used through AT-SPI.

  screen_reader.py MAKER_URL OPENED_RECORD

Finds the running program's window on the accessibility bus, checks each
control's role, name and description, presses the buttons through their
actions and reads the answers back, and opens the maker's page through the
strip's action, which the stand-in URL opener records in OPENED_RECORD.
"""
import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# get_action_name is the name the action has on the bus; gi marks it
# deprecated in favour of a call this AT-SPI does not have yet.
warnings.filterwarnings("ignore", category=DeprecationWarning)

TITLE = 'Quillop - "Quillop"'
CAPTION = "Quillop, by the Quillop team: "  # then the address
FIRST_ANSWERS = "F:61  C:16\nF:82  C:28\n"
SECOND_ANSWERS = "221+779=1000 (13*17 + 41*19 = 1000)\n754+246=1000 (13*58 + 41*6 = 1000)\n"

# role, name, description, what the text begins with (memos)
CONTROLS = [
    ("text", "Introduction", "What the window holds: two puzzles below, each with a button that adds its two answers",
     "Here are two little problems"),
    ("push button", "Button1", "Solves the first puzzle: adds its two answers under the first puzzle's text", None),
    ("text", "First puzzle", "The question; Button1 adds its two answers at the end",
     "There are only two 2-digit Fahrenheit temperatures"),
    ("push button", "Button2", "Solves the second puzzle: adds its two answers under the second puzzle's text", None),
    ("text", "Second puzzle", "The question; Button2 adds its two answers at the end",
     "What two pairs of positive integers"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED: " + message)
    return condition


def wait_for(what, probe, limit=20.0):
    """Polls probe() until it gives something true; None after the limit, said."""
    end = time.monotonic() + limit
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            print(f"timed out after {limit:g} s waiting for {what}")
            return None
        time.sleep(0.1)


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_window():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        for j in range(app.get_child_count() if app else 0):
            window = app.get_child_at_index(j)
            if window is not None and window.get_name() == TITLE:
                return window
    return None


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def actions_of(node):
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def press(node, action):
    names = actions_of(node)
    if check(action in names, f"{node.get_name()!r} has no {action!r} action, only {names}"):
        Atspi.Action.do_action(node, names.index(action))


def states_of(node):
    return {s.value_nick for s in node.get_state_set().get_states()}


def opened(record):
    if not os.path.exists(record):
        return []
    with open(record) as f:
        return f.read().splitlines()


def main():
    url, record = sys.argv[1], sys.argv[2]
    window = wait_for("the window", find_window)
    if not check(window is not None, f"no window named {TITLE!r} on the accessibility bus"):
        return
    print(f"window: {window.get_role_name()} {window.get_name()!r}")
    check(window.get_role_name() == "frame", f"the window is a {window.get_role_name()!r}, not a 'frame'")

    found = {}
    strips = []
    for node in descendants(window):
        role, name = node.get_role_name(), node.get_name()
        print(f"  {role} {name!r} description={node.get_description()!r} actions={actions_of(node)}")
        if role == "link":
            strips.append(node)
        for control in CONTROLS:
            if (role, name) == control[:2]:
                check(name not in found, f"two {role}s named {name!r}")
                found[name] = node

    for role, name, description, begins in CONTROLS:
        node = found.get(name)
        if not check(node is not None, f"no {role} named {name!r}"):
            continue
        check(node.get_description() == description,
              f"{name!r} is described as {node.get_description()!r}, not {description!r}")
        if begins:
            check(text_of(node).startswith(begins), f"{name!r} holds {text_of(node)[:60]!r}...")
    unnamed = [n for n in descendants(window) if n.get_role_name() in ("text", "push button", "link")
               and not n.get_name()]
    check(not unnamed, f"{len(unnamed)} controls without a name")

    if check(len(strips) == 1, f"{len(strips)} links, not the one credit strip"):
        strip = strips[0]
        check(strip.get_name() == CAPTION + url, f"the strip is named {strip.get_name()!r}, not by its caption")
        check(url in strip.get_description(), f"the strip's description {strip.get_description()!r} has no {url}")
        check("focusable" not in states_of(strip), "the strip takes the keyboard focus")

    if all(name in found for name in ("Button1", "Button2", "First puzzle", "Second puzzle", "Introduction")):
        before = {name: text_of(found[name]) for name in ("First puzzle", "Second puzzle", "Introduction")}
        press(found["Button1"], "Press")
        after = wait_for("the first answers", lambda: text_of(found["First puzzle"]) != before["First puzzle"]
                         and text_of(found["First puzzle"]))
        check(after == before["First puzzle"] + FIRST_ANSWERS, f"after Button1's Press the first puzzle holds {after!r}")
        press(found["Button2"], "Press")
        after = wait_for("the second answers", lambda: text_of(found["Second puzzle"]) != before["Second puzzle"]
                         and text_of(found["Second puzzle"]))
        check(after == before["Second puzzle"] + SECOND_ANSWERS,
              f"after Button2's Press the second puzzle holds {after!r}")
        check(text_of(found["Introduction"]) == before["Introduction"], "the introduction changed")
        check(text_of(found["First puzzle"]) == before["First puzzle"] + FIRST_ANSWERS,
              "Button2's Press changed the first puzzle")

    if strips:
        check(opened(record) == [], f"the page was opened before the strip was used: {opened(record)}")
        actions = actions_of(strips[0])
        if check(len(actions) == 1, f"the strip has the actions {actions}, not one"):
            Atspi.Action.do_action(strips[0], 0)
            asked = wait_for("the opener", lambda: opened(record))
            check(asked == [url], f"the opener was asked for {asked}, not once for {url}")
            # A second request, had one been made, is on its way by now:
            # a round trip to the program answers after it.
            strips[0].get_name()
            check(opened(record) == [url], f"the opener was asked for {opened(record)}, not once for {url}")


main()
if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("every check passed")
