// The listing's sort key and mask, each against a plain reference of the rules it stands for.
#include "drive_paths.h"
#include "ntfs_name_order.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace fileops;

namespace {

// NTFS's order as it is stated: every unit upper-cased on its own, compared unit by unit; a
// name before its longer forms; then the plain units.
bool referenceNtfsLess(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t upperA = a[i].toUpper().unicode();
        const char16_t upperB = b[i].toUpper().unicode();
        if (upperA != upperB)
            return upperA < upperB;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// Windows' wildcards as they are stated: '*' any run, '?' one unit, every other unit equal once
// both are case-folded.
bool referenceMatch(QStringView pattern, QStringView name)
{
    if (pattern.isEmpty())
        return name.isEmpty();
    if (pattern[0] == u'*')
        return referenceMatch(pattern.mid(1), name)
            || (!name.isEmpty() && referenceMatch(pattern, name.mid(1)));
    if (name.isEmpty())
        return false;
    const bool same = pattern[0] == u'?' || pattern[0].toCaseFolded() == name[0].toCaseFolded();
    return same && referenceMatch(pattern.mid(1), name.mid(1));
}

// Units of both letter cases within ASCII and beyond it: letters whose upper case lies beyond
// Latin-1 (ÿ, ı, ſ), Greek final sigma, Cyrillic, the Kelvin sign, letters with no simple
// upper case (ß), both halves of surrogate pairs (𐐨, whose capital is another pair) and lone
// halves; the separators of image names.
const QString kUnits = QStringLiteral("aAbBzZ09-._~ \u00e9\u00c9\u00df\u00ff\u0178\u0131I\u017fS\u03c3\u03c2"
                                      "\u03a3\u0434\u0414\u212ak\U00010428\U00010400\U0001F600")
    + QChar(0xdc00) + QChar(0xd800);

QString randomName(QRandomGenerator& random, int maxLength)
{
    QString name;
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i)
        name += kUnits[random.bounded(int(kUnits.size()))];
    return name;
}

// Random names of up to 16 units (the key packs 12), and every prefix of some of them, so that
// names meet their longer forms and names equal but for letter case meet.
QStringList mixedNames()
{
    QRandomGenerator random(25);
    QStringList names;
    for (int i = 0; i < 3000; ++i)
        names << randomName(random, 16);
    for (int i = 0; i < 200; ++i) {
        const QString name = names[i];
        for (qsizetype length = 0; length < name.size(); ++length)
            names << name.left(length);
        names << name.toUpper() << name.toLower();
    }
    return names;
}

} // namespace

class TestNameOrder : public QObject {
    Q_OBJECT

private slots:
    void sortKeyOrdersAsNtfs();
    void sortedListsAgree();
    void maskMatchesAsWildcards_data();
    void maskMatchesAsWildcards();
};

void TestNameOrder::sortKeyOrdersAsNtfs()
{
    const QStringList names = mixedNames();
    QRandomGenerator random(2025);
    for (int i = 0; i < 200000; ++i) {
        const QString& a = names[random.bounded(int(names.size()))];
        const QString& b = names[random.bounded(int(names.size()))];
        if ((NtfsSortKey(a) < NtfsSortKey(b)) != referenceNtfsLess(a, b))
            QFAIL(qPrintable(QStringLiteral("\"%1\" < \"%2\" is %3 by the reference")
                                 .arg(a, b, referenceNtfsLess(a, b) ? "true" : "false")));
    }
}

void TestNameOrder::sortedListsAgree()
{
    const QStringList names = mixedNames();
    std::vector<QString> sorted(names.begin(), names.end());
    SortInNtfsOrder(sorted, [](const QString& name) -> const QString& { return name; });
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(), referenceNtfsLess);
    QCOMPARE(QStringList(sorted.begin(), sorted.end()), expected);
}

void TestNameOrder::maskMatchesAsWildcards_data()
{
    QTest::addColumn<QString>("pattern");
    for (const char* pattern :
         {"*", "*.fls", "*.FLS", "*\u00c9", "*\u017f", "3210*", "a*", "A", "3210-531.fls", "", "?", "*?",
          "a*b", "*a*", "??*.fls", "**", "*\u03a3", "K*", "\u212a"})
        QTest::newRow(pattern) << QString::fromUtf8(pattern);
}

void TestNameOrder::maskMatchesAsWildcards()
{
    QFETCH(QString, pattern);
    const WildcardMask mask(pattern);
    QStringList names = mixedNames();
    names << "3210-531.fls"
          << "3210-531.FLS"
          << "x.Fls"
          << ".fls"
          << "fls";
    for (const QString& name : names) {
        if (mask.matches(name) != referenceMatch(pattern, name))
            QFAIL(qPrintable(QStringLiteral("\"%1\" against \"%2\"").arg(name, pattern)));
        QCOMPARE(WildcardMatch(pattern, name), mask.matches(name));
    }
}

QTEST_GUILESS_MAIN(TestNameOrder)
#include "tst_name_order.moc"
