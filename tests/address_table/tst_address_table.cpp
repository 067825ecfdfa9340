/*
 * Checks the functions that hold and search the address table, a text of key=value lines. The
 * tests pin the built-in table line by line, then the lookup of a key, the cutting of a key out of
 * a line and the splitting of a text into lines. Most are driven by data: a slot runs once for
 * each row that its twin ending in _data adds. The lookup takes the table as one text, so those
 * rows list lines that the test joins before the call.
 */
#include "address_table/address_lookup.h"
#include "address_table/default_table.h"

#include <QTest>

using namespace Qt::StringLiterals;

using namespace addresstable;

class TestAddressTable : public QObject {
    Q_OBJECT

private slots:
    void defaultTableLineByLine();
    void defaultTableTextIsItsMemoText();
    void lookup_data();
    void lookup();
    void keyOfLine_data();
    void keyOfLine();
    void tableLines_data();
    void tableLines();
};

void TestAddressTable::defaultTableLineByLine()
{
    // The empty entries separate groups of keys. The last entry is one blank, not an empty string,
    // which matters because TableLines drops an empty last line but keeps a blank one.
    const QStringList expected = {
        "32105.31=00260000",
        "32105.36=00260000",
        "32106.00=00260000",
        "",
        "33103.24=00270000",
        "33104.02=00270000",
        "33104.06=00280000",
        "33104.18=00280000",
        "33104.19=00280000",
        "33104.23=00270000",
        "33104.24=00270000",
        "33104.35=00270000",
        "",
        "33303.05=00290000",
        "",
        "51105.28=00250000",
        "51105.29=00250000",
        "51105.30=00250000",
        "",
        "51305.71=00250000",
        "",
        "61505.22=00270000",
        "61505.23=00270000",
        "",
        "62103.01=00380000",
        "62103.04=00380000",
        "62104.08=00380000",
        "",
        "71104.88=003A0000",
        "71104.94=003B0000",
        "71105.00=003A0000",
        "71105.01=003A0000",
        "",
        "82105.11=00280000",
        "82105.16=00280000",
        "82105.20=00280000",
        "82105.21=00280000",
        "82105.25=00280000",
        "82105.26=00280000",
        "",
        "88505.11=00280000",
        "88505.16=00280000",
        "88505.20=00280000",
        "88505.21=00280000",
        "88505.25=00280000",
        "88505.26=00280000",
        " ",
    };
    // Counts the list typed in above, so a line lost here is not taken for a difference in the
    // table itself.
    QCOMPARE(expected.size(), 47);
    const QStringList lines = DefaultTableLines();
    // Compares up to the shorter length first, so a difference is reported with its line number
    // and both texts. The sizes come last, since a wrong count alone would not tell which line is
    // at fault.
    for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i)
        QVERIFY2(
            lines[i] == expected[i],
            qPrintable(
                QStringLiteral("line %1: \"%2\", expected \"%3\"").arg(i + 1).arg(lines[i], expected[i])));
    QCOMPARE(lines.size(), expected.size());
}

void TestAddressTable::defaultTableTextIsItsMemoText()
{
    const QString text = DefaultTableText();
    QVERIFY(text.startsWith("32105.31=00260000\n32105.36=00260000\n"));
    QVERIFY2(text.endsWith("88505.26=00280000\n "), "the closing blank line, no break after it");
    // Splitting the text gives back the same lines only because the last one is a blank; an empty
    // last line would be lost on the way.
    QCOMPARE(TableLines(text), DefaultTableLines());
}

