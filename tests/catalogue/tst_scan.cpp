/*
 * Checks where the firmware buttons come from: image files in the flashe folder, or address table
 * lines when the marker file is absent. A test that touches the disk makes a TestEnvironment
 * first, puts entries into its program folder and compares the returned CatalogueButton list with
 * a literal one, order included. One test carries scanned captions on into a selection and back to
 * an image name, another follows RunState into the files-missing mode.
 */
#include "address_table/default_table.h"
#include "catalogue/files_missing.h"
#include "catalogue/scan.h"
#include "catalogue/selection.h"
#include "file_ops/file_ops.h"
#include "test_environment.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace catalogue;

namespace {

// A button's headerIndex is a position in this list, so the numbers in the expected lists depend
// on its order: 0 is 3210, 8 is 8210, 10 is 8890. Inserting or moving a header shifts them.
const QStringList kHeaders = {"3210", "3310", "3330", "5110", "5130", "6150",
                              "6210", "7110", "8210", "8850", "8890"};

// Keeps the order of `buttons`, so a comparison with the result also checks the order under one
// header. A header without buttons gives an empty list.
QStringList captionsUnder(const QList<CatalogueButton>& buttons, int headerIndex)
{
    QStringList captions;
    for (const CatalogueButton& button : buttons) {
        if (button.headerIndex == headerIndex)
            captions << button.caption;
    }
    return captions;
}

} // namespace

class TestScan : public QObject {
    Q_OBJECT

private slots:
    void imagesStandInListingOrder();
    void whatTheScanLists_data();
    void whatTheScanLists();
    void hiddenEntriesAreAdmitted();
    void missingFlasheFolderListsNothing();
    void scanBegunEarlyServesItsOwnFolderOnly();
    void scannedCaptionsSelectTheirImage();
    void defaultTableButtons();
    void userTableButtons();
    void markerDecidesFilesMissingMode_data();
    void markerDecidesFilesMissingMode();
};

void TestScan::imagesStandInListingOrder()
{
    TestEnvironment env;
    const QStringList images = {"3210-600.fls", "3210-a_1.fls", "3210-531.fls", "8210-511.fls",
                                "3210-Ab1.fls", "3210-536.fls", "3210-aA1.fls"};
    for (const QString& image : images)
        TestEnvironment::writeFile(env.programFolder() + "/flashe/" + image, "image");

    // The listing's order, upper-cased names compared unit by unit; a sort of the captions,
    // with or without letter case, would put the last three otherwise.
    const QList<CatalogueButton> buttons = ScanFirmware(env.programFolder(), kHeaders);
    // Upper-cased, the last three compare as AA1, AB1 and A_1, and the underscore (0x5F) comes
    // after B (0x42). The files were created in another order than this.
    QCOMPARE(captionsUnder(buttons, 0),
             (QStringList{"3210-531", "3210-536", "3210-600", "3210-aA1", "3210-Ab1", "3210-a_1"}));
    QCOMPARE(captionsUnder(buttons, 8), QStringList{"8210-511"});
    // Six and one make seven: a button under a header not looked at above would show here.
    QCOMPARE(buttons.size(), 7);
}

void TestScan::whatTheScanLists_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<QList<CatalogueButton>>("buttons");

    using Buttons = QList<CatalogueButton>;
    QTest::newRow("model without header") << u"9999-100.fls"_s << false << Buttons{};
    // The caption is the first eight characters of the file name, so the "a" is lost along with
    // the extension.
    QTest::newRow("longer name cut to eight") << u"3210-531a.fls"_s << false << Buttons{{0, "3210-531"}};
    QTest::newRow("folder listed like a file") << u"3310-100.fls"_s << true << Buttons{{1, "3310-100"}};
    QTest::newRow("extension in any letter case") << u"8890-100.FLS"_s << false << Buttons{{10, "8890-100"}};
    // "3210.fls" is eight characters long as it stands, so the cut leaves the extension in the
    // caption.
    QTest::newRow("short name") << u"3210.fls"_s << false << Buttons{{0, "3210.fls"}};
    QTest::newRow("not an image") << u"3210-531.txt"_s << false << Buttons{};
    // The fourth character is the letter O, not a zero, so "321O" equals no header.
    QTest::newRow("model must equal a header exactly") << u"321O-531.fls"_s << false << Buttons{};
    // The host allows a backslash inside a name. The entry exists, and its first four characters
    // are a header, yet it must give no button.
    QTest::newRow("backslash in a host name") << u"3210-5\\1.fls"_s << false << Buttons{};
}

