#include "address_table/address_lookup.h"

namespace addresstable {

QStringList TableLines(const QString& memoText)
{
    QStringList lines = memoText.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString KeyOfLine(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals);
}

QString LookupAddress(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && QStringView(line).left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

} // namespace addresstable
