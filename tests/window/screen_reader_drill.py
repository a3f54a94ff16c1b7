#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Rivek as a blind learner's tools meet it, through AT-SPI.

Starts an X server of its own (Xvfb) with a window manager (openbox), a
session bus of its own (dbus-run-session) whose accessibility bus knows the
display, and the built rivek in a temporary home and working folder, with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Then, as a
screen reader would, through pyatspi only:

- reads the accessible tree: every control of the main window has a name,
  found by the names a user hears (in the language of LANG: English under
  LANG=C, Japanese under LANG=ja_JP.UTF-8), and the Practice menu and the
  Statistics window are in that language;
- every item of every menu, submenus too, has a description, in that
  language;
- drives a drill by keyboard alone (AT-SPI's own key events; no mouse, no
  window picked by a tool): Enter for the first group, then answers, each
  followed by Enter;
- after each answer waits for the trial's result to be offered as text by
  the notification Rivek shows without moving the focus (its
  "object:state-changed:showing" and name), checks that it names the
  wrong and missing counts and the penalty so far as 減点 shows it, and
  that the focus stayed in the answer field;
- opens Statistics by its key (F7) and reads the totals table cell by cell;
- opens Preferences, Export Practice Audio, Statistics and Measure My
  Typing by their menus' access keys (Alt and the underlined letter, in
  the language's captions), finds controls there by the names a user
  hears, and checks that every control shown (each page of Preferences in
  turn, by Ctrl+Tab) has a name and all but buttons and tabs a
  description, each description in the user's language; then closes each
  dialog with Escape and finds the focus back in the answer field
  (Statistics opens beside the drill and leaves the focus there).

Usage: screen_reader_drill.py RIVEK LANG TS_FILE
(TS_FILE: translations/rivek_ja.ts, whose finished translations the
Japanese names are.)
Exit status 0 when every check held; the failures are printed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from xml.etree import ElementTree

INNER = sys.argv[1] == "--inner"
if INNER:
    del sys.argv[1]
    # The accessibility bus starts with the first use of AT-SPI, and takes
    # the display from the session's environment: imported only on the
    # session that was started with DISPLAY set.
    import pyatspi
    from gi.repository import GLib
RIVEK, LANGUAGE, TS_FILE = sys.argv[1], sys.argv[2], sys.argv[3]
JAPANESE = LANGUAGE.startswith("ja")


def read_translations(path):
    """(context, source) -> the finished translation, from a .ts file."""
    found = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
                continue
            text = translation.text or translation.findtext("numerusform") or ""
            found[(name, message.findtext("source"))] = text
    return found


TRANSLATIONS = read_translations(TS_FILE) if JAPANESE else {}


def heard_as(context, source):
    """A text as a user hears it: translated under a Japanese locale (when
    the translation is finished), its access key's "&" left out, as Qt
    leaves it out of an accessible name."""
    return TRANSLATIONS.get((context, source), source).replace("&", "")


NAMES = {
    "answer": heard_as("ScreenReader", "Answer"),
    "result": heard_as("ScreenReader", "Result"),
    "frequency": heard_as("ScreenReader", "Frequency in hertz"),
    "speed": heard_as("ScreenReader", "Speed in PARIS characters per minute"),
    "length": heard_as("ScreenReader", "Characters per group"),
    "numerals": heard_as("ScreenReader", "Abbreviated numerals"),
    "practice": heard_as("rivek::PracticeMenu", "Practice (&P)"),
    "statistics": heard_as("rivek::StatisticsWindow", "Rivek - Statistics"),
    "totals": heard_as("rivek::StatisticsWindow", "Totals"),
    "penalty": re.escape(heard_as("TrialResult", "penalty so far %1")).replace("%1", r"(\d+)"),
}

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds):
    """Lets pyatspi's events arrive for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(predicate, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        pump(0.1)
    return None


def walk(node, depth=0):
    """Every accessible object under node, depth first."""
    if node is None or depth > 40:
        return
    yield node
    try:
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def find(root, role=None, name=None, starts=None):
    for node in walk(root):
        try:
            if role is not None and node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if starts is not None and not node.name.startswith(starts):
                continue
            return node
        except Exception:
            continue
    return None


KEYSYMS = {"\n": 0xFF0D, "F7": 0xFFC4, "Escape": 0xFF1B, "Tab": 0xFF09}
# X's modifier masks, as AT-SPI locks them around a key.
CONTROL_MASK = 1 << 2
ALT_MASK = 1 << 3  # Mod1


def press(key, modifiers=0):
    """A key as the keyboard sends it, through AT-SPI's device events, with
    the modifiers held down (X modifier masks) while it goes."""
    keysym = KEYSYMS.get(key, ord(key) if len(key) == 1 else None)
    if modifiers:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    if modifiers:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_UNLOCKMODIFIERS)
    pump(0.05)


def access_key(context, source):
    """The letter that "&" marks in a caption, as the user's language has it."""
    match = re.search("&(.)", TRANSLATIONS.get((context, source), source))
    return match.group(1).lower()


