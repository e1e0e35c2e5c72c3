"""Firefox ESR in a real window on an X server of its own: XTEST keys and
mouse (xdotool) as a person's hands, WebDriver BiDi for everything else.

Firefox's headless BiDi input never presses a focused button, so the
window is real: an Xvfb started here, the window given the X input focus.
Every request for anywhere but 127.0.0.1 goes to a proxy inside this
process, which records it and answers it itself (a plain request with an
empty page, a tunnel with a refusal): nothing leaves the machine. Each
Firefox has a fresh profile, removed when it closes; it, its X server and
its proxy die with this process (cdp.py's clean-up), and every wait has a
limit.
"""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time


import cdp

FIREFOX = "/usr/bin/firefox-esr"


class TrapProxy:
    """An HTTP proxy on 127.0.0.1 that forwards nothing: `requests` holds
    each request's first line ("GET http://...", "CONNECT host:443")."""

    def __init__(self):
        self._listener = socket.socket()
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(16)
        self.port = self._listener.getsockname()[1]
        self.requests = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            threading.Thread(target=self._answer, args=(connection,), daemon=True).start()

    def _answer(self, connection):
        with connection:
            connection.settimeout(5)
            try:
                head = b""
                while b"\r\n\r\n" not in head and len(head) < 65536:
                    chunk = connection.recv(4096)
                    if not chunk:
                        break
                    head += chunk
                line = head.split(b"\r\n", 1)[0].decode("latin-1")
                if not line:
                    return
                self.requests.append(line)
                if line.startswith("CONNECT "):
                    connection.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
                else:
                    body = b"<!doctype html><title>stopped</title>"
                    connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                       b"Content-Length: %d\r\nConnection: close\r\n\r\n%s" % (len(body), body))
            except OSError:
                pass

    def close(self):
        self._listener.close()


# Quiet, and nowhere to go but the proxy; the page's own colour scheme as
# asked. The remote agent adds its own recommended settings.
def _preferences(proxy_port, dark):
    prefs = {
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1", "network.proxy.http_port": proxy_port,
        "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": proxy_port,
        "network.proxy.no_proxies_on": "",
        "network.proxy.allow_hijacking_localhost": False,  # 127.0.0.1 goes direct, to the site's server
        "network.trr.mode": 5,
        "network.dns.disablePrefetch": True,
        "network.predictor.enabled": False,
        "network.prefetch-next": False,
        "network.http.speculative-parallel-limit": 0,
        "network.captive-portal-service.enabled": False,
        "network.connectivity-service.enabled": False,
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "datareporting.healthreport.uploadEnabled": False,
        "toolkit.telemetry.enabled": False,
        "app.update.disabledForTesting": True,
        "browser.safebrowsing.update.enabled": False,
        "extensions.update.enabled": False,
        "browser.tabs.warnOnClose": False,
        "ui.prefersReducedMotion": 1,
        # 0 dark, 1 light: the page's prefers-color-scheme.
        "layout.css.prefers-color-scheme.content-override": 0 if dark else 1,
        "ui.systemUsesDarkTheme": 1 if dark else 0,
    }
    return "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items())


def _start_xvfb(width, height, log):
    """An Xvfb on a free display (it picks one itself), and its number."""
    reader, writer = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", f"{width}x{height}x24",
                                "-nolisten", "tcp", "-noreset"], pass_fds=(writer,), stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT, preexec_fn=cdp._die_with_parent)
    os.close(writer)
    number = b""
    deadline = time.monotonic() + 30
    os.set_blocking(reader, False)
    try:
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or process.poll() is not None:
                process.kill()
                raise cdp.Timeout("within 30 s: Xvfb says which display it took")
            try:
                chunk = os.read(reader, 16)
            except BlockingIOError:
                time.sleep(0.02)
                continue
            if not chunk:
                time.sleep(0.02)
            number += chunk
    finally:
        os.close(reader)
    return process, f":{number.decode().strip()}"


