#pragma once

#include <QAccessible>

class QWidget;

// What screen readers (through Qt's accessibility bridge, AT-SPI on Linux) learn of our own
// widgets where Qt's standard interfaces would tell them nothing useful:
// - the side bar: a group, named by its accessible name, of its headers in their order;
// - a header: a button named by its caption, expandable, and expanded while it is open or
//   collapsed while it is not; focused while it has the keys, or while the bar has them and
//   it is the open one; pressing it opens it; a version button of its with the keyboard
//   highlight is its focused child;
// - a version button: a button named by its caption, focused while it carries the keyboard
//   highlight; pressing it clicks it;
// - the link label: a link named by its text; pressing it clicks it.
// Every one of these widgets calls this when it is made; the factory is installed once.
void InstallWidgetAccessibility();

// Tell assistive tools, when any listen, of an event of a widget: its accessible name
// changed (NameChanged), or the keyboard now works on it (Focus: a version button with the
// highlight, or a header that opened under the keys; the latter is also how a header's new
// state reaches a screen reader on Linux, where Qt's bridge passes on no expanded changes).
void NotifyAccessible(QWidget* widget, QAccessible::Event event);
// A header opened or closed.
void NotifyExpandedChanged(QWidget* header);
