"""Headless Chromium driven through the DevTools Protocol, and the page's server.

Everything here dies with the process that made it: Chromium runs in a
process group of its own, is told to die with its parent, and is killed with
its temporary profile removed when the browser object closes (or the program
ends); the static server is a thread of this process. Every wait has a limit
and fails saying what did not happen.
"""

import atexit
import base64
import ctypes
import functools
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time
import zlib

import websocket

CHROMIUM = "/usr/lib/chromium/chromium"


class Timeout(AssertionError):
    pass


def wait_until(what, condition, timeout=10.0, interval=0.02):
    """Polls condition() until it gives a true value, which it returns."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Timeout(f"within {timeout:g} s: {what}")
        time.sleep(interval)


# The page's server -------------------------------------------------------

class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".svg": "image/svg+xml"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load is a first load: measurements and tests see no cache.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class SiteServer:
    """Serves a folder on 127.0.0.1 at a free port, from a thread; types:
    the content types it sends by file extension, where not the usual."""

    def __init__(self, folder, types=None):
        handler = functools.partial(type("Handler", (_QuietHandler,), {
            "extensions_map": {**_QuietHandler.extensions_map, **(types or {})}}), directory=str(folder))
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# Screenshots --------------------------------------------------------------

class Image:
    """An RGB(A) picture decoded from a screenshot's PNG."""

    def __init__(self, width, height, channels, rows):
        self.width, self.height, self.channels, self._rows = width, height, channels, rows

    def pixel(self, x, y):
        row = self._rows[y]
        i = x * self.channels
        return tuple(row[i:i + 3])

    def count(self, predicate, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if predicate(self.pixel(x, y)))


def decode_png(data):
    """Decodes the 8-bit, non-interlaced RGB or RGBA PNGs Chromium writes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                line[i] = (line[i] + predictor) & 255
        rows.append(line)
        previous = line
    return Image(width, height, channels, rows)


# The browser --------------------------------------------------------------

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    os.setsid()
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def end_process_group(process):
    """Kills a process started with _die_with_parent, and all it started
    (its process group), and reaps it: at most 10 s."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        pass


_open_browsers = set()


@atexit.register
def _close_all():
    for browser in list(_open_browsers):
        browser.close()


def _on_signal(number, _frame):
    _close_all()
    os._exit(128 + number)


for _number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
    signal.signal(_number, _on_signal)


