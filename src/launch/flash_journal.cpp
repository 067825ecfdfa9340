/*
 * Makes the start record of a run and turns a whole journal into a table for people. JournalTable
 * goes through the journal line by line, opens a row at a start record and completes it when an
 * end record with the same run id follows. Rows therefore keep the order of the starts in the
 * file. A row's cells stand in the order of kColumns, on which the fixed cell positions and the
 * width calculation both depend.
 */
#include "flash_journal.h"

#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace launch {

namespace {

// The run id only ties an end to its start; it is not shown in the table.
struct Row {
    QString run;
    QStringList cells;
};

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

// Cells in columns as wide as their widest, separated by two blanks.
QString aligned(const std::vector<QStringList>& lines)
{
    std::vector<qsizetype> widths(std::size_t(kColumns.size()), 0);
    for (const QStringList& line : lines) {
        for (qsizetype column = 0; column < line.size(); ++column)
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], line[column].size());
    }
    QString table;
    for (const QStringList& line : lines) {
        QString text;
        for (qsizetype column = 0; column < line.size(); ++column) {
            // The last cell gets no padding, which keeps lines free of trailing blanks. Others are
            // filled up to the column's width plus two: with a widest cell of 7, to 9 characters.
            const bool last = column + 1 == line.size();
            text += last ? line[column] : line[column].leftJustified(widths[std::size_t(column)] + 2);
        }
        table += text + u'\n';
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
    // The compact form has no line breaks, and those inside texts are escaped. JournalTable
    // depends on that, since it takes one line for one record.
    return QJsonDocument(entry).toJson(QJsonDocument::Compact);
}

QString JournalTable(const QByteArray& journal, QStringList& warnings)
{
    std::vector<Row> rows;
    const QByteArrayList lines = journal.split('\n');
    for (qsizetype number = 0; number < lines.size(); ++number) {
        // The newline after the last record leaves an empty part behind, which must not raise a
        // warning.
        if (lines[number].trimmed().isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(lines[number]);
        const QJsonObject record = document.object();
        const QString event = record.value(u"event").toString();
        const QString run = record.value(u"run").toString();
        if (!document.isObject() || run.isEmpty() || (event != u"start" && event != u"end")) {
            warnings << QStringLiteral("line %1 is no journal record; it is left out").arg(number + 1);
            continue;
        }
        const QString time = record.value(u"time").toString();
        if (event == u"start") {
            // "not recorded" stands until an end arrives, so it remains for a run that still goes
            // on or whose end was never written.
            rows.push_back({run,
                            {time, QString(), QStringLiteral("not recorded"),
                             record.value(u"model").toString(), record.value(u"version").toString(),
                             record.value(u"loader").toString(), record.value(u"boot").toString(),
                             commandLine(record), record.value(u"firmwareSha256").toString(),
                             record.value(u"programFolder").toString(), record.value(u"driveC").toString()}});
            continue;
        }
        // Searched from the newest row back: should a run id occur twice, the end goes to the
        // latest start. An end without a start changes nothing.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            if (row->run == run) {
                row->cells[kEndedAt] = time;
                row->cells[kHow] = howItEnded(record.value(u"ended").toString());
                break;
            }
        }
    }
    std::vector<QStringList> table{kColumns};
    for (Row& row : rows) {
        // A dash keeps an empty cell visible, so the columns after it can still be told apart.
        for (QString& cell : row.cells) {
            if (cell.isEmpty())
                cell = QStringLiteral("-");
        }
        table.push_back(row.cells);
    }
    return aligned(table);
}

} // namespace launch
