#!/usr/bin/python3
"""Prints the texts of every label of the program with the given process id, one per line,
as the accessibility bus (AT-SPI) shows them. Used by the end-to-end test to read the window."""
import sys

import pyatspi


def labels(acc):
    if acc is None:
        return
    if acc.getRole() == pyatspi.ROLE_LABEL:
        yield acc.name
    for i in range(acc.childCount):
        yield from labels(acc.getChildAtIndex(i))


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            for text in labels(app):
                print(text)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