void TestScan::whatTheScanLists()
{
    QFETCH(QString, entry);
    QFETCH(bool, isFolder);
    QFETCH(QList<CatalogueButton>, buttons);

    TestEnvironment env;
    const QString hostEntry = env.programFolder() + "/flashe/" + entry;
    if (isFolder)
        QVERIFY(QDir().mkpath(hostEntry));
    else
        TestEnvironment::writeFile(hostEntry, "image");
    // Several rows expect an empty list; without this check they would also pass if the entry had
    // never been made.
    QVERIFY(QFileInfo::exists(hostEntry));

    QCOMPARE(ScanFirmware(env.programFolder(), kHeaders), buttons);
}

void TestScan::hiddenEntriesAreAdmitted()
{
    // Here a hidden entry is one whose name begins with a dot, which no model caption does;
    // a header spelled that way shows that the scan still reads such entries.
    TestEnvironment env;
    TestEnvironment::writeFile(env.programFolder() + "/flashe/.321-531.fls", "image");
    QCOMPARE(ScanFirmware(env.programFolder(), kHeaders), QList<CatalogueButton>{});
    // The first four characters, ".321", equal the second header, hence index 1.
    QCOMPARE(ScanFirmware(env.programFolder(), {"3210", ".321"}), (QList<CatalogueButton>{{1, ".321-531"}}));
}

void TestScan::missingFlasheFolderListsNothing()
{
    TestEnvironment env;
    QCOMPARE(ScanFirmware(env.programFolder(), kHeaders), QList<CatalogueButton>{});
}

// The entry begins the scan of the current folder; the window takes it only for that folder.
void TestScan::scanBegunEarlyServesItsOwnFolderOnly()
{
    TestEnvironment env;
    const QString other = env.root() + "/other";
    TestEnvironment::writeFile(env.programFolder() + "/flashe/3210-531.fls", "image");
    TestEnvironment::writeFile(other + "/flashe/8890-510.fls", "image");
    const auto captions = [](catalogue::FirmwareScan& scan) {
        QStringList found;
        for (const FirmwareScan::HeaderButtons& header : scan.takeButtons(kHeaders))
            found << header.captions;
        return found;
    };

    // BeginFirmwareScan takes no folder, so the current folder must be set before it is called.
    QDir::setCurrent(env.programFolder());
    BeginFirmwareScan();
    // The folder is asked for in the form CurrentFolder gives it, because startDir() is compared
    // with it as text.
    const QString programFolder = fileops::CurrentFolder();
    const std::unique_ptr<FirmwareScan> taken = TakeFirmwareScan(programFolder);
    QCOMPARE(taken->startDir(), programFolder);
    QCOMPARE(captions(*taken), QStringList{"3210-531"});

    // This scan is begun for the program folder again, but the other folder is asked for. The
    // result must hold 8890-510 and nothing of 3210-531.
    BeginFirmwareScan();
    const std::unique_ptr<FirmwareScan> elsewhere = TakeFirmwareScan(other);
    QCOMPARE(elsewhere->startDir(), other);
    QCOMPARE(captions(*elsewhere), QStringList{"8890-510"});
}

