#!/usr/bin/python3
"""Prints the text of Quorlin's status line as screen readers see it, through AT-SPI.

Usage: status_line.py [--tooltip]
With --tooltip, the status line's description (its tooltip, where a text was shortened) is
printed instead. Exits 1 when no running Quorlin window is found on the accessibility bus.
"""
import sys

import pyatspi

STATUS_STARTS = ("Quorlin:", "Vantrell")


def labels(node, depth=0):
    if node is None or depth > 30:
        return
    try:
        role = node.getRole()
        name = node.name or ""
    except Exception:  # an object that went away while we looked
        return
    if role == pyatspi.ROLE_LABEL and name.startswith(STATUS_STARTS):
        yield node
    for index in range(node.childCount):
        yield from labels(node.getChildAtIndex(index), depth + 1)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None or "Quorlin" not in (application.name or ""):
            continue
        for label in labels(application):
            print(label.description if "--tooltip" in sys.argv else label.name)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
