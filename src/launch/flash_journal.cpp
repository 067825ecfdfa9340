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

const QStringList kColumns{
    QStringLiteral("Started"),        QStringLiteral("Ended"),   QStringLiteral("How it ended"),
    QStringLiteral("Model"),          QStringLiteral("Version"), QStringLiteral("Loader"),
    QStringLiteral("Boot"),           QStringLiteral("Command"), QStringLiteral("Firmware SHA-256"),
    QStringLiteral("Program folder"), QStringLiteral("Drive C"),
};
constexpr int kEndedAt = 1;
constexpr int kHow = 2;

// "exited 3" as a person says it.
QString howItEnded(const QString& ended)
{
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
    return {record.value(u"time").toString(),
            QString(),
            QStringLiteral("not recorded"),
            record.value(u"model").toString(),
            record.value(u"version").toString(),
            record.value(u"loader").toString(),
            record.value(u"boot").toString(),
            commandLine(record),
            record.value(u"firmwareSha256").toString(),
            record.value(u"programFolder").toString(),
            record.value(u"driveC").toString()};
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
    const QJsonObject entry{
        {QStringLiteral("programFolder"), start.programFolder},
        {QStringLiteral("driveC"), start.driveC},
        {QStringLiteral("model"), start.model},
        {QStringLiteral("version"), start.version},
        {QStringLiteral("loader"), start.loader},
        {QStringLiteral("boot"), start.boot},
        {QStringLiteral("command"), start.command},
        {QStringLiteral("arguments"), QJsonArray::fromStringList(start.arguments)},
    };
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
            cells[kEndedAt] = record.value(u"time").toString();
            cells[kHow] = howItEnded(record.value(u"ended").toString());
        }
    }
    return aligned(lines);
}

} // namespace launch