JAPANESE_TEXT = re.compile("[\u3040-\u30ff\uff61-\uff9f\u4e00-\u9fff]")


def in_users_language(text):
    """Japanese text under a Japanese locale, English otherwise."""
    if JAPANESE:
        return bool(JAPANESE_TEXT.search(text))
    # (An English text may quote the main window's Japanese labels.)
    return bool(re.search("[A-Za-z]{3}", text))


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def main():
    """Starts the X server, then this script again on a session bus of its
    own that knows the display."""
    display = ":%d" % (40 + os.getpid() % 200)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1)
        environment = dict(os.environ, DISPLAY=display)
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inner"]
                               + sys.argv[1:], env=environment)
    finally:
        xvfb.terminate()
        xvfb.wait()


def inner():
    work = tempfile.mkdtemp(prefix="rivek-a11y-")
    home = os.path.join(work, "home")
    folder = os.path.join(work, "drill")
    os.makedirs(home)
    os.makedirs(folder)
    environment = dict(os.environ)
    environment.update({
        "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"), "LANG": LANGUAGE, "LC_ALL": "",
        "LANGUAGE": "", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb",
        "PULSE_SERVER": "unix:" + os.path.join(work, "no-sound-server"),
    })
    # A window manager that gives a new window the focus, as on a desktop.
    manager = subprocess.Popen(["openbox", "--sm-disable"], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    rivek = subprocess.Popen([RIVEK], cwd=folder, env=environment)
    try:
        run()
    finally:
        rivek.terminate()
        try:
            rivek.wait(10)
        except subprocess.TimeoutExpired:
            rivek.kill()
        manager.terminate()
        manager.wait()
        shutil.rmtree(work, ignore_errors=True)


def run():
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(lambda: next((a for a in desktop if a is not None and a.name == "rivek"), None))
    if not check(app is not None, "rivek is on the accessibility bus"):
        return
    window = wait_for(lambda: find(app, role=pyatspi.ROLE_FRAME))
    check(window is not None and window.name == "Rivek", "the main window is named Rivek")

    controls = {}
    for key in ("answer", "result", "frequency", "speed", "length", "numerals"):
        controls[key] = wait_for(lambda: find(app, name=NAMES[key]), 5)
        check(controls[key] is not None, "a control is named %r" % NAMES[key])
        if controls[key] is not None:
            check(bool(controls[key].description), "%r has a description" % NAMES[key])
    if os.environ.get("RIVEK_DUMP_TREE"):
        for node in walk(app):
            print("      %s %r" % (node.getRoleName(), node.name))
    menu = find(app, role=pyatspi.ROLE_MENU_ITEM, starts=NAMES["practice"])
    check(menu is not None, "the Practice menu is named %r" % NAMES["practice"])
    if menu is not None:
        items = [item.name for item in walk(menu) if item.getRole() == pyatspi.ROLE_MENU_ITEM]
        check(len(items) >= 6 and all(items), "the Practice menu's items have names: %s" % items)
    # Every item of every menu, submenus too, says what it does, in the
    # user's language.
    bar = find(app, role=pyatspi.ROLE_MENU_BAR)
    every = [item for item in walk(bar) if item.getRole() == pyatspi.ROLE_MENU_ITEM] if bar is not None else []
    undescribed = [item.name for item in every if not item.description]
    check(len(every) >= 40 and not undescribed,
          "every menu item (%d) has a description; without one: %s" % (len(every), undescribed))
    if JAPANESE and every:
        latin = [(item.name, item.description) for item in every
                 if item.description and not re.search("[\u3040-\u30ff\uff61-\uff9f\u4e00-\u9fff]", item.description)]
        check(not latin, "every menu item's description is in Japanese; not: %s" % latin)
    elif every:
        check(all(re.search("[A-Za-z]{3}", item.description) for item in every if item.description),
              "every menu item's description is in English")
    if every:
        print("      e.g. %r: %r" % (every[1].name, every[1].description))

    answer = controls["answer"]
    if answer is None:
        return
    announced = []

    events = []

    def heard(event):
        events.append((event.type, event.source.getRoleName() if event.source else None, event.detail1))
        if event.source is not None and event.source.getRole() == pyatspi.ROLE_NOTIFICATION \
                and event.type.startswith("object:state-changed:showing") and event.detail1 == 1:
            announced.append(event.source.name)

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing",
                                           "object:property-change:accessible-name")
    focused = wait_for(lambda: answer.getState().contains(pyatspi.STATE_FOCUSED), 10)
    check(bool(focused), "the answer field has the keyboard focus at start")

    press("\n")  # the first group
    penalty_label = find(app, role=pyatspi.ROLE_LABEL, starts="減点")
    for trial, typed in enumerate(["", "E", "ETA"], start=1):
        for character in typed:
            press(character)
        before = len(announced)
        press("\n")
        got = wait_for(lambda: len(announced) > before, 10)
        if os.environ.get("RIVEK_DUMP_TREE"):
            print("      events: %s; No. %s" % (events[-6:], find(app, role=pyatspi.ROLE_LABEL, starts="No.").name))
        if not check(bool(got), "trial %d: the result is announced" % trial):
            continue
        text = announced[-1]
        print("      heard: " + text)
        match = re.search(NAMES["penalty"] + "$", text)
        check(match is not None, "trial %d: the result ends with the penalty so far" % trial)
        if JAPANESE and TRANSLATIONS.get(("TrialResult", "penalty so far %1")):
            check(not re.search("[A-Za-z]{3}", text), "trial %d: the result is in Japanese" % trial)
        if match and penalty_label is not None:
            shown = re.sub(r"\D", "", penalty_label.name)
            check(match.group(1) == shown, "trial %d: the penalty so far is 減点's, %s" % (trial, shown))
        check(answer.getState().contains(pyatspi.STATE_FOCUSED), "trial %d: the focus stayed in the answer field"
              % trial)

    # Statistics by its key; its totals read cell by cell.
    press("F7")
    statistics = wait_for(lambda: find(app, name=NAMES["statistics"]), 10)
    if os.environ.get("RIVEK_DUMP_TREE"):
        print("      windows: %s" % [(child.getRoleName(), child.name) for child in app])
    check(statistics is not None, "F7 opens the window named %r" % NAMES["statistics"])
    if statistics is not None:
        totals = wait_for(lambda: find(statistics, role=pyatspi.ROLE_TABLE, name=NAMES["totals"]), 10)
        if check(totals is not None, "the totals are a table named %r" % NAMES["totals"]):
            table = totals.queryTable()
            cells = [[(table.getAccessibleAt(r, c).name if table.getAccessibleAt(r, c) else None)
                      for c in range(table.nColumns)] for r in range(table.nRows)]
            print("      totals: %s" % cells)
            check(table.nRows == 2 and all(all(cell is not None for cell in row) for row in cells),
                  "every cell of the totals is read")
            check(cells and cells[0][1] == "3", "this drill's groups read 3")

    for window_checks in WINDOWS:
        visit(app, answer, **window_checks)


