#pragma once

#include <QString>

// A failed action names what failed first, in the style of the status line's other texts:
// NotDoneStatus("can't find \"c:\\flasher\"!") gives
// "Quorlin: NOT DONE! CAN'T FIND "C:\FLASHER"!".
inline QString NotDoneStatus(const QString& failure)
{
    return QStringLiteral("Quorlin: NOT DONE! ") + failure.toUpper();
}
