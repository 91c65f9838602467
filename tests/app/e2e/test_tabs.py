"""The tab strip of the main dialog driven with the real mouse (xdotool):
the pages switch with the tabs, a press beside the tabs keeps the page, the
focus leaves a page that is hidden, and a double click whose second press
lands on the next tab still switches the page. What the strip draws is read
from screenshots; which page shows and where the focus is, the driver
reports."""
import os
import subprocess

from harness import AppFolder, AppTestCase, read_report, wine_reg

TITLE = 1010  # a field of the Description page
USER_PASSWORD, OWNER_PASSWORD = 1023, 1024  # fields of the Security page
NOTE = "Note|Note: if you want to set user password, you need set owner password at first!"
MOUSE_KEY = "HKCU\\Control Panel\\Mouse"


def screen():
    """The whole screen: (width, RGB bytes)."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                          check=True, timeout=60).stdout
    fields = data.split(maxsplit=4)
    return int(fields[1]), fields[4]


def brightness(shot, x, y):
    width, pixels = shot
    i = (y * width + x) * 3
    return sum(pixels[i:i + 3])


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=60)


class Strip:
    """Where the strip's tabs stand on the screen, found from its picture:
    the selected first tab leaves a gap in the base line as long as a tab,
    the tabs are equally wide and overlap by half the strip's height."""

    def __init__(self, rect):
        self.left, self.top, self.right, self.bottom = rect
        self.height = self.bottom - self.top
        shot = screen()
        row = self.base_row()
        self.tab_width = next(x for x in range(self.left + 2, self.right)
                              if brightness(shot, x, row) < 100) - self.left
        self.step = self.tab_width - self.height // 2

    def base_row(self):
        return self.top + self.height - 2

    def centre(self, index):
        return self.left + index * self.step + self.tab_width // 2, self.top + self.height // 2

    def empty(self):
        return self.right - 5, self.top + self.height // 2

    def meeting_point(self, index):
        """Half-way up, where tab `index` meets the tab before it."""
        inner = self.height - 2
        return self.left + index * self.step + inner // 4, self.top + inner // 2

    def drawn_selected(self):
        """The tab over the gap in the base line."""
        shot = screen()
        gaps = [i for i in range(3) if brightness(shot, self.centre(i)[0], self.base_row()) > 600]
        return gaps[0] if len(gaps) == 1 else gaps


def recorded(report, key):
    """The values that the steps recorded under `key`, in step order."""
    steps = sorted((int(name[4:].partition(".")[0]), value) for name, value in report.items()
                   if name.startswith("step") and name.endswith("." + key))
    return [value for _, value in steps]


def rect_of(report_path, key):
    for line in read_report(report_path).splitlines():
        name, _, value = line.partition("=")
        if name == key:
            return tuple(map(int, value.split(",")))
    raise AssertionError(key + " not reported")


