#pragma once

#include <QString>

class QFontMetrics;

// The text the status line shows for `status` in `width` pixels: the text itself where it
// fits; else a NOT DONE without its causes, dropped from the last until it fits ("...: CAUSE!"
// becomes "...!"); else cut short with an ellipsis. Where it is shortened, the whole text goes to the line's tooltip.
QString FittedStatus(const QString& status, const QFontMetrics& metrics, int width);

// The status text as a desktop notification titled with the product's name tells it: whole,
// without the "Quorlin: " it begins with ("FLASH.EXE ENDED, EXIT STATUS 0").
QString NoticeText(const QString& status);
