#include "launch/flash_journal.h"

#include <QByteArrayView>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <numeric>
#include <vector>

namespace launch {

namespace {

// A new column needs a cell at the same place in JournalTable's start row, and kEndedAt and kHow
// must move along if it comes before them. The widths in aligned() are sized by this list, so no
// row may be longer.
const QStringList kColumns{
    QStringLiteral("Started"),        QStringLiteral("Ended"),   QStringLiteral("How it ended"),
    QStringLiteral("Model"),          QStringLiteral("Version"), QStringLiteral("Loader"),
    QStringLiteral("Boot"),           QStringLiteral("Command"), QStringLiteral("Firmware SHA-256"),
    QStringLiteral("Program folder"), QStringLiteral("Drive C"),
};
constexpr int kEndedAt = 1;
constexpr int kHow = 2;

const QString kBytesSuffix = QStringLiteral("Bytes");

// The length of the UTF-8 form of one character at `at`, and the character; 0 where the byte
// there starts none (an overlong form, a surrogate or a cut sequence is none either).
qsizetype utf8Character(QByteArrayView bytes, qsizetype at, char32_t& character)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    qsizetype length = 1;
    char32_t least = 0;
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    if ((lead & 0xe0) == 0xc0) {
        length = 2;
        character = lead & 0x1f;
        least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        character = lead & 0x0f;
        least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        character = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (qsizetype i = at + 1; i < at + length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        character = character << 6 | (byte(i) & 0x3f);
    }
    if (character < least || (character >= 0xd800 && character <= 0xdfff) || character > 0x10ffff)
        return 0;
    return length;
}

QString hexDigits(uint value, int width)
{
    return QString::number(value, 16).rightJustified(width, u'0');
}

// The escape a character is shown as; empty where it stands as itself.
QString escapeOf(char32_t character)
{
    if (character == 0x1b)
        return QStringLiteral("\\e");
    if (character < 0x20 || character == 0x7f)
        return QStringLiteral("\\x") + hexDigits(character, 2);
    if (character >= 0x80 && character <= 0x9f)
        return QStringLiteral("\\u") + hexDigits(character, 4);
    return {};
}

// The cell as a terminal shows it, nothing in it obeyed (see JournalTable).
QString visible(QByteArrayView bytes)
{
    QString shown;
    shown.reserve(bytes.size());
    // A backslash is written once what follows it is known.
    bool backslashHeld = false;
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t character = 0;
        const qsizetype length = utf8Character(bytes, at, character);
        const QString escape = length == 0
            ? QStringLiteral("\\x") + hexDigits(static_cast<unsigned char>(bytes[at]), 2)
            : escapeOf(character);
        at += std::max<qsizetype>(length, 1);
        if (backslashHeld) {
            // Before an escape, a backslash or an escape's letter it would read as their start.
            const bool readAsEscape = !escape.isEmpty() || character == u'\\' || character == u'e'
                || character == u'x' || character == u'u';
            shown += readAsEscape ? QStringLiteral("\\\\") : QStringLiteral("\\");
        }
        backslashHeld = escape.isEmpty() && character == u'\\';
        if (!escape.isEmpty())
            shown += escape;
        else if (!backslashHeld)
            shown += QChar::fromUcs4(character);
    }
    if (backslashHeld)
        shown += u'\\';
    return shown;
}

QString visibleText(const QString& text)
{
    return visible(text.toUtf8());
}

// A path field as it was given; where the start kept its bytes beside it, those bytes.
QString visiblePath(const QJsonObject& record, const QString& field)
{
    const QByteArray hex = record.value(field + kBytesSuffix).toString().toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex skips what is no hex digit: only hex that it reads back whole is the bytes.
    if (!hex.isEmpty() && bytes.toHex() == hex.toLower())
        return visible(bytes);
    return visibleText(record.value(field).toString());
}

// The path as people read it, and beside it its bytes where those are not UTF-8.
void putPath(QJsonObject& entry, const QString& field, const QByteArray& native)
{
    const QString readable = QString::fromUtf8(native);
    entry.insert(field, readable);
    if (readable.toUtf8() != native)
        entry.insert(field + kBytesSuffix, QString::fromLatin1(native.toHex()));
}

// "exited 3" as a person says it.
QString howItEnded(const QString& ended)
{
    // The rest is everything after the first blank, so a reason of several words stays whole:
    // "failed no such file" gives "could not start: no such file".
    const QString word = ended.section(u' ', 0, 0);
    const QString rest = ended.section(u' ', 1);
    if (word == u"exited")
        return QStringLiteral("exit status %1").arg(rest);
    if (word == u"signalled")
        return QStringLiteral("signal %1").arg(rest);
    if (word == u"failed")
        return QStringLiteral("could not start: %1").arg(rest);
    return ended;
}

// Words are joined without quotes, so this is for reading and not for running again.
QString commandLine(const QJsonObject& record)
{
    QStringList words{record.value(u"command").toString()};
    for (const QJsonValue& argument : record.value(u"arguments").toArray())
        words << argument.toString();
    return words.join(u' ');
}

QStringList startCells(const QJsonObject& record)
{
    // In one list of its size: a row grown cell by cell would hold room for more.
    return {visibleText(record.value(u"time").toString()),
            QString(),
            QStringLiteral("not recorded"),
            visibleText(record.value(u"model").toString()),
            visibleText(record.value(u"version").toString()),
            visibleText(record.value(u"loader").toString()),
            visibleText(record.value(u"boot").toString()),
            visibleText(commandLine(record)),
            visibleText(record.value(u"firmwareSha256").toString()),
            visiblePath(record, QStringLiteral("programFolder")),
            visiblePath(record, QStringLiteral("driveC"))};
}

// Cells in columns as wide as their widest, separated by two blanks; an empty cell as "-".
QString aligned(std::vector<QStringList>& lines)
{
    std::vector<qsizetype> widths(std::size_t(kColumns.size()), 0);
    for (QStringList& line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column) {
            if (line[column].isEmpty())
                line[column] = QStringLiteral("-");
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], line[column].size());
        }
    }
    QString table;
    // Made once at its full size: a table grown line by line would need twice its memory.
    table.reserve(qsizetype(lines.size())
                  * (std::accumulate(widths.begin(), widths.end(), qsizetype(0)) + 2 * kColumns.size() + 1));
    for (const QStringList& line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column) {
            const bool last = column + 1 == line.size();
            table += last ? line[column] : line[column].leftJustified(widths[std::size_t(column)] + 2);
        }
        table += u'\n';
    }
    return table;
}

} // namespace

