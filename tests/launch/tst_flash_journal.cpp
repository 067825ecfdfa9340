#include "launch/flash_journal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray startLine(const QString& run, const QString& time)
{
    return QJsonDocument(QJsonObject{{"run", run}, {"time", time}, {"event", "start"}, {"model", "3210"}})
               .toJson(QJsonDocument::Compact)
        + '\n';
}

QByteArray endLine(const QString& run, const QString& time, int status)
{
    return QJsonDocument(QJsonObject{{"run", run},
                                     {"time", time},
                                     {"event", "end"},
                                     {"ended", QStringLiteral("exited %1").arg(status)}})
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// Each row's first three cells (started, ended, how), joined by "|".
QStringList firstCells(const QString& table)
{
    QStringList rows;
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        rows << lines[i].split(QRegularExpression(QStringLiteral("  +"))).mid(0, 3).join(u'|');
    return rows;
}

} // namespace

class TestFlashJournal : public QObject {
    Q_OBJECT

private slots:
    void eachStartWithItsEnd_data();
    void eachStartWithItsEnd();
};

void TestFlashJournal::eachStartWithItsEnd_data()
{
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("warnings");

    constexpr int kRuns = 20000;
    QByteArray starts, reversedEnds, interleaved;
    QStringList rows;
    for (int run = 0; run < kRuns; ++run) {
        const QString id = QStringLiteral("run-%1").arg(run);
        const QString started = QStringLiteral("s%1").arg(run);
        const QString ended = QStringLiteral("e%1").arg(run);
        starts += startLine(id, started);
        reversedEnds.prepend(endLine(id, ended, run % 256));
        interleaved += startLine(id, started) + endLine(id, ended, run % 256);
        rows << QStringLiteral("%1|%2|exit status %3").arg(started, ended).arg(run % 256);
    }
    QTest::newRow("20,000 starts, then their ends from the last to the first")
        << starts + reversedEnds << rows << QStringList();
    QTest::newRow("20,000 starts, each ended before the next") << interleaved << rows << QStringList();

    QTest::newRow("a run id started again: each end goes to the start before it")
        << startLine("a", "s1") + endLine("a", "e1", 1) + startLine("a", "s2") + endLine("a", "e2", 2)
        << QStringList{"s1|e1|exit status 1", "s2|e2|exit status 2"} << QStringList();
    QTest::newRow("a run id started twice, ended once: the later start's end")
        << startLine("a", "s1") + startLine("a", "s2") + endLine("a", "e2", 2)
        << QStringList{"s1|-|not recorded", "s2|e2|exit status 2"} << QStringList();
    QTest::newRow("an end before its start, and one without a start: no row of their own")
        << endLine("a", "e0", 1) + startLine("a", "s1") + endLine("b", "e1", 3)
        << QStringList{"s1|-|not recorded"} << QStringList();
    QTest::newRow("the last line without its line break")
        << startLine("a", "s1") + endLine("a", "e1", 4).chopped(1) << QStringList{"s1|e1|exit status 4"}
        << QStringList();
    QTest::newRow("damaged lines, counted with the blank ones")
        << "\n" + startLine("a", "s1") + "\n{\"run\":\n" + R"({"run":"b","event":"begin"})" + "\n"
            + endLine("a", "e1", 0)
        << QStringList{"s1|e1|exit status 0"}
        << QStringList{"line 4 is no journal record; it is left out",
                       "line 5 is no journal record; it is left out"};
}

// Every start is a row, oldest first, with the end of its run that followed it, however many
// runs and in whatever order they ended.
void TestFlashJournal::eachStartWithItsEnd()
{
    QFETCH(QByteArray, journal);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, warnings);
    QStringList warned;
    const QString table = launch::JournalTable(journal, warned);
    QVERIFY(table.startsWith(u"Started  "_s));
    QCOMPARE(firstCells(table), rows);
    QCOMPARE(warned, warnings);
}

QTEST_MAIN(TestFlashJournal)
#include "tst_flash_journal.moc"
