#include "address_table/address_lookup.h"
#include "address_table/default_table.h"

#include <QTest>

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
    QCOMPARE(expected.size(), 47);
    const QStringList lines = DefaultTableLines();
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
    QCOMPARE(TableLines(text), DefaultTableLines());
}

void TestAddressTable::lookup_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QStringList defaults = DefaultTableLines();
    QTest::newRow("default 71104.94") << defaults << "71104.94"
                                      << "003B0000";
    QTest::newRow("default 32105.31") << defaults << "32105.31"
                                      << "00260000";
    QTest::newRow("default last entry") << defaults << "88505.26"
                                        << "00280000";
    QTest::newRow("default 8890 5.11") << defaults << "88905.11"
                                       << "";
    QTest::newRow("default 8890 4.00") << defaults << "88904.00"
                                       << "";
    QTest::newRow("default empty key") << defaults << ""
                                       << "";
    QTest::newRow("default blank key") << defaults << " "
                                       << "";

    QTest::newRow("duplicate key: upper wins")
        << QStringList{"32105.31=11110000", "32105.31=22220000"} << "32105.31"
        << "11110000";
    QTest::newRow("trailing blank kept") << QStringList{"32105.31=00260000 "} << "32105.31"
                                         << "00260000 ";
    QTest::newRow("letter case ignored, table upper") << QStringList{"ABCD5.31=00260000"} << "abcd5.31"
                                                      << "00260000";
    QTest::newRow("letter case ignored, key upper") << QStringList{"abcd5.31=00260000"} << "ABCD5.31"
                                                    << "00260000";
    QTest::newRow("leading blank belongs to the key") << QStringList{" 32105.31=00260000"} << "32105.31"
                                                      << "";
    QTest::newRow("leading blank matched as written") << QStringList{" 32105.31=00260000"} << " 32105.31"
                                                      << "00260000";
    QTest::newRow("blank before = belongs to the key") << QStringList{"32105.31 =00260000"} << "32105.31"
                                                       << "";
    QTest::newRow("line without = skipped")
        << QStringList{"32105.31", "32105.31 00270000", "32105.31=00260000"} << "32105.31"
        << "00260000";
    QTest::newRow("value holds a further =") << QStringList{"32105.31=0026=0000"} << "32105.31"
                                             << "0026=0000";
    QTest::newRow("key is a prefix of the table key")
        << QStringList{"32105.311=00260000", "32105.31=00270000"} << "32105.31"
        << "00270000";
    QTest::newRow("table key is a prefix of the key") << QStringList{"32105.3=00260000"} << "32105.31"
                                                      << "";
    QTest::newRow("empty value is a match") << QStringList{"32105.31=", "32105.31=00260000"} << "32105.31"
                                            << "";
}

void TestAddressTable::lookup()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // As text with plain line breaks, and as a text document keeps its lines.
    QCOMPARE(LookupAddress(lines.join(u'\n'), key), value);
    QCOMPARE(LookupAddress(lines.join(QChar::ParagraphSeparator), key), value);
    QCOMPARE(LookupAddress(lines.join(QChar::LineSeparator), key), value);
}

void TestAddressTable::keyOfLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::newRow("entry") << "32105.31=00260000"
                           << "32105.31";
    QTest::newRow("first = ends the key") << "a=b=c"
                                          << "a";
    QTest::newRow("blanks kept") << " 3210 =x"
                                 << " 3210 ";
    QTest::newRow("= first") << "=00260000"
                             << "";
    QTest::newRow("no =") << "32105.31 00260000"
                          << "";
    QTest::newRow("empty line") << ""
                                << "";
    QTest::newRow("single blank") << " "
                                  << "";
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
    QTest::newRow("empty memo") << "" << QStringList{};
    QTest::newRow("one line") << "a=1" << QStringList{"a=1"};
    QTest::newRow("empty last line not counted") << "a=1\nb=2\n" << QStringList{"a=1", "b=2"};
    QTest::newRow("only one empty last line dropped") << "a=1\n\n" << QStringList{"a=1", ""};
    QTest::newRow("single break") << "\n" << QStringList{""};
    QTest::newRow("blank last line kept") << "a=1\n " << QStringList{"a=1", " "};
}

void TestAddressTable::tableLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TableLines(text), lines);
}

QTEST_GUILESS_MAIN(TestAddressTable)
#include "tst_address_table.moc"