QByteArray JournalEntry(const JournalStart& start)
{
    QJsonObject entry{
        {QStringLiteral("model"), start.model},
        {QStringLiteral("version"), start.version},
        {QStringLiteral("loader"), start.loader},
        {QStringLiteral("boot"), start.boot},
        {QStringLiteral("command"), start.command},
        {QStringLiteral("arguments"), QJsonArray::fromStringList(start.arguments)},
    };
    putPath(entry, QStringLiteral("programFolder"), start.programFolder);
    putPath(entry, QStringLiteral("driveC"), start.driveC);
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

QString JournalTable(const QByteArray& journal, QStringList& warnings)
{
    std::vector<QStringList> lines{kColumns};
    // The row of each run's latest start.
    QHash<QString, std::size_t> rowOfRun;
    qsizetype number = 0;
    // Walked in place: each line is parsed where it stands, never copied out first.
    for (qsizetype begin = 0; begin < journal.size();) {
        qsizetype end = journal.indexOf('\n', begin);
        if (end < 0)
            end = journal.size();
        const QByteArray line = QByteArray::fromRawData(journal.constData() + begin, end - begin);
        begin = end + 1;
        ++number;
        if (QByteArrayView(line).trimmed().isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        const QJsonObject record = document.object();
        const QString event = record.value(u"event").toString();
        const QString run = record.value(u"run").toString();
        if (!document.isObject() || run.isEmpty() || (event != u"start" && event != u"end")) {
            warnings << QStringLiteral("line %1 is no journal record; it is left out").arg(number);
            continue;
        }
        if (event == u"start") {
            rowOfRun.insert(run, lines.size());
            lines.push_back(startCells(record));
            continue;
        }
        if (const auto row = rowOfRun.constFind(run); row != rowOfRun.cend()) {
            QStringList& cells = lines[*row];
            cells[kEndedAt] = visibleText(record.value(u"time").toString());
            cells[kHow] = visibleText(howItEnded(record.value(u"ended").toString()));
        }
    }
    return aligned(lines);
}

} // namespace launch
