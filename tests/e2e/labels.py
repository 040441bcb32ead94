#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 the fumikazo developers
# SPDX-License-Identifier: MIT

"""Prints what the program with the given process id shows, as the accessibility bus (AT-SPI)
sees it: the text of every label, one per line, "button:" with the name of every push button
on screen, and "spin:" with the name of every spin box, a tab and the names of the labels it is
labelled by. With --places, each label's text is followed by a tab and its top-left corner on
the screen ("x,y"); with --boxes, each label's text and each button's line by a tab and its
rectangle on the screen ("x,y,width,height"). Used by the end-to-end test to read the window."""
import sys

import pyatspi


def box_of(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return "%d,%d,%d,%d" % (box.x, box.y, box.width, box.height)


def labels(acc, places=False, boxes=False):
    if acc is None:
        return
    role = acc.getRole()
    if role == pyatspi.ROLE_LABEL:
        if boxes:
            yield "%s\t%s" % (acc.name, box_of(acc))
        elif places:
            box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            yield "%s\t%d,%d" % (acc.name, box.x, box.y)
        else:
            yield acc.name
    elif role == pyatspi.ROLE_PUSH_BUTTON and acc.getState().contains(pyatspi.STATE_SHOWING):
        yield "button:" + acc.name + ("\t" + box_of(acc) if boxes else "")
    elif role == pyatspi.ROLE_SPIN_BUTTON:
        by = []
        for relation in acc.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                by += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        yield "spin:%s\t%s" % (acc.name, ",".join(by))
        return
    for i in range(acc.childCount):
        yield from labels(acc.getChildAtIndex(i), places, boxes)


def main():
    pid = int(sys.argv[1])
    places = "--places" in sys.argv[2:]
    boxes = "--boxes" in sys.argv[2:]
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            for text in labels(app, places, boxes):
                print(text)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
