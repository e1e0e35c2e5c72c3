#!/usr/bin/python3
"""Takes docs/browser.md's pictures of the page: both buttons pressed, in a
viewport of the window's client size, light and dark; and the narrow form
as it opens on a phone's 390x844 viewport.

    screenshot.py SITE OUT_PREFIX
        writes OUT_PREFIX.png, OUT_PREFIX-dark.png and OUT_PREFIX-narrow.png
"""

import base64
import sys

import cdp


def take(site_folder, out, dark=False, width=874, height=549, press=("Button1", "Button2")):
    with cdp.SiteServer(site_folder) as site, cdp.Browser() as browser:
        tab = browser.new_tab()
        tab.emulate(width, height)
        if dark:
            tab.send("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        tab.navigate(site.url)
        tab.wait_for("Button1 has the focus", "document.activeElement && document.activeElement.id === 'Button1'", 20)
        for button in press:
            tab.evaluate(f"document.getElementById('{button}').click()")
        if press:
            tab.wait_for("the answers show", "Memo2.value.includes('754+246')")
        tab.evaluate("Button1.focus()")
        data = tab.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(out, "wb") as f:
            f.write(base64.b64decode(data))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    take(sys.argv[1], sys.argv[2] + ".png")
    take(sys.argv[1], sys.argv[2] + "-dark.png", dark=True)
    take(sys.argv[1], sys.argv[2] + "-narrow.png", width=390, height=844, press=())