# The roles of the controls a user reaches or reads, and those among them
# whose caption already says what they do (buttons and tabs), as the
# window tests have it.
CONTROL_ROLES = None
CAPTIONED_ROLES = None


def controls_of(top):
    """The controls shown in a window: (role name, name, description)."""
    found = []
    for node in walk(top):
        try:
            if node.getRole() not in CONTROL_ROLES or not showing(node):
                continue
            found.append((node.getRole(), node.name, node.description))
        except Exception:
            continue
    return found


def check_controls(where, top):
    """Every control shown has a name, all but buttons and tabs a
    description, each description in the user's language."""
    controls = controls_of(top)
    unnamed = [str(role) for role, name, _ in controls if not name]
    check(len(controls) >= 2 and not unnamed,
          "%s: every control shown (%d) has a name; without one: %s" % (where, len(controls), unnamed))
    undescribed = [name for role, name, description in controls if role not in CAPTIONED_ROLES and not description]
    check(not undescribed, "%s: every control shown has a description; without one: %s" % (where, undescribed))
    foreign = [(name, description) for _, name, description in controls
               if description and not in_users_language(description)]
    check(not foreign, "%s: every description is in the user's language; not: %s" % (where, foreign))


def visit(app, answer, title, opens, named, pages=False, beside=False):
    """Opens a window by keyboard, finds its controls by name, checks them
    and closes it with Escape; a window that opens beside the drill
    (beside) leaves the keyboard in the answer field instead."""
    window_name = heard_as(*title)
    for key, modifiers in opens:
        press(key, modifiers)
        pump(0.3)
    top = wait_for(lambda: next((child for child in app if child is not None and child.name == window_name
                                 and showing(child)), None), 10)
    if not check(top is not None, "the keyboard opens the window named %r" % window_name):
        if os.environ.get("RIVEK_DUMP_TREE"):
            print("      windows: %s" % [(child.getRoleName(), child.name) for child in app])
        press("Escape")
        return
    if os.environ.get("RIVEK_DUMP_TREE"):
        for node in walk(top):
            if showing(node):
                print("      %s %r: %r" % (node.getRoleName(), node.name, node.description))
    for context, source in named:
        name = heard_as(context, source)
        control = wait_for(lambda: find(top, name=name), 5)
        if check(control is not None, "%s: a control is named %r" % (window_name, name)):
            check(bool(control.description) and in_users_language(control.description),
                  "%s: %r is described in the user's language: %r" % (window_name, name, control.description))
    tabs = [node for node in walk(top) if node.getRole() == pyatspi.ROLE_PAGE_TAB] if pages else []
    shown = None
    for page in range(max(1, len(tabs))):
        if page > 0:
            press("Tab", CONTROL_MASK)  # the next page
            pump(0.3)
            check(controls_of(top) != shown, "%s: Ctrl+Tab shows the page %r" % (window_name, tabs[page].name))
        shown = controls_of(top)
        check_controls("%s%s" % (window_name, ", " + tabs[page].name if tabs else ""), top)
    if beside:
        check(answer.getState().contains(pyatspi.STATE_FOCUSED),
              "%r opens beside the drill, the focus still in the answer field" % window_name)
        return
    close_with_escape(top, window_name, answer)