class MessageSocket:
    """A browser's JSON message socket (DevTools or WebDriver BiDi): each
    command numbered and its reply waited for, with a bound; events queued
    for wait_event and events. intercept(message), from the reader thread,
    takes a message the caller answers at once (True: not queued)."""

    def __init__(self, url, timeout, intercept=lambda message: False):
        self._socket = websocket.create_connection(url, timeout=timeout, suppress_origin=True)
        self._socket.settimeout(None)
        self._intercept = intercept
        self._next_id = 0
        self._replies = {}
        self._unanswered = set()
        self._events = []
        self._closed = False
        self._lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                message = json.loads(self._socket.recv())
            except Exception:
                with self._lock:
                    self._closed = True
                    self._lock.notify_all()
                return
            if self._intercept(message):
                continue
            with self._lock:
                if message.get("id") is not None:
                    if message["id"] not in self._unanswered:
                        self._replies[message["id"]] = message
                    self._unanswered.discard(message["id"])
                else:
                    self._events.append(message)
                self._lock.notify_all()

    def post(self, message, answered=True):
        """Sends message with a number of its own; returns the number. A
        message not answered has its reply dropped."""
        with self._lock:
            self._next_id += 1
            number = self._next_id
            if not answered:
                self._unanswered.add(number)
        self._socket.send(json.dumps({"id": number, **message}))
        return number

    def reply(self, number, what, timeout):
        deadline = time.monotonic() + timeout
        with self._lock:
            while number not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise Timeout(f"no answer to {what} within {timeout:g} s")
                self._lock.wait(left)
            return self._replies.pop(number)

    def notify(self):
        """Wakes whoever waits, for state the intercept changed."""
        with self._lock:
            self._lock.notify_all()

    def wait_event(self, what, predicate, timeout=10.0, take=True):
        """The first queued event for which predicate(event) holds."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while True:
                for event in self._events:
                    if predicate(event):
                        if take:
                            self._events.remove(event)
                        return event
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise Timeout(f"within {timeout:g} s: {what}")
                self._lock.wait(left)

    def events(self, predicate, take=False):
        """The queued events for which predicate(event) holds, now."""
        with self._lock:
            found = [event for event in self._events if predicate(event)]
            if take:
                self._events = [event for event in self._events if event not in found]
            return found

    def close(self):
        try:
            self._socket.close()
        except Exception:
            pass


class Browser:
    """One headless Chromium with a fresh profile, driven over one socket.

    Commands go to the browser or, with a session id, to one tab (flat
    sessions); events are queued and looked for with wait_event.
    """

    def __init__(self, width=1000, height=700, extra_args=(), start_timeout=30.0):
        self._profile = tempfile.mkdtemp(prefix="quillop-chromium-")
        args = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-default-apps", "--disable-extensions",
                "--mute-audio", "--hide-scrollbars=false",
                f"--user-data-dir={self._profile}", "--remote-debugging-port=0",
                f"--window-size={width},{height}", *extra_args, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses root
        self._log = open(os.path.join(self._profile, "chromium.log"), "wb")
        self._process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log,
                                         stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        _open_browsers.add(self)
        self._channel = None
        self.stopped_requests = []
        try:
            port_file = os.path.join(self._profile, "DevToolsActivePort")

            def endpoint():
                if self._process.poll() is not None:
                    raise AssertionError(f"Chromium ended at start with status {self._process.returncode}")
                try:
                    with open(port_file) as f:
                        lines = f.read().split("\n")
                except FileNotFoundError:
                    return None
                return f"ws://127.0.0.1:{lines[0]}{lines[1]}" if len(lines) >= 2 and lines[1] else None

            url = wait_until("Chromium writes its DevTools port", endpoint, start_timeout)
            self._channel = MessageSocket(url, start_timeout, self._intercept)
        except BaseException:
            self.close()
            raise

    def _intercept(self, message):
        if message.get("method") != "Fetch.requestPaused":
            return False
        self._answer_stopped_request(message["params"])
        return True

    def stop_requests(self, url_prefix):
        """Every request for an address starting so, from any tab, is
        answered inside the browser with an empty page and recorded in
        stopped_requests (address, resource type): nothing goes out."""
        self.stopped_requests = []
        self.send("Fetch.enable", {"patterns": [{"urlPattern": url_prefix + "*"}]})

    # From the reader thread, which cannot wait for its own answers: the
    # request stays stopped until answered, and with it whatever the tab
    # that asked is doing.
    def _answer_stopped_request(self, params):
        self.stopped_requests.append((params["request"]["url"], params.get("resourceType")))
        self._channel.notify()
        self._post("Fetch.fulfillRequest", {
            "requestId": params["requestId"], "responseCode": 200,
            "responseHeaders": [{"name": "Content-Type", "value": "text/html"}],
            "body": base64.b64encode(b"<!doctype html><title>stopped</title>").decode()}, answered=False)

    def _post(self, method, params, session=None, answered=True):
        message = {"method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        return self._channel.post(message, answered)

    def send(self, method, params=None, session=None, timeout=30.0):
        reply = self._channel.reply(self._post(method, params, session), method, timeout)
        if "error" in reply:
            raise AssertionError(f"{method} failed: {reply['error']}")
        return reply.get("result", {})

    def wait_event(self, what, predicate, timeout=10.0, take=True):
        """The first queued event for which predicate(event) holds."""
        return self._channel.wait_event(what, predicate, timeout, take)

    def events(self, predicate, take=False):
        """The queued events for which predicate(event) holds, now."""
        return self._channel.events(predicate, take)

    def new_tab(self, context=None):
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        target = self.send("Target.createTarget", params)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Tab(self, target, session)

    def close(self):
        _open_browsers.discard(self)
        if self._channel:
            self._channel.close()
            self._channel = None
        end_process_group(self._process)
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


# Keys as DevTools wants them: key, code, Windows key code, and the text typed.
_KEYS = {
    "Tab": ("Tab", "Tab", 9, ""),
    "Enter": ("Enter", "Enter", 13, "\r"),
    " ": (" ", "Space", 32, " "),
    "Escape": ("Escape", "Escape", 27, ""),
}
_SHIFT = 8


class Tab:
    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session

    def send(self, method, params=None, timeout=30.0):
        return self.browser.send(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=30.0):
        """The JSON value of a JavaScript expression in the page (a renderer
        busy with a screenshot on a loaded machine once took over 10 s)."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression!r} threw: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, what, expression, timeout=10.0):
        return wait_until(what, lambda: self.evaluate(expression), timeout)

    def navigate(self, url):
        self.send("Page.enable")
        self.send("Page.navigate", {"url": url})

    def emulate(self, width, height, scale=0):
        """A viewport of this size in CSS pixels; a scale other than 0 (the
        screen's own) resamples the page rather than drawing it at that
        scale."""
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})

    # Trusted input: the browser's own event path, as a person's hands.
    def mouse(self, kind, x, y, button="left", clicks=1):
        self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": button,
                                               "buttons": 1 if kind == "mousePressed" else 0,
                                               "clickCount": clicks})

    def click(self, x, y, clicks=1, button="left"):
        self.mouse("mouseMoved", x, y, "none")
        for n in range(1, clicks + 1):
            self.mouse("mousePressed", x, y, button, n)
            self.mouse("mouseReleased", x, y, button, n)

    def key(self, name, shift=False):
        key, code, vk, text = _KEYS[name]
        base = {"key": key, "code": code, "windowsVirtualKeyCode": vk, "modifiers": _SHIFT if shift else 0}
        self.send("Input.dispatchKeyEvent", {"type": "keyDown" if text else "rawKeyDown", **base,
                                             **({"text": text} if text else {})})
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", **base})

    def type_text(self, text):
        for ch in text:
            if ch == "\n":
                self.key("Enter")
                continue
            base = {"key": ch, "text": ch, "unmodifiedText": ch}
            self.send("Input.dispatchKeyEvent", {"type": "keyDown", **base})
            self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": ch})

    def screenshot(self):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        return decode_png(base64.b64decode(data))
