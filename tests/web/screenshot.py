#!/usr/bin/python3
"""Takes docs/browser.md's picture of the page: both buttons pressed, in a
viewport of the window's client size, light and dark.

    screenshot.py SITE OUT_PREFIX      writes OUT_PREFIX.png and OUT_PREFIX-dark.png
"""

import base64
import sys

import cdp


def take(site_folder, out, dark):
    with cdp.SiteServer(site_folder) as site, cdp.Browser() as browser:
        tab = browser.new_tab()
        tab.emulate(874, 549)
        if dark:
            tab.send("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        tab.navigate(site.url)
        tab.wait_for("Button1 has the focus", "document.activeElement && document.activeElement.id === 'Button1'", 20)
        for button in ("Button1", "Button2"):
            tab.evaluate(f"document.getElementById('{button}').click()")
        tab.wait_for("the answers show", "Memo2.value.includes('754+246')")
        tab.evaluate("Button1.focus()")
        data = tab.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(out, "wb") as f:
            f.write(base64.b64decode(data))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    take(sys.argv[1], sys.argv[2] + ".png", dark=False)
    take(sys.argv[1], sys.argv[2] + "-dark.png", dark=True)
