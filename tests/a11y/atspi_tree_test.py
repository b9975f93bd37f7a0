#!/usr/bin/python3
"""The running program as a screen reader meets it: its accessibility tree read over AT-SPI.

Runs under a private D-Bus session (dbus-run-session), with its own accessibility bus and its own
X server (Xvfb), so nothing of the desktop it runs on is touched. Checks the window's role and
title, the roles and spoken names of the controls, that nothing hidden is in the tree, that a
screen reader's press action on a provider button registers it, and that the status message is
announced when it shows.

    dbus-run-session -- /usr/bin/python3 atspi_tree_test.py /path/to/quorvel
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

FAILURES = []
CHECKED = []


def check(condition, what):
    CHECKED.append(what)
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)


def start_x():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as reader:
        while not number.endswith(b"\n"):
            piece = reader.read(1)
            if not piece:
                break
            number += piece
    if not number.strip():
        sys.exit("Xvfb reported no display")
    return server, ":" + number.decode().strip()


def find_program_app(name, limit):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                for frame in app:
                    if frame is not None and frame.getRoleName() == "frame":
                        return app
        time.sleep(0.1)
    return None


def walk(node, out):
    for child in node:
        if child is None:
            continue
        out.append(child)
        walk(child, out)
    return out


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            return action.doAction(i)
    return False


def main():
    program = sys.argv[1]
    server, display = start_x()
    # The session's accessibility bus: where the program's toolkit puts its tree.
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stderr=subprocess.DEVNULL)
    store = tempfile.mkdtemp(prefix="quorvel-atspi-")
    env = dict(os.environ, DISPLAY=display, KWREG_HOME=store, LANG="ko_KR.UTF-8", LC_ALL="",
               LC_MESSAGES="", QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.pop("WAYLAND_DISPLAY", None)
    # In a sanitizer build: the system's xkbcommon hands strndup counted names that are not
    # zero-terminated, which strict_string_checks takes for an overflow (as in the end-to-end
    # test); the program's own code is checked as everywhere else.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    app_process = subprocess.Popen([program], env=env)
    try:
        app = find_program_app("quorvel", 60)
        check(app is not None, "the program's application is on the accessibility bus")
        if app is None:
            return
        frames = [c for c in app if c is not None]
        check(len(frames) == 1, "one top-level window")
        frame = frames[0]
        check(frame.getRoleName() == "frame", "the window has the frame role: " + frame.getRoleName())
        check(frame.name == "Quorvel 0.9.1", "the window is named by its title: " + frame.name)

        nodes = walk(frame, [])
        by_name = {}
        for node in nodes:
            by_name.setdefault(node.name, []).append(node)
        buttons = ["구글", "네이버", "다음", "야후", "빙", "닫기"]
        for name in buttons:
            found = by_name.get(name, [])
            check(len(found) == 1 and found[0].getRoleName() == "push button",
                  "push button '%s'" % name)
            if found:
                check("press" in [a.lower() for a in action_names(found[0])],
                      "'%s' can be pressed" % name)
        links = [n for n in nodes if n.getRoleName() == "link"]
        check(len(links) == 2, "two links: %s" % [n.name for n in links])
        for link in links:
            check("press" in [a.lower() for a in action_names(link)],
                  "link '%s' can be pressed" % link.name)
            check(link.getState().contains(pyatspi.STATE_FOCUSABLE),
                  "link '%s' takes the focus" % link.name)
        check(all("  " not in n.name and n.name == n.name.strip() for n in nodes),
              "no name keeps layout spaces")
        check(not [n for n in nodes if n.getRoleName() in ("text", "entry")],
              "the hidden memo is not in the tree")
        check(all(n.getState().contains(pyatspi.STATE_SHOWING) for n in nodes),
              "everything in the tree is showing")
        check("등록Ok!" not in by_name, "no status message while none shows")

        # A screen reader's press on the first button; the status message must be announced.
        heard = []

        def on_event(event):
            source = event.source
            try:
                role = source.getRoleName()
                name = source.name
            except Exception:  # an object gone meanwhile
                return
            if role == "notification" and name == "등록Ok!":
                heard.append(event.type)

        loop = GLib.MainLoop()
        pyatspi.Registry.registerEventListener(on_event, "object")
        GLib.timeout_add(200, lambda: (press(by_name["구글"][0]), False)[1])

        def done():
            if heard or time.monotonic() > deadline:
                loop.quit()
                return False
            return True

        deadline = time.monotonic() + 30
        GLib.timeout_add(50, done)
        loop.run()
        pyatspi.Registry.deregisterEventListener(on_event, "object")
        check(bool(heard), "the status message is announced: %s" % sorted(set(heard)))
        check(any(t.startswith("object:announcement") or t.startswith("object:state-changed:showing")
                  for t in heard), "as an announcement or its showing")
        written = ""
        path = os.path.join(store, "HKEY_CURRENT_USER.reg")
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                written = f.read()
        check('"DisplayName"="Google"' in written, "the press registered Google")
    finally:
        app_process.terminate()
        app_process.wait(10)
        bus.terminate()
        bus.wait(10)
        server.terminate()
        server.wait(10)
    print("%d passed, %d failed" % (len(CHECKED) - len(FAILURES), len(FAILURES)))


if __name__ == "__main__":
    main()
    sys.exit(1 if FAILURES else 0)
