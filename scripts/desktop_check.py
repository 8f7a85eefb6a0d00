#!/usr/bin/env python3
"""What only a window manager shows, checked on the X display of $DISPLAY where openbox runs.

usage: desktop_check.py PROGRAM PREFIX SYSTEM WORK WM_PID

Starts PROGRAM on the Wine-style PREFIX whose System folder is SYSTEM and checks: the frame the window
manager draws (title bar included) is centred within a pixel from the first map on; the overwrite and
remove questions, answered with Yes, No and Esc, give the focus back so that Enter and Alt+R work again;
resize and maximise requests leave the client area at 398x169; minimising makes the window iconic and it
comes back; Esc ends the program with 0. Waits for windows and focus with deadlines, never on a fixed
sleep. WORK receives the logs; WM_PID is openbox, which must stay up.
"""

import filecmp
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

TITLE = "Korbo Client INI Copier"
CLIENT = (398, 169)


class Failure(Exception):
    pass


def output(*args):
    """The command's standard output, or None when it fails."""
    done = subprocess.run(args, capture_output=True, text=True, check=False)
    return done.stdout.strip() if done.returncode == 0 else None


def succeeds(*args):
    return subprocess.run(args, capture_output=True, check=False).returncode == 0


class Desktop:
    def __init__(self, program, prefix, system, work, wm_pid):
        self.program, self.prefix, self.system, self.work = program, prefix, Path(system), Path(work)
        self.wm_pid = wm_pid
        self.size = (0, 0)
        self.label = "?"
        self.processes = []
        self.main = None
        self.pending = ""

    # Waiting -----------------------------------------------------------------------------------------

    def wait_for(self, what, condition, seconds=10):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() >= deadline:
                raise Failure(f"timed out waiting: {what}")
            try:
                os.kill(self.wm_pid, 0)
            except ProcessLookupError:
                raise Failure(f"openbox ended while waiting: {what}") from None
            time.sleep(0.02)

    # What the X server says --------------------------------------------------------------------------

    def is_active(self, window):
        return output("xdotool", "getactivewindow") == window and output("xdotool", "getwindowfocus") == window

    def box_is_active(self):
        """Active and focused: a question box of this program, not the main window."""
        active = output("xdotool", "getactivewindow")
        return (active not in (None, self.main) and output("xdotool", "getwindowname", active) == "Confirm"
                and output("xdotool", "getwindowfocus") == active)

    def no_box_shown(self):
        return not succeeds("xdotool", "search", "--onlyvisible", "--name", "^Confirm$")

    def wm_state(self):
        text = output("xprop", "-id", self.main, "WM_STATE") or ""
        found = re.search(r"window state: (\w+)", text)
        return found.group(1) if found else None

    def net_wm_state(self):
        return output("xprop", "-id", self.main, "_NET_WM_STATE") or ""

    def has_extents(self):
        return "=" in (output("xprop", "-id", self.main, "_NET_FRAME_EXTENTS") or "")

    def measure(self):
        """The frame's extents (left, right, top, bottom) and the client area (x, y, width, height)."""
        extents = output("xprop", "-id", self.main, "_NET_FRAME_EXTENTS")
        left, right, top, bottom = (int(n) for n in extents.split("=", 1)[1].split(","))
        info = output("xwininfo", "-id", self.main)

        def field(name):
            return int(re.search(rf"^\s*{name}:\s*(-?\d+)", info, re.MULTILINE).group(1))

        client = (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))
        return (left, right, top, bottom), client

    # Checks ------------------------------------------------------------------------------------------

    def client_is_fixed(self, after):
        _, (_, _, width, height) = self.measure()
        if (width, height) != CLIENT:
            raise Failure(f"after {after} the client area is {width}x{height}, not 398x169")

    def frame(self):
        """The frame's extents, its place and size, and whether it sits within a pixel of the screen's middle."""
        (left, right, top, bottom), (x, y, width, height) = self.measure()
        frame_x, frame_y = x - left, y - top
        frame_w, frame_h = width + left + right, height + top + bottom
        screen_w, screen_h = self.size
        centred = abs(2 * frame_x + frame_w - screen_w) <= 2 and abs(2 * frame_y + frame_h - screen_h) <= 2
        return (left, right, top, bottom), (frame_x, frame_y, frame_w, frame_h), centred

    def check_centred(self, when):
        """The frame, title bar included, must sit within a pixel of the middle of the screen."""
        (left, right, top, bottom), (frame_x, frame_y, frame_w, frame_h), centred = self.frame()
        screen_w, screen_h = self.size
        print(f"{self.label} {when}: frame {frame_w}x{frame_h} at {frame_x},{frame_y} (extents {left},{right},"
              f"{top},{bottom}); centred is {(screen_w - frame_w) // 2},{(screen_h - frame_h) // 2}")
        if not centred:
            raise Failure(f"the frame is not centred {when}")

    def events_of(self, window):
        """xev's events that name the window, one line each."""
        events, current = [], ""
        for line in (self.work / "xev.txt").read_text(errors="replace").splitlines():
            if re.match(r"[A-Za-z]+ event,", line):
                events.append(current)
                current = line
            else:
                current += " " + line.strip()
        events.append(current)
        return [event for event in events if window in event]

    def check_no_jump(self):
        """The window manager's frame must be mapped where it then stays: no configure event moves it after
        its map."""
        tree = output("xwininfo", "-children", "-id", self.main) or ""
        found = re.search(r"Parent window id: (0x[0-9a-f]+)", tree)
        if not found:
            raise Failure("the main window has no frame window")
        frame = found.group(1)
        at = mapped_at = None
        moved = []
        for event in self.events_of(frame):
            if event.startswith("ConfigureNotify") and f"window {frame}," in event:
                place = re.search(rf"window {frame}, \((-?\d+),(-?\d+)\)", event)
                if place:
                    at = (int(place.group(1)), int(place.group(2)))
                if mapped_at is not None and at != mapped_at:
                    moved.append(at)
            elif event.startswith("MapNotify") and f"window {frame}," in event and mapped_at is None:
                mapped_at = at
        if mapped_at is None:
            raise Failure("the frame's map was not seen")
        if moved:
            raise Failure(f"the frame was mapped at {mapped_at} and then moved to {moved}")
        (left, _, top, _), (x, y, _, _) = self.measure()
        if mapped_at != (x - left, y - top):
            raise Failure(f"the frame was mapped at {mapped_at}, not where it is")

    # The questions -----------------------------------------------------------------------------------

    def question(self, key, answer, what):
        """One question: the key opens it from the main window (Enter: overwrite KorboClient222.ini with the
        listed KorboClient223.ini; Alt+R: remove KorboClient223.ini), the answer closes it, and the focus
        must come back."""
        if not self.is_active(self.main):
            raise Failure(f"the main window does not have the focus before {what}")
        subprocess.run(["xdotool", "key", key], check=True)
        self.wait_for(f"the question of {what}", self.box_is_active)
        # The program waits in the box, so the command before it has finished: its effect can be checked.
        self.check_effect()
        subprocess.run(["xdotool", "key", {"Yes": "Return", "No": "alt+n", "Esc": "Escape"}[answer]], check=True)
        self.wait_for(f"the question of {what} to close", self.no_box_shown)
        self.wait_for(f"the focus back on the main window after {what}, answered {answer}",
                      lambda: self.is_active(self.main))
        self.pending = f"{what} {answer}"

    def check_effect(self):
        target, listed = self.system / "KorboClient222.ini", self.system / "KorboClient223.ini"
        if self.pending == "copy Yes":
            if not filecmp.cmp(target, self.work / "made222", shallow=False):
                raise Failure("Yes to overwrite did not copy")
            shutil.copy(self.work / "c222", target)
        elif self.pending.startswith("copy "):
            if not filecmp.cmp(target, self.work / "c222", shallow=False):
                raise Failure(f"{self.pending} overwrote the file")
        elif self.pending == "remove Yes":
            if listed.exists():
                raise Failure("Yes to remove left the file")
        elif self.pending.startswith("remove ") and not listed.exists():
            raise Failure(f"{self.pending} removed the file")
        self.pending = ""

    # The run -----------------------------------------------------------------------------------------

    def start(self, *args, log):
        process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def xev_hears(self):
        """Changes a property of the screen until xev reports it, which it does only once it listens."""
        subprocess.run(["xprop", "-root", "-f", "_KORBO_DESKTOP_TEST", "8s", "-set", "_KORBO_DESKTOP_TEST",
                        "ready"], check=False)
        return "_KORBO_DESKTOP_TEST" in (self.work / "xev.txt").read_text(errors="replace")

    def run(self):
        root = output("xwininfo", "-root")
        self.size = (int(re.search(r"Width: (\d+)", root).group(1)), int(re.search(r"Height: (\d+)", root).group(1)))
        self.label = f"{self.size[0]}x{self.size[1]}"
        (self.work / "c222").write_bytes(b"[KorboClient222.Settings]\r\nFrom=222\r\n")
        (self.work / "c223").write_bytes(b"[KorboClient223.Settings]\r\nFrom=223\r\n")
        (self.work / "made222").write_bytes(b"[KorboClient222.Settings]\r\nFrom=223\r\n")
        shutil.copy(self.work / "c222", self.system / "KorboClient222.ini")
        shutil.copy(self.work / "c223", self.system / "KorboClient223.ini")

        # Every structure change of the screen's windows, from before the program starts.
        self.start("stdbuf", "-oL", "xev", "-root", "-event", "substructure", "-event", "property",
                   log=open(self.work / "xev.txt", "w"))
        self.wait_for("xev to listen", self.xev_hears)

        env = dict(os.environ, WINEPREFIX=self.prefix, HOME=str(self.work))
        app = subprocess.Popen([self.program], env=env, stdout=open(self.work / "program.txt", "w"),
                               stderr=subprocess.STDOUT)
        self.processes.append(app)
        found = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name",
                                f"^{TITLE}$"], capture_output=True, text=True, check=False).stdout.split()
        if not found:
            raise Failure(f"no window titled {TITLE} appeared")
        self.main = found[0]
        self.wait_for("the frame's extents", self.has_extents)
        self.wait_for("the main window to take the focus", lambda: self.is_active(self.main))

        self.check_centred("when shown")
        self.check_no_jump()

        # Each answer to each question is followed once by Enter and once by Alt+R.
        for key, answer, what in [("Return", "Yes", "copy"), ("Return", "No", "copy"), ("Return", "Esc", "copy"),
                                  ("alt+r", "No", "remove"), ("alt+r", "Esc", "remove"),
                                  ("Return", "Yes", "copy"), ("alt+r", "Esc", "remove"),
                                  ("alt+r", "No", "remove"), ("Return", "No", "copy"), ("alt+r", "No", "remove"),
                                  ("Return", "Esc", "copy"), ("Return", "Esc", "copy"),
                                  ("alt+r", "Yes", "remove")]:
            self.question(key, answer, what)
        self.wait_for("KorboClient223.ini to be removed", lambda: not (self.system / "KorboClient223.ini").exists())
        print(f"{self.label}: the focus came back after each question (Yes, No, Esc); Enter and Alt+R worked"
              " each time")

        # A window manager handles the requests in order: once it has set 'above', it has seen those before.
        subprocess.run(["xdotool", "windowsize", self.main, "640", "480"], check=True)
        subprocess.run(["wmctrl", "-i", "-r", self.main, "-b", "add,maximized_vert,maximized_horz"], check=True)
        subprocess.run(["wmctrl", "-i", "-r", self.main, "-b", "add,above"], check=True)
        self.wait_for("the state 'above'", lambda: "_NET_WM_STATE_ABOVE" in self.net_wm_state())
        self.client_is_fixed("a resize and a maximise request")
        if "_NET_WM_STATE_MAXIMIZED" in self.net_wm_state():
            raise Failure("the window manager maximised the window")
        subprocess.run(["wmctrl", "-i", "-r", self.main, "-b", "remove,above"], check=True)
        self.wait_for("the state 'above' to go", lambda: "_NET_WM_STATE_ABOVE" not in self.net_wm_state())
        self.check_centred("after the resize and maximise requests")

        subprocess.run(["xdotool", "windowminimize", self.main], check=True)
        self.wait_for("the window to be iconic", lambda: self.wm_state() == "Iconic")
        subprocess.run(["wmctrl", "-i", "-a", self.main], check=True)
        self.wait_for("the window to come back", lambda: self.wm_state() == "Normal")
        self.wait_for("the focus on the restored window", lambda: self.is_active(self.main))
        self.client_is_fixed("restoring")
        # openbox animates a restore: on a busy machine the frame is still on its way back when the focus is.
        self.wait_for("the restored frame to come back to the middle", lambda: self.frame()[2], seconds=5)
        self.check_centred("after minimise and restore")
        print(f"{self.label}: minimised (WM_STATE Iconic) and restored; resize and maximise refused")

        subprocess.run(["xdotool", "key", "Escape"], check=True)
        self.wait_for("Esc to end the program", lambda: app.poll() is not None)
        if app.returncode != 0:
            raise Failure(f"the program ended with {app.returncode} after Esc")
        print(f"{self.label}: Esc ended the program with 0")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.kill()
            process.wait()


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    desktop = Desktop(*sys.argv[1:5], int(sys.argv[5]))
    try:
        desktop.run()
    except Failure as failure:
        print(f"FAIL [{desktop.label}]: {failure}", file=sys.stderr)
        logs = sorted(desktop.work.glob("display.*.log"))
        logs += [desktop.work / "openbox.log", desktop.work / "program.txt"]
        for path in logs:
            if path.exists():
                for line in path.read_text(errors="replace").splitlines():
                    print(f"  {path.name}: {line}", file=sys.stderr)
        sys.exit(1)
    finally:
        desktop.stop()


if __name__ == "__main__":
    main()