class Firefox:
    """One Firefox window showing one tab (`context`), with a viewport of
    the given CSS size at the window's top left."""

    def __init__(self, width=874, height=549, dark=False, start_timeout=60.0, display=None, url="about:blank"):
        """display: an X server of the caller's (with a screen reader on
        its session, say) instead of one of its own. url: the page Firefox
        starts on, the focus in it (a screen reader then has no address
        typed to echo)."""
        self._profile = tempfile.mkdtemp(prefix="quillop-firefox-")
        self._log = open(os.path.join(self._profile, "run.log"), "wb")
        self._processes = []
        self._channel = None
        self.proxy = TrapProxy()
        cdp._open_browsers.add(self)
        try:
            with open(os.path.join(self._profile, "user.js"), "w") as f:
                f.write(_preferences(self.proxy.port, dark))
            if display:
                self.display = display
            else:
                xvfb, self.display = _start_xvfb(1280, 1024, self._log)
                self._processes.append(xvfb)
            env = {**os.environ, "DISPLAY": self.display, "MOZ_CRASHREPORTER_DISABLE": "1"}
            env.pop("WAYLAND_DISPLAY", None)
            self._env = env
            firefox = subprocess.Popen([FIREFOX, "--profile", self._profile, "--new-instance", "--no-remote",
                                        "--remote-debugging-port=0", "--width", "1200", "--height", "1000",
                                        url], env=env, stdin=subprocess.DEVNULL, stdout=self._log,
                                       stderr=subprocess.STDOUT, preexec_fn=cdp._die_with_parent)
            self._processes.append(firefox)
            self._firefox = firefox
            port_file = os.path.join(self._profile, "WebDriverBiDiServer.json")

            def port():
                if firefox.poll() is not None:
                    raise AssertionError(f"Firefox ended at start with status {firefox.returncode}")
                try:
                    with open(port_file) as f:
                        return json.load(f)["ws_port"]
                except (FileNotFoundError, ValueError, KeyError):
                    return None

            number = cdp.wait_until("Firefox writes its WebDriver BiDi port", port, start_timeout, 0.05)
            self._channel = cdp.MessageSocket(f"ws://127.0.0.1:{number}/session", start_timeout)
            self.capabilities = self.send("session.new", {"capabilities": {}})["capabilities"]
            self.send("session.subscribe", {"events": ["browsingContext.contextCreated", "log.entryAdded"]})
            self.context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]
            self.set_viewport(width, height)
            self.window = cdp.wait_until("Firefox's window is mapped", self._find_window, start_timeout, 0.1)
            # No window manager: the X input focus is given, as a click
            # into the window would.
            self.xdotool("windowfocus", self.window)
        except BaseException:
            self.close()
            raise

    # BiDi ------------------------------------------------------------------

    def send(self, method, params=None, timeout=30.0):
        reply = self._channel.reply(self._channel.post({"method": method, "params": params or {}}), method, timeout)
        if reply.get("type") == "error":
            raise AssertionError(f"{method} failed: {reply.get('error')}: {reply.get('message')}")
        return reply.get("result", {})

    def events(self, method, take=False):
        return self._channel.events(lambda event: event.get("method") == method, take)

    def evaluate(self, expression, timeout=10.0, context=None):
        """The JSON value of a JavaScript expression in the page (or in
        another tab's, by its context)."""
        result = self.send("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression})))()",
            "target": {"context": context or self.context}, "awaitPromise": True}, timeout)
        if result.get("type") != "success":
            raise AssertionError(f"{expression!r} threw: {result.get('exceptionDetails')}")
        text = result["result"].get("value")
        return None if text is None else json.loads(text)

    def wait_for(self, what, expression, timeout=10.0):
        return cdp.wait_until(what, lambda: self.evaluate(expression), timeout)

    def navigate(self, url):
        self.send("browsingContext.navigate", {"context": self.context, "url": url, "wait": "none"})

    def open(self, url):
        """As a person opens a page: its address typed into the address bar
        and Return, after which the focus is in the page (after a BiDi
        navigation it stays in the address bar)."""
        self.key("ctrl+l")
        self.xdotool("type", "--delay", 10, url)
        self.key("Return")

        def left_the_blank_page():
            try:
                return self.evaluate("location.href") != "about:blank"
            except AssertionError:
                return False  # its document was replaced while asked

        cdp.wait_until(f"the address typed into Firefox's address bar ({url}) is loading", left_the_blank_page, 10, 0.05)

    def set_viewport(self, width, height):
        self.send("browsingContext.setViewport", {"context": self.context,
                                                  "viewport": {"width": width, "height": height}})

    def screenshot(self):
        import base64
        data = self.send("browsingContext.captureScreenshot", {"context": self.context})["data"]
        return cdp.decode_png(base64.b64decode(data))

    def opened_tabs(self, take=False):
        """The top-level tabs made since the start (or the last take)."""
        return [e["params"] for e in self.events("browsingContext.contextCreated", take)
                if not e["params"].get("parent") and e["params"]["context"] != self.context]

    def close_tab(self, context):
        self.send("browsingContext.close", {"context": context})
        self.send("browsingContext.activate", {"context": self.context})
        self.xdotool("windowfocus", self.window)

    def page_errors(self):
        return [e["params"] for e in self.events("log.entryAdded")
                if e["params"].get("level") in ("error", "warn") or e["params"].get("type") == "javascript"]

    # XTEST input -------------------------------------------------------------

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *map(str, args)], env=self._env, capture_output=True, timeout=10)
        if result.returncode:
            raise AssertionError(f"xdotool {' '.join(map(str, args))}: {result.stderr.decode().strip()}")
        return result.stdout.decode()

    def _find_window(self):
        """The browser window, once mapped with its title: its address bar
        is there to take keys."""
        try:
            found = self.xdotool("search", "--onlyvisible", "--pid", self._firefox.pid).split()
            titled = [w for w in found if "Firefox" in self.xdotool("getwindowname", w)]
        except AssertionError:
            return None  # none yet
        return titled[-1] if titled else None

    def key(self, *names):
        """XTEST key strokes, xdotool's names: Return, space, Tab, shift+Tab."""
        self.xdotool("key", "--delay", 30, *names)

    def type_text(self, text):
        self.xdotool("type", "--delay", 30, text)

    def click(self, x, y, clicks=1, button=1):
        """A click at a point of the viewport, in CSS pixels."""
        left, top = self.evaluate("[mozInnerScreenX, mozInnerScreenY]")
        self.xdotool("mousemove", round(left + x), round(top + y))
        self.xdotool("click", "--repeat", clicks, "--delay", 60, button)

    # -------------------------------------------------------------------------

    def close(self):
        cdp._open_browsers.discard(self)
        if self._channel:
            self._channel.close()
            self._channel = None
        for process in reversed(self._processes):
            cdp.end_process_group(process)
        self._processes = []
        self.proxy.close()
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