void TestScan::scannedCaptionsSelectTheirImage()
{
    TestEnvironment env;
    const QStringList images = {"3210-531.fls", "3310-424.fls", "7110-494.fls", "8850-526.fls"};
    for (const QString& image : images)
        TestEnvironment::writeFile(env.programFolder() + "/flashe/" + image, "image");

    const QList<CatalogueButton> buttons = ScanFirmware(env.programFolder(), kHeaders);
    QCOMPARE(buttons.size(), images.size());
    for (const CatalogueButton& button : buttons) {
        // The way back, for "3210-531": model 3210 and version 5.31, then image name 3210-531.fls,
        // which must be present on disk. A button whose caption did not survive this would name no
        // image.
        const Selection selection = SelectionFromCaption(button.caption);
        QCOMPARE(selection.model, kHeaders[button.headerIndex]);
        const QString image = FirmwareImageName(selection.model, selection.version);
        QCOMPARE(image, button.caption + ".fls");
        QVERIFY(fileops::FilePresent(env.programFolder() + "\\flashe\\" + image));
    }
}

void TestScan::defaultTableButtons()
{
    const QList<CatalogueButton> buttons = TableButtons(addresstable::DefaultTableLines(), kHeaders);
    QCOMPARE(captionsUnder(buttons, 0), (QStringList{"3210-5.31", "3210-5.36", "3210-6.00"}));
    QCOMPARE(captionsUnder(buttons, 6), (QStringList{"6210-3.01", "6210-3.04", "6210-4.08"}));
    // The default table has no entry for 8890, so the last header stays empty and the last button
    // below stands under index 9.
    QCOMPARE(captionsUnder(buttons, 10), QStringList{});
    // One button per entry: the blank lines and the closing " " add none.
    QCOMPARE(buttons.size(), 37);
    QCOMPARE(buttons.last(), (CatalogueButton{9, "8850-5.26"}));
}

void TestScan::userTableButtons()
{
    // Two of the eight lines give a button. 9999 and 8110 are no headers; the leading space makes
    // the model " 321"; "33104.02" has a known model but no "=" and address; the last two rejected
    // lines have no full model before the "=".
    const QStringList table = {"99995.00=00260000", "32105.31=00260000", " 32105.36=00260000",
                               "33104.02",          "=00260000",         "321=00260000",
                               "81105.11=00280000", "88905.10=00280000"};
    QCOMPARE(TableButtons(table, kHeaders), (QList<CatalogueButton>{{0, "3210-5.31"}, {10, "8890-5.10"}}));
}

void TestScan::markerDecidesFilesMissingMode_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("present");
    QTest::newRow("marker file") << u"cfg/info.txt"_s << false << true;
    QTest::newRow("any letter case") << u"CFG/Info.TXT"_s << false << true;
    QTest::newRow("empty cfg folder") << u"cfg"_s << true << false;
    QTest::newRow("folder of that name") << u"cfg/info.txt"_s << true << false;
    QTest::newRow("other file only") << u"cfg/efladr.txt"_s << false << false;
}

void TestScan::markerDecidesFilesMissingMode()
{
    QFETCH(QString, entry);
    QFETCH(bool, isFolder);
    QFETCH(bool, present);
    TestEnvironment env;
    const QString hostEntry = env.programFolder() + u'/' + entry;
    if (isFolder)
        QVERIFY(QDir().mkpath(hostEntry));
    else
        TestEnvironment::writeFile(hostEntry, "");
    // The marker is written empty, so its presence as a file decides, not its content.
    QCOMPARE(MarkerPresent(env.programFolder()), present);

    RunState state;
    // The start folder must be set first: of the arguments to EnterFilesMissingMode, the state
    // alone can tell it where to look for the marker.
    state.setStartDir(env.programFolder());
    const auto entered = EnterFilesMissingMode(state, addresstable::DefaultTableLines(), kHeaders);
    QCOMPARE(entered.has_value(), !present);
    QCOMPARE(state.FilesMissing(), !present);
    // A row with the marker present has no result to look into; dereferencing the empty optional
    // would be undefined.
    if (entered) {
        QCOMPARE(entered->status, StatusUpdate::Settled(kMissingFilesStatus));
        QCOMPARE(entered->buttons, TableButtons(addresstable::DefaultTableLines(), kHeaders));
    }
    // The mode is entered once a run, or never.
    QVERIFY(!EnterFilesMissingMode(state, addresstable::DefaultTableLines(), kHeaders));
}

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
