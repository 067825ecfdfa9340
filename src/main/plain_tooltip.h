#pragma once

#include <QString>

// A tooltip that shows `text` exactly as it stands. Qt takes a tooltip for rich text when its
// first line looks as if it held a tag (Qt::mightBeRichText), and would then render "<s></s>" in
// a start address, or markup in a program's last words, instead of showing it: such a text is
// given as rich text that shows it whole, blanks and line breaks kept; any other as it is.
QString PlainToolTip(const QString& text);