void TestAddressTable::lookup_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QStringList defaults = DefaultTableLines();
    QTest::newRow("default 71104.94") << defaults << u"71104.94"_s << u"003B0000"_s;
    QTest::newRow("default 32105.31") << defaults << u"32105.31"_s << u"00260000"_s;
    QTest::newRow("default last entry") << defaults << u"88505.26"_s << u"00280000"_s;
    // The table holds 88505.11 but not 88905.11, so a key one digit off finds nothing. No match
    // shows as an empty string.
    QTest::newRow("default 8890 5.11") << defaults << u"88905.11"_s << u""_s;
    QTest::newRow("default 8890 4.00") << defaults << u"88904.00"_s << u""_s;
    // The table has empty lines and ends in a blank one. Neither kind holds an =, so neither an
    // empty nor a blank key may match them.
    QTest::newRow("default empty key") << defaults << u""_s << u""_s;
    QTest::newRow("default blank key") << defaults << u" "_s << u""_s;

    QTest::newRow("duplicate key: upper wins")
        << QStringList{"32105.31=11110000", "32105.31=22220000"} << u"32105.31"_s << u"11110000"_s;
    QTest::newRow("trailing blank kept")
        << QStringList{"32105.31=00260000 "} << u"32105.31"_s << u"00260000 "_s;
    QTest::newRow("letter case ignored, table upper")
        << QStringList{"ABCD5.31=00260000"} << u"abcd5.31"_s << u"00260000"_s;
    QTest::newRow("letter case ignored, key upper")
        << QStringList{"abcd5.31=00260000"} << u"ABCD5.31"_s << u"00260000"_s;
    QTest::newRow("leading blank belongs to the key")
        << QStringList{" 32105.31=00260000"} << u"32105.31"_s << u""_s;
    QTest::newRow("leading blank matched as written")
        << QStringList{" 32105.31=00260000"} << u" 32105.31"_s << u"00260000"_s;
    QTest::newRow("blank before = belongs to the key")
        << QStringList{"32105.31 =00260000"} << u"32105.31"_s << u""_s;
    // The first two lines name the key but hold no =. They must neither match nor end the search
    // before the real entry below them.
    QTest::newRow("line without = skipped")
        << QStringList{"32105.31", "32105.31 00270000", "32105.31=00260000"} << u"32105.31"_s
        << u"00260000"_s;
    QTest::newRow("value holds a further =")
        << QStringList{"32105.31=0026=0000"} << u"32105.31"_s << u"0026=0000"_s;
    // The longer key stands first on purpose: a comparison of beginnings would stop there and
    // return 00260000.
    QTest::newRow("key is a prefix of the table key")
        << QStringList{"32105.311=00260000", "32105.31=00270000"} << u"32105.31"_s << u"00270000"_s;
    QTest::newRow("table key is a prefix of the key")
        << QStringList{"32105.3=00260000"} << u"32105.31"_s << u""_s;
    // The first line with the key ends the search even when its value is empty; going on would
    // return 00260000 from the second line.
    QTest::newRow("empty value is a match")
        << QStringList{"32105.31=", "32105.31=00260000"} << u"32105.31"_s << u""_s;
}

void TestAddressTable::lookup()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // As text with plain line breaks, and as a text document keeps its lines.
    QCOMPARE(LookupAddress(lines.join(u'\n'), key), value);
    // In rows with a single line the three joins give the same text; the separators make a
    // difference only where a row has several lines.
    QCOMPARE(LookupAddress(lines.join(QChar::ParagraphSeparator), key), value);
    QCOMPARE(LookupAddress(lines.join(QChar::LineSeparator), key), value);
}

void TestAddressTable::keyOfLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("entry") << u"32105.31=00260000"_s << u"32105.31"_s;
    QTest::newRow("first = ends the key") << u"a=b=c"_s << u"a"_s;
    QTest::newRow("blanks kept") << u" 3210 =x"_s << u" 3210 "_s;
    // An = in first place and no = at all both give an empty key, so the result does not tell the
    // two cases apart.
    QTest::newRow("= first") << u"=00260000"_s << u""_s;
    QTest::newRow("no =") << u"32105.31 00260000"_s << u""_s;
    QTest::newRow("empty line") << u""_s << u""_s;
    QTest::newRow("single blank") << u" "_s << u""_s;
}

void TestAddressTable::keyOfLine()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(KeyOfLine(line), key);
}

void TestAddressTable::tableLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty memo") << u""_s << QStringList{};
    QTest::newRow("one line") << u"a=1"_s << QStringList{"a=1"};
    QTest::newRow("empty last line not counted") << u"a=1\nb=2\n"_s << QStringList{"a=1", "b=2"};
    // The text splits into "a=1" and two empty pieces, and just the last of these is dropped. By
    // the same rule a single break leaves one empty line and an empty text leaves none.
    QTest::newRow("only one empty last line dropped") << u"a=1\n\n"_s << QStringList{"a=1", ""};
    QTest::newRow("single break") << u"\n"_s << QStringList{""};
    QTest::newRow("blank last line kept") << u"a=1\n "_s << QStringList{"a=1", " "};
}

void TestAddressTable::tableLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TableLines(text), lines);
}

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestAddressTable)
#include "tst_address_table.moc"