class TabStripEndToEndTest(AppTestCase):
    def run_with_mouse(self, name, steps, actions, settings=None):
        """Runs the dialog through `steps`; at each "wait:NAME" step the
        strip's drawn selection is recorded and actions[NAME](strip, app) runs."""
        app = AppFolder(name)
        if settings:
            app.write_settings(settings)
        seen = {}
        state = {}

        def on_wait(wait):
            if "strip" not in state:
                state["strip"] = Strip(rect_of(app.file("report.txt"), "strip_rect"))
            seen[wait] = state["strip"].drawn_selected()
            actions[wait](state["strip"], app)

        report = app.run(steps=steps, finish="exit", on_wait=on_wait, timeout=120)
        self.assertEqual("found", report.get("dialog"))
        return app, report, seen

    def test_tabs_switch_the_pages_and_a_press_beside_them_keeps_the_page(self):
        def click(where):
            def act(strip, _):
                x, y = where(strip)
                xdotool("mousemove", x, y, "click", 1)
            return act

        def keep_screenshot(_, app):
            # Kept as an artefact: test-runs/app_tabs_e2e/strip/dialog.png
            shot = app.file("dialog-screen.png")
            subprocess.run(["import", "-window", "root", shot], check=True, timeout=60)
            left, top, right, bottom = rect_of(app.file("report.txt"), "dialog_rect")
            subprocess.run(["convert", shot, "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                            "+repage", app.file("dialog.png")], check=True, timeout=60)
            os.remove(shot)

        actions = {
            "start": keep_screenshot,
            "description": click(lambda s: s.centre(1)),
            "security": click(lambda s: s.centre(2)),
            "empty": click(lambda s: s.empty()),
            "optimization": click(lambda s: s.centre(0)),
            "end": lambda *_: None,
        }
        steps = []
        for wait in ("start", "description", "security", "empty", "optimization"):
            steps += ["wait:" + wait, "shown"]
        steps.append("wait:end")
        app, report, seen = self.run_with_mouse("strip", steps, actions)
        # Shown before each action: Optimization at start, then each click's page;
        # the press on the empty strip keeps Security.
        self.assertEqual(["0", "1", "2", "2", "0"], recorded(report, "shown"))
        # The tab drawn selected before each action, and after the last.
        self.assertEqual({"start": 0, "description": 0, "security": 1, "empty": 2,
                          "optimization": 2, "end": 0}, seen)
        self.assertTrue(os.path.getsize(app.file("dialog.png")) > 1000)

    def test_focus_leaves_a_page_that_is_hidden(self):
        def click_tab(index):
            def act(strip, _):
                x, y = strip.centre(index)
                xdotool("mousemove", x, y, "click", 1)
            return act

        steps = ["wait:description", "shown", f"click:1:{TITLE}", "type:Minutes", "focus",
                 "wait:security", "shown", "focus", "type:xyz", f"state:1:{TITLE}"]
        _, report, _ = self.run_with_mouse(
            "focus", steps, {"description": click_tab(1), "security": click_tab(2)})
        self.assertEqual(["1", "2"], recorded(report, "shown"))
        focus = recorded(report, "focus")
        self.assertEqual(f"1:{TITLE}", focus[0])
        # After the Security tab the focus is on the Security page.
        self.assertTrue(focus[1].startswith("2:"), focus)
        # What is typed then does not go into the hidden Description field.
        self.assertTrue(recorded(report, "state")[0].startswith("Minutes|"), report)

    def test_double_click_ending_on_the_next_tab_shows_its_page(self):
        # A wider double-click area, so that the second press may land on
        # the neighbouring tab across the slanted edge.
        wine_reg("add", MOUSE_KEY, "/v", "DoubleClickWidth", "/d", "16", "/f")
        wine_reg("add", MOUSE_KEY, "/v", "DoubleClickHeight", "/d", "16", "/f")
        self.addCleanup(wine_reg, "delete", MOUSE_KEY, "/v", "DoubleClickWidth", "/f")
        self.addCleanup(wine_reg, "delete", MOUSE_KEY, "/v", "DoubleClickHeight", "/f")

        def double_click(strip, _):
            x, y = strip.meeting_point(1)
            xdotool("mousemove", x - 3, y, "click", 1, "mousemove", x + 3, y, "click", 1)

        _, report, seen = self.run_with_mouse(
            "double", ["wait:double", "shown", "wait:end"],
            {"double": double_click, "end": lambda *_: None})
        self.assertEqual(1, seen["end"])
        self.assertEqual(["1"], recorded(report, "shown"))

    def test_a_tab_click_refused_by_the_owner_first_note_keeps_the_page_and_the_next_click(self):
        """A user password without an owner password: a click on another tab
        raises the note; afterwards the Security page stays, the focus is in
        the owner field, the strip holds no capture, and the next click on a
        tab is the user's own again."""
        def click_tab(index):
            def act(strip, _):
                x, y = strip.centre(index)
                xdotool("mousemove", x, y, "click", 1)
            return act

        steps = ["wait:security", f"click:2:{USER_PASSWORD}", "type:u", "wait:away", "boxes:1",
                 "shown", "focus", "capture", "wait:next", "shown", "capture", "wait:end"]
        actions = {"security": click_tab(2), "away": click_tab(0), "next": click_tab(1),
                   "end": lambda *_: None}
        app, report, seen = self.run_with_mouse(
            "refused", steps, actions, settings="[option]\nset password=true\n")
        self.assertEqual([NOTE], recorded(report, "messagebox"))
        self.assertEqual(["2", "1"], recorded(report, "shown"))
        self.assertEqual([f"2:{OWNER_PASSWORD}"], recorded(report, "focus"))
        self.assertEqual(["none", "none"], recorded(report, "capture"))
        # The strip still drew Security selected before the next click.
        self.assertEqual(2, seen["next"])
        self.assertEqual(1, seen["end"])
        self.assertNotIn("-sUserPassword", app.settings_text())
