#pragma once

#include <QString>

inline const QString kNotDonePrefix = QStringLiteral("Quorlin: NOT DONE! ");

// A failed action names what failed first, in the style of the status line's other texts:
// NotDoneStatus("can't find \"c:\\flasher\"!") gives
// "Quorlin: NOT DONE! CAN'T FIND "C:\FLASHER"!".
inline QString NotDoneStatus(const QString& failure)
{
    return kNotDonePrefix + failure.toUpper();
}

// A NOT DONE text lasts only until the next action's outcome.
inline bool IsNotDoneStatus(const QString& status)
{
    return status.startsWith(kNotDonePrefix);
}