def close_with_escape(top, window_name, answer):
    press("Escape")
    closed = wait_for(lambda: not showing(top), 10)
    check(bool(closed), "Escape closes %r" % window_name)
    back = wait_for(lambda: answer.getState().contains(pyatspi.STATE_FOCUSED), 10)
    check(bool(back), "after %r the focus is back in the answer field" % window_name)


def alt(context, source):
    """The keys that open a menu or choose its item: Alt and the caption's
    access key."""
    return (access_key(context, source), ALT_MASK)


def item(context, source):
    return (access_key(context, source), 0)


# The windows opened by keyboard: their titles, the keys that open them
# (the File menu's caption is the main window's own, "File (&F)", in every
# language), and controls found by the names a user hears.
WINDOWS = [
    dict(title=("rivek::PreferencesDialog", "Preferences"),
         opens=[("f", ALT_MASK), item("rivek::TForm1", "Preferences… (&P)")],
         named=[("rivek::PreferencesDialog", "Volume"), ("rivek::PreferencesDialog", "&Rise and fall time:"),
                ("rivek::BandPage", "Signal-to-noise ratio"), ("rivek::BandPage", "&Other stations (QRM):")],
         pages=True),
    dict(title=("rivek::ExportDialog", "Export Practice Audio"),
         opens=[("f", ALT_MASK), item("rivek::TForm1", "Export Practice Audio… (&E)")],
         named=[("rivek::ExportDialog", "&Groups:"), ("rivek::ExportDialog", "&Pause between groups:"),
                ("rivek::ExportDialog", "&Speak each group after it")]),
    dict(title=("rivek::StatisticsWindow", "Rivek - Statistics"),
         opens=[alt("rivek::PracticeMenu", "Practice (&P)"), item("rivek::PracticeMenu", "Statistics… (&S)")],
         named=[("rivek::StatisticsWindow", "Totals"), ("rivek::StatisticsWindow", "Characters")], beside=True),
    dict(title=("rivek::TypingBaselineDialog", "Measure My Typing"),
         opens=[alt("rivek::PracticeMenu", "Practice (&P)"), item("rivek::PracticeMenu", "Measure My Typing… (&T)")],
         named=[("rivek::TypingBaselineDialog", "Letter to type"),
                ("rivek::TypingBaselineDialog", "Keep as My Baseline")]),
]


if __name__ == "__main__":
    if INNER:
        CONTROL_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
                         pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_TEXT,
                         pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TABLE}
        CAPTIONED_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
                           pyatspi.ROLE_PAGE_TAB}
    if not INNER:
        sys.exit(main())
    inner()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("every check held")
