/*
 * Checks that a button's caption splits into model and version, and that these two join again into
 * the table key and the image file name. Each data row holds one caption with its four expected
 * results, and a single test function runs them all.
 */
#include "catalogue/selection.h"

#include <QTest>

using namespace catalogue;

class TestSelection : public QObject {
    Q_OBJECT

private slots:
    void captionToSelection_data();
    void captionToSelection();
};

void TestSelection::captionToSelection_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("imageName");

    // Takes typed parameters, so a row with a column left out fails to compile instead of failing
    // when it runs.
    const auto row = [](const char* name, const QString& caption, const QString& model,
                        const QString& version, const QString& key, const QString& imageName) {
        QTest::newRow(name) << caption << model << version << key << imageName;
    };
    // The first four characters are the model, and a point goes in after the first digit of the
    // version: "531" becomes "5.31". The key is model and version joined; the image name drops the
    // point again.
    row("3210-531", "3210-531", "3210", "5.31", "32105.31", "3210-531.fls");
    row("8210-511", "8210-511", "8210", "5.11", "82105.11", "8210-511.fls");
    row("7110-494", "7110-494", "7110", "4.94", "71104.94", "7110-494.fls");
    // Files-missing buttons carry the table's own version text.
    row("files-missing 3210-5.31", "3210-5.31", "3210", "5.31", "32105.31", "3210-531.fls");
    // The caption already has its point, so no second one is added.
    row("files-missing 3310-4.02", "3310-4.02", "3310", "4.02", "33104.02", "3310-402.fls");
    // A scanned image with a point in its version is read as any other, and found again.
    row("scanned 3210-5.1", "3210-5.1", "3210", "5..1", "32105..1", "3210-5.1.fls");
    // Nothing builds these; they must not crash.
    row("short caption", "3210-5", "3210", "5.", "32105.", "3210-5.fls");
    // With no digit before it, the point is the version's first character and stays in the image
    // name, hence the two points in "321-..fls".
    row("model only", "321", "321", ".", "321.", "321-..fls");
    row("empty caption", "", "", ".", ".", "-..fls");
}

void TestSelection::captionToSelection()
{
    QFETCH(QString, caption);
    QFETCH(QString, model);
    QFETCH(QString, version);
    QFETCH(QString, key);
    QFETCH(QString, imageName);

    const Selection selection = SelectionFromCaption(caption);
    QCOMPARE(selection.model, model);
    QCOMPARE(selection.version, version);
    QCOMPARE(SelectionKey(selection.model, selection.version), key);
    QCOMPARE(FirmwareImageName(selection.model, selection.version), imageName);
}

QTEST_GUILESS_MAIN(TestSelection)
#include "tst_selection.moc"
