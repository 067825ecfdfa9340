/*
 * Splits the table text into lines and finds a key's value by one forward scan, copying nothing
 * but the value it returns.
 */
#include "address_lookup.h"

namespace addresstable {

QStringList TableLines(const QString& memoText)
{
    QStringList lines = memoText.split(u'\n');
    // split() yields at least one element even for empty text, so last() is valid; "a\n\n" gives
    // "a" and one empty line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString KeyOfLine(const QString& line)
{
    const qsizetype equals = line.indexOf(u'=');
    return equals < 0 ? QString() : line.left(equals);
}

namespace {

bool endsLine(QChar unit)
{
    return unit == u'\n' || unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator;
}

} // namespace

QString LookupAddress(QStringView tableText, QStringView key)
{
    const qsizetype size = tableText.size();
    for (qsizetype start = 0; start <= size;) {
        qsizetype at = start;
        while (at < size && tableText[at] != u'=' && !endsLine(tableText[at]))
            ++at;
        const bool hasKey = at < size && tableText[at] == u'=';
        const qsizetype valueStart = at + 1;
        while (at < size && !endsLine(tableText[at]))
            ++at;
        // The length test comes first: it rules out longer or shorter keys and keeps sliced()
        // within the text.
        if (hasKey && valueStart - 1 - start == key.size()
            && tableText.sliced(start, key.size()).compare(key, Qt::CaseInsensitive) == 0)
            return tableText.sliced(valueStart, at - valueStart).toString();
        start = at + 1;
    }
    return {};
}

} // namespace addresstable
