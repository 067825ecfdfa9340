#pragma once

#include <QChar>
#include <QString>

// A host's own name in a reason (a device path, a group), which the host tells apart by
// letter case: NotDoneStatus keeps it as written. It is marked by the two invisible isolate
// marks around it, which the status line drops.
inline QString KeptAsWritten(const QString& name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

// The text without the marks of KeptAsWritten, for where it is shown as it stands.
inline QString WithoutMarks(QString text)
{
    text.remove(QChar(0x2068));
    text.remove(QChar(0x2069));
    return text;
}
