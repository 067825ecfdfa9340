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

// The text with `change` made to each part of it outside the names marked KeptAsWritten (a case
// of its words, say); the names and their marks stay as they stand. A name whose mark is not
// closed runs to the end of the text.
template <typename Change>
QString OutsideKeptNames(const QString& text, Change change)
{
    QString changed;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QChar(0x2068), from);
        changed += change(text.mid(from, open < 0 ? -1 : open - from));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QChar(0x2069), open);
        from = close < 0 ? text.size() : close + 1;
        changed += text.mid(open, from - open);
    }
    return changed;
}

// The text without the marks of KeptAsWritten, for where it is shown as it stands.
inline QString WithoutMarks(QString text)
{
    text.remove(QChar(0x2068));
    text.remove(QChar(0x2069));
    return text;
}
