#!/usr/bin/python3
"""Looks at a running Quorlin through AT-SPI, as a screen reader does.

Usage:
  desktop_probe.py facts            the role and name of each window, what labels each
                                    labelled control, and the name of each status bar
  desktop_probe.py announce TEXT N  presses the version button 3210-531 N times and checks
                                    that the status line's name TEXT is told N times, once
                                    for each (exit 1: it was not)
  desktop_probe.py press NAME       presses the push button named NAME, in any window of Quorlin
  desktop_probe.py texts            every name shown in Quorlin's windows, one a line
  desktop_probe.py status [--tooltip]
                                    the status line's text (the window's status bar), or its
                                    description (its tooltip, where a text was shortened);
                                    exit 1: no status line
Exits 2 when no running Quorlin is found on the accessibility bus.
"""
import sys

import pyatspi
from gi.repository import GLib

STATUS_STARTS = ("Quorlin:", "Vantrell")


def quorlin():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and "Quorlin" in (application.name or ""):
            return application
    sys.exit(2)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        count = node.childCount
    except Exception:  # gone while we looked
        return
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def named(role, name):
    for node in walk(quorlin()):
        if node.getRole() == role and node.name == name:
            return node
    return None


def facts():
    application = quorlin()
    for window in application:
        print("window %s %s" % (window.getRoleName(), window.name))
    for node in walk(application):
        if node.getRole() == pyatspi.ROLE_STATUS_BAR:
            print("status bar %s" % node.name)
        for relation in node.getRelationSet():
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            labels = [relation.getTarget(i).name for i in range(relation.getNTargets())]
            print("labelled %s by %s" % (node.name, ",".join(labels)))


def press(name):
    node = named(pyatspi.ROLE_PUSH_BUTTON, name)
    if node is None:
        return 1
    node.queryAction().doAction(0)
    return 0


def announce(text, times):
    told = []

    def heard(event):
        # Qt's bridge names the new text on the event's source; its data holds no text.
        if event.source is not None and event.source.name == text:
            told.append(text)
            if len(told) == times:
                # Any event told twice would come within this.
                GLib.timeout_add(500, stop)

    def stop():
        pyatspi.Registry.stop()
        return False

    presses = [times]

    def choose():
        press("3210-531")
        presses[0] -= 1
        return presses[0] > 0

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name")
    GLib.timeout_add(300, choose)
    GLib.timeout_add(10000, stop)
    pyatspi.Registry.start()
    if len(told) != times:
        print("told %d times, not %d" % (len(told), times), file=sys.stderr)
        return 1
    return 0


def texts():
    for node in walk(quorlin()):
        if node.name:
            print(node.name)


def status(tooltip):
    for node in walk(quorlin()):
        try:
            role = node.getRole()
            name = node.name or ""
        except Exception:  # gone while we looked
            continue
        if role == pyatspi.ROLE_STATUS_BAR and name.startswith(STATUS_STARTS):
            print(node.description if tooltip else name)
            return 0
    return 1


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "facts":
        facts()
        return 0
    if command == "announce":
        return announce(sys.argv[2], int(sys.argv[3]))
    if command == "press":
        return press(sys.argv[2])
    if command == "status":
        return status("--tooltip" in sys.argv[2:])
    if command == "texts":
        texts()
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
