"""Headless Firefox ESR driven through WebDriver BiDi, over one socket.

As with cdp.Browser, the browser dies with the process that made it (its
own process group, told to die with its parent, killed when the object
closes or the program ends) and its temporary profile goes with it. Every
request for an address off this machine fails inside Firefox: a proxy on
a closed local port takes everything but 127.0.0.1.
"""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import websocket

import cdp

FIREFOX = "/usr/lib/firefox-esr/firefox-esr"

# Quiet, local and first-run free; the remote agent adds its own
# recommended preferences on top.
_PREFERENCES = {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "127.0.0.1",
    "network.proxy.allow_hijacking_localhost": False,
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
}


class Firefox:
    def __init__(self, width=1000, height=700, start_timeout=60.0):
        self._profile = tempfile.mkdtemp(prefix="quillop-firefox-")
        with open(os.path.join(self._profile, "user.js"), "w") as f:
            for name, value in _PREFERENCES.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        args = [FIREFOX, "--headless", "--no-remote", "--profile", self._profile,
                "--remote-debugging-port=0", f"--width={width}", f"--height={height}", "about:blank"]
        self._log = open(os.path.join(self._profile, "firefox.log"), "w+b")
        env = {**os.environ, "MOZ_CRASHREPORTER_DISABLE": "1"}
        self._process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                                         env=env, preexec_fn=cdp._die_with_parent)
        cdp._open_browsers.add(self)
        self._socket = None
        self._next_id = 0
        self._replies = {}
        self._events = []
        self._closed = False
        self._lock = threading.Condition()
        try:
            url = cdp.wait_until("Firefox prints its WebDriver BiDi address", self._address, start_timeout, 0.05)
            self._socket = websocket.create_connection(url + "/session", timeout=start_timeout, suppress_origin=True)
            self._socket.settimeout(None)
            threading.Thread(target=self._read, daemon=True).start()
            self.capabilities = self.send("session.new", {"capabilities": {}})["capabilities"]
        except BaseException:
            self.close()
            raise

    def _address(self):
        if self._process.poll() is not None:
            raise AssertionError(f"Firefox ended at start with status {self._process.returncode}")
        self._log.seek(0)
        for line in self._log.read().decode(errors="replace").splitlines():
            if line.startswith("WebDriver BiDi listening on "):
                return line.split(" on ", 1)[1].strip()
        return None

    def _read(self):
        while True:
            try:
                message = json.loads(self._socket.recv())
            except Exception:
                with self._lock:
                    self._closed = True
                    self._lock.notify_all()
                return
            with self._lock:
                if "id" in message:
                    self._replies[message["id"]] = message
                else:
                    self._events.append(message)
                self._lock.notify_all()

    def send(self, method, params=None, timeout=30.0):
        with self._lock:
            self._next_id += 1
            number = self._next_id
        self._socket.send(json.dumps({"id": number, "method": method, "params": params or {}}))
        deadline = time.monotonic() + timeout
        with self._lock:
            while number not in self._replies:
                left = deadline - time.monotonic()
                if left <= 0 or self._closed:
                    raise cdp.Timeout(f"no answer to {method} within {timeout:g} s")
                self._lock.wait(left)
            reply = self._replies.pop(number)
        if reply.get("type") == "error":
            raise AssertionError(f"{method} failed: {reply.get('error')}: {reply.get('message')}")
        return reply.get("result", {})

    def evaluate(self, context, expression, timeout=10.0):
        """The JSON value of a JavaScript expression in the page (a promise's, awaited)."""
        result = self.send("script.evaluate", {"expression": f"JSON.stringify(({expression}) ?? null)",
                                               "target": {"context": context}, "awaitPromise": True}, timeout)
        if result.get("type") == "exception":
            raise AssertionError(f"{expression!r} threw: {result['exceptionDetails'].get('text')}")
        return json.loads(result["result"]["value"])

    def close(self):
        cdp._open_browsers.discard(self)
        if self._socket:
            try:
                self._socket.close()
            except Exception:
                pass
            self._socket = None
        if self._process.poll() is None:
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        self._log.close()
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
