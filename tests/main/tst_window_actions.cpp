#include "address_table/default_table.h"
#include "address_table/table_file.h"
#include "bad_table_file.h"
#include "file_ops/drive_paths.h"
#include "file_ops/host_roots.h"
#include "flashing/flashing.h"
#include "held_tool.h"
#include "launch/port_mappings.h"
#include "status_printing.h"
#include "window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QStringList captionsUnder(TmxOutlookBarHeader* header)
{
    QStringList captions;
    for (int i = 0; i < header->buttonCount(); ++i)
        captions << header->button(i)->text();
    return captions;
}

// Replaces one line of the memo as a user would, without saving.
void editMemoLine(QPlainTextEdit* memo, int line, const QString& text)
{
    QTextCursor cursor(memo->document()->findBlockByNumber(line));
    cursor.select(QTextCursor::BlockUnderCursor);
    // Selecting a block can take in the separator before it, and replacing that would join two
    // lines. The selection is therefore built anew from the start to the end of the line, so the
    // number of lines stays the same.
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

const QString kReady = QStringLiteral("Quorlin: READY TO FLASH");

// A shell script at the host path, with its run bit.
void writeScript(const QString& hostPath, const QByteArray& script)
{
    TestEnvironment::writeFile(hostPath, "#!/bin/sh\n" + script);
    QFile::setPermissions(hostPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The tooltip a control gives when asked for it.
QString tooltipOf(QWidget* control)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(control, &help);
    return control->toolTip();
}

// A tooltip's text as it shows: read as rich text where Qt takes it for that.
QString shownText(const QString& tooltip)
{
    if (!Qt::mightBeRichText(tooltip))
        return tooltip;
    QTextDocument document;
    document.setHtml(tooltip);
    return document.toPlainText();
}

// A file's bytes by the name the kernel has for it, whatever bytes that name holds.
QByteArray readNative(const QByteArray& path)
{
    // A file that cannot be opened reads as "(missing)", so a failed comparison tells it apart
    // from an empty file.
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in)
        return "(missing)";
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

class TestWindowActions : public QObject {
    Q_OBJECT

private slots:
    void pointInAScannedVersion();
    void oddHostPaths_data();
    void oddHostPaths();
    void catalogueAndSelection();
    void versionChosenWithTheKeys();
    void flashThroughTheWindow();
    void tooltipShowsMarkupAsText_data();
    void tooltipShowsMarkupAsText();
    void choiceHeldWhileTheLayoutCopies();
    void workspaceButtonsThroughTheWindow();
    void failureThenSuccessThroughTheWindow();
    void longFailureFitsTheStatusLine();
    void refusalReasonOnTheStatusLine();
    void terminalThatCannotOpenIsToldAtOnce();
    void terminalInTheProgramFolderNeverRuns();
    void portCauseOnTheStatusLine();
    void portDosBoxCouldNotOpenOnTheStatusLine();
    void filesMissingMode();
    void activationRunsOnce();
    void activationStepsRunWithoutTheFocus();
    void tableSavedAndLoadedAgain();
    void tableFileErrors_data();
    void tableFileErrors();
    void demoHeadersListVersionsInNameOrder();
    void windowOpenedWhileAToolRuns();
    void programFolderThatMovedIsLeftAlone_data();
    void programFolderThatMovedIsLeftAlone();
};

void TestWindowActions::catalogueAndSelection()
{
    WindowFixture fixture;
    // No image of model 9999 may turn up under the two headers compared below.
    for (const char* name : {"3210-600.fls", "3210-536.fls", "9999-100.fls", "8210-511.fls"})
        TestEnvironment::writeFile(fixture.program("flashe/") + name, "image");
    TForm1& form = fixture.open();

    // With the fixture's own 3210-531.fls, in name order whatever the order of making.
    QCOMPARE(captionsUnder(form.Header1), (QStringList{"3210-531", "3210-536", "3210-600"}));
    QCOMPARE(captionsUnder(form.Header8), QStringList{"8210-511"});
    QCOMPARE(form.Header1->button(0)->size(), QSize(80, 18));
    QVERIFY(form.Header1->button(0)->font().bold());

    choose(form.Header1, "3210-536");
    // The name is split at the dash, and a point goes in after the first digit of the version:
    // "3210-536" gives 3210 and 5.36.
    QCOMPARE(form.Label2->text(), QStringLiteral("3210"));
    QCOMPARE(form.Label4->text(), QStringLiteral("5.36"));
    QVERIFY(form.Office97Button1->isEnabled());
    QCOMPARE(form.info->text(), kReady);

    // Overwrites the line so that the next check proves something: choosing the version already
    // chosen must write the ready text again.
    form.info->setText("something else");
    choose(form.Header1, "3210-536");
    QCOMPARE(form.info->text(), kReady);
}

void TestWindowActions::versionChosenWithTheKeys()
{
    WindowFixture fixture;
    // Eleven versions, 501 to 511, are more than the open header shows at once, which the
    // scrolling check further down relies on.
    for (int version = 501; version <= 511; ++version)
        TestEnvironment::writeFile(fixture.program("flashe/3310-%1.fls").arg(version), "image");
    TForm1& form = fixture.open();
    // Looks up the focused widget at every press, so the keys go where the focus has really moved
    // and not to a widget named in the test.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    form.Office97Button7->setFocus(Qt::TabFocusReason);

    // SAVE!, then the web link, the bar, and the open header 3210.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Header1);
    // Header 3210 is open already, so a single Down highlights its first version and Return
    // chooses it.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(form.Label2->text(), QStringLiteral("3210"));
    QCOMPARE(form.Label4->text(), QStringLiteral("5.31"));
    QVERIFY(form.Office97Button1->isEnabled());
    QCOMPARE(form.info->text(), kReady);

    // The closed 3310 opens at the first Down; its tenth version lies below the body.
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Header2);
    // Eleven presses: the one at step 0 opens the header, and steps 1 to 10 move the highlight
    // from 3310-501 to 3310-510.
    for (int step = 0; step <= 10; ++step)
        press(Qt::Key_Down);
    QCOMPARE(form.bar->ActiveHeader(), form.Header2);
    // In name order: 3310-501 ... 3310-511, the tenth is 3310-510.
    QCOMPARE(form.Header2->highlightedButton()->text(), QStringLiteral("3310-510"));
    QVERIFY(form.Header2->highlightedButton()->isVisible());
    // The highlighted version can be visible this far down only because the body scrolled with it.
    QVERIFY(form.Header2->ScrollPosition() > 0);
    // The line already reads ready from the 3210 choice, so it is changed to show that Space sets
    // it.
    form.info->setText("something else");
    press(Qt::Key_Space);
    QCOMPARE(form.Label2->text(), QStringLiteral("3310"));
    QCOMPARE(form.Label4->text(), QStringLiteral("5.10"));
    QCOMPARE(form.info->text(), kReady);
    // Choosing by key leaves the focus on the header, so the user can step on from there.
    QCOMPARE(QApplication::focusWidget(), form.Header2);
}

void TestWindowActions::flashThroughTheWindow()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");
    QTest::mouseClick(form.HyperRadioButton6, Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseClick(form.HyperRadioButton4, Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(form.HyperRadioButton6->isChecked() && form.HyperRadioButton4->isChecked());

    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QCOMPARE(fixture.tree("nk_files"), (QStringList{"3210-531.fls", "boot.bin", "f_loader.bin"}));
    QCOMPARE(fixture.tree("flasher"), (QStringList{"alias.id", "flash.exe", "flasher.cfg", "flasher.com"}));
    QCOMPARE(fixture.workspaceFile("nk_files/f_loader.bin"), fixture.programFile("cfg/l7.bin"));
    QCOMPARE(fixture.workspaceFile("nk_files/boot.bin"), fixture.programFile("cfg/b2.bin"));
    QCOMPARE(fixture.workspaceFile("flasher/flasher.cfg"), fixture.programFile("cfg/3210.cfg"));
    QCOMPARE(fixture.waitForStarts(1), QList<StandInStart>{fixture.flashStart({"00260000"})});
    QCOMPARE(form.state().PreparedKey(), QStringLiteral("32105.31"));
    fixture.waitUntilToolsRead();
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: FLASH.EXE ENDED, EXIT STATUS 0"));

    // An unsaved edit of the table is what the next press passes; the workspace stays.
    editMemoLine(form.Memo1, 0, "32105.31=00AB 0000");
    const QString tooltip = [&] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), form.Office97Button1->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(form.Office97Button1, &help);
        return form.Office97Button1->toolTip();
    }();
    QVERIFY2(tooltip.contains("c:\\flasher\\flash.exe \"00AB 0000\""), qPrintable(tooltip));
    QVERIFY2(tooltip.contains("runs here as: " + fixture.driveC("flasher/flash.exe") + " '00AB 0000'"),
             qPrintable(tooltip));
    // RUN! tells its command the same way.
    QHelpEvent runHelp(QEvent::ToolTip, QPoint(5, 5), form.Office97Button4->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.Office97Button4, &runHelp);
    QVERIFY2(form.Office97Button4->toolTip().startsWith("c:\\flasher\\flasher.com\nruns here as: "
                                                        + fixture.driveC("flasher/flasher.com")),
             qPrintable(form.Office97Button4->toolTip()));
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QCOMPARE(fixture.waitForStarts(2).value(1), fixture.flashStart({"00AB 0000"}));
    QVERIFY(fixture.env.trashedFrom(fixture.driveC("nk_files")).isEmpty());
}

// An address that looks like markup shows in FLASH!'s tooltip as it stands, so that the tooltip
// still gives the exact command.
void TestWindowActions::tooltipShowsMarkupAsText_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("strike-through") << u"<s></s>"_s;
    QTest::newRow("a span") << u"<span>0026</span>"_s;
    QTest::newRow("bold, never closed") << u"<b>00260000"_s;
    QTest::newRow("a line break") << u"0026<br>0000"_s;
    QTest::newRow("entities") << u"&lt;0026&gt;&amp;"_s;
    QTest::newRow("no markup") << u"00260000"_s;
}

void TestWindowActions::tooltipShowsMarkupAsText()
{
    QFETCH(QString, address);
    WindowFixture fixture;
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");
    editMemoLine(form.Memo1, 0, "32105.31=" + address);

    const QString shown = shownText(tooltipOf(form.Office97Button1));
    QCOMPARE(shown.section(u'\n', 0, 0), "c:\\flasher\\flash.exe " + address);
    const QString hostCommand = shown.section(u'\n', 1, 1);
    QVERIFY2(hostCommand.startsWith("runs here as: " + fixture.driveC("flasher/flash.exe"))
                 && hostCommand.contains(address),
             qPrintable(shown));
}

// The window stays alive while a large image copies, and what it shows of the choice stays
// what is laid out: the choice takes no input, and FLASH! is refused.
void TestWindowActions::choiceHeldWhileTheLayoutCopies()
{
    WindowFixture fixture;
    TestEnvironment::writeFile(fixture.program("flashe/3210-531.fls"), QByteArray(64 << 20, 'i'));
    TestEnvironment::writeFile(fixture.program("flashe/3210-600.fls"), "image");
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");
    const QString table = form.tableText();
    bool sawCopy = false;
    QString refusal;
    QTimer duringCopy;
    QObject::connect(&duringCopy, &QTimer::timeout, [&] {
        if (!form.state().busy() || sawCopy)
            return;
        sawCopy = true;
        QTest::mouseClick(form.HyperRadioButton2, Qt::LeftButton, {}, QPoint(5, 8));
        choose(form.Header1, "3210-600");
        form.Memo1->setFocus();
        QTest::keyClicks(form.Memo1, "9");
        QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
        refusal = form.info->text();
    });
    duringCopy.start(0);

    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    duringCopy.stop();
    QVERIFY(sawCopy);
    QCOMPARE(refusal, QStringLiteral("Quorlin: NOT DONE! A COPY IS STILL RUNNING!"));
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QVERIFY(form.HyperRadioButton1->isChecked());
    QCOMPARE(form.Label4->text(), QStringLiteral("5.31"));
    QCOMPARE(form.tableText(), table);
    QCOMPARE(fixture.workspaceFile("nk_files/f_loader.bin"), fixture.programFile("cfg/l1.bin"));
    QCOMPARE(fixture.waitForStarts(1), QList<StandInStart>{fixture.flashStart({"00260000"})});

    // Once the flash is done, the choice takes input again.
    QTest::mouseClick(form.HyperRadioButton2, Qt::LeftButton, {}, QPoint(5, 8));
    QVERIFY(form.HyperRadioButton2->isChecked());
}

void TestWindowActions::workspaceButtonsThroughTheWindow()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    // This button changes its caption with what it can do next: CREATE! while there is no backup,
    // RESTORE! once there is one, and N/A after a try without workspace folders.
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));
    QTest::mouseClick(form.Office97Button2, Qt::LeftButton);
    QCOMPARE(form.info->text(),
             QStringLiteral("Quorlin: NOT DONE! CAN'T FIND \"C:\\NK_FILES\" AND \"C:\\FLASHER\"!"));
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("N/A"));

    QTest::mouseClick(form.Office97Button3, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: DONE! DEFAULT FOLDERS CREATED!"));
    // Creating the default folders brings no flash.exe. That file is there only after a layout
    // made by FLASH!.
    QCOMPARE(fixture.tree("flasher"), (QStringList{"alias.id", "flasher.cfg", "flasher.com"}));

    QTest::mouseClick(form.Office97Button2, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: DONE! BACKUP CREATED"));
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("RESTORE!"));
    QCOMPARE(fixture.tree("e_fl"), fixture.tree("flasher"));

    QTest::mouseClick(form.Office97Button4, Qt::LeftButton);
    QCOMPARE(fixture.waitForStarts(1).value(0).name, QStringLiteral("flasher.com"));
    QCOMPARE(fixture.waitForStarts(1).value(0).argc, 0);
    // The tool was started from the flasher folder, which the restore is about to replace, so its
    // end is awaited first.
    fixture.waitUntilToolsRead();

    QTest::mouseClick(form.Office97Button2, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: DONE! BACKUP RESTORED"));
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));
    // Restoring uses the backup up, and that is why the caption goes back to CREATE!.
    QVERIFY(!QFileInfo::exists(fixture.driveC("e_fl")));

    // A second backup is made so that there is something to delete.
    QTest::mouseClick(form.Office97Button2, Qt::LeftButton);
    QTest::mouseClick(form.Office97Button6, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: DONE! BACKUP DELETED"));
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));
    // Two backups were made, one restored and one deleted, and the e_nk folder of each ends up in
    // the trash.
    QCOMPARE(fixture.env.trashedFrom(fixture.driveC("e_nk")).size(), 2);
}

// Each failure lasts until the next outcome, and a flash after a failed layout lays the
// workspace out again for what the window shows.
void TestWindowActions::failureThenSuccessThroughTheWindow()
{
    WindowFixture fixture;
    TForm1& form = fixture.open();
    const QString startUp = form.info->text();

    QTest::mouseClick(form.Office97Button4, Qt::LeftButton);
    QCOMPARE(form.info->text(),
             QStringLiteral("Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASHER.COM\": IT IS MISSING!"));
    QDir().mkpath(fixture.driveC("flasher"));
    QVERIFY(QFile::copy(fixture.program("flasher/flasher.com"), fixture.driveC("flasher/flasher.com")));
    QTest::mouseClick(form.Office97Button4, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow(QStringLiteral("flasher.com")).text());
    QCOMPARE(fixture.waitForStarts(1).value(0).name, QStringLiteral("flasher.com"));
    fixture.waitUntilToolsRead();

    choose(form.Header1, "3210-531");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    fixture.waitUntilToolsRead();

    // The image of another model went missing after start-up: its layout stops half made.
    QVERIFY(QFile::remove(fixture.program("flashe/8890-510.fls")));
    choose(form.Header11, "8890-510");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: NOT DONE! CAN'T FIND \"\\FLASHE\\8890-510.FLS\"!"));
    QCOMPARE(fixture.workspaceFile("flasher/flasher.cfg"), fixture.programFile("cfg/8890.cfg"));
    QCOMPARE(fixture.launcher.started, 2);

    choose(form.Header1, "3210-531");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QCOMPARE(fixture.tree("nk_files"), (QStringList{"3210-531.fls", "boot.bin", "f_loader.bin"}));
    QCOMPARE(fixture.workspaceFile("flasher/flasher.cfg"), fixture.programFile("cfg/3210.cfg"));
    QCOMPARE(fixture.waitForStarts(3).value(2), fixture.flashStart({"00260000"}));
}

// A reason too long for the line is left out of it and shown whole in the line's tooltip.
void TestWindowActions::longFailureFitsTheStatusLine()
{
    WindowFixture fixture;
    TestEnvironment::writeFile(fixture.driveC("flasher/mine.txt"), "mine");
    TestEnvironment::writeFile(fixture.driveC("FLASHER/mine.txt"), "mine too");
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");

    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(form.info->toolTip(),
             QStringLiteral("Quorlin: NOT DONE! CAN'T DELETE \"C:\\FLASHER\": "
                            "ANOTHER IN OTHER LETTER CASE STAYS!"));
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: NOT DONE! CAN'T DELETE \"C:\\FLASHER\"!"));
    QVERIFY(form.info->fontMetrics().horizontalAdvance(form.info->text()) <= 445);

    QVERIFY(QDir(fixture.driveC("FLASHER")).removeRecursively());
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QVERIFY2(!form.info->toolTip().contains(u"NOT DONE"_s), qPrintable(form.info->toolTip()));
}

// A program that cannot start here says why on the line itself ("NEEDS DOSBOX"), its detail
// left to the tooltip, where the whole text does not fit.
void TestWindowActions::refusalReasonOnTheStatusLine()
{
    WindowFixture fixture;
    // A DOS .com has no header: DOSBox would run it, and there is none on this PATH.
    TestEnvironment::writeFile(fixture.driveC("flasher/flasher.com"), "\xb8\x05\x4c\xcd\x21");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(fixture.env.root() + "/no-programs"));
    TForm1& form = fixture.open();

    QTest::mouseClick(form.Office97Button4, Qt::LeftButton);
    qputenv("PATH", path);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: NOT DONE! FLASHER.COM NEEDS DOSBOX!"));
    QCOMPARE(
        form.info->toolTip(),
        QStringLiteral("Quorlin: NOT DONE! FLASHER.COM NEEDS DOSBOX: DOSBOX, WHICH RUNS DOS PROGRAMS, IS "
                       "NOT INSTALLED!"));
    QCOMPARE(fixture.launcher.started, 0);
}

// A terminal that fails before its console opens is said at once, its own last words in the
// line's tooltip as they stand: nothing runs, so nothing is refused as still running, and FLASH!
// with a terminal that opens starts the tool as ever.
void TestWindowActions::terminalThatCannotOpenIsToldAtOnce()
{
    WindowFixture fixture;
    const QString terminal = fixture.env.root() + "/bin/x-terminal-emulator";
    writeScript(terminal, "echo 'Error: <b>no display</b> here' >&2\nexit 1\n");
    const EnvironmentSetting path("PATH", QFile::encodeName(fixture.env.root() + "/bin") + ":/usr/bin:/bin");
    const EnvironmentSetting display("DISPLAY", ":99");
    // Never within the test: the failure is told without waiting for the console.
    const EnvironmentSetting timeout("QUORLIN_CONSOLE_TIMEOUT_MS", "600000");
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");

    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(form.info->text(), kReady);
    const QString failed = u"Quorlin: NOT DONE! CAN'T START \"C:\\FLASHER\\FLASH.EXE\": ITS TERMINAL "
                           u"x-terminal-emulator FAILED: EXIT STATUS 1: Error: <b>no display</b> here!"_s;
    QTRY_COMPARE_WITH_TIMEOUT(shownText(form.info->toolTip()), failed, 10000);
    QVERIFY(form.info->fontMetrics().horizontalAdvance(form.info->text()) <= 445);
    QVERIFY2(failed.startsWith(form.info->text().chopped(1)), qPrintable(form.info->text()));

    writeScript(terminal, "shift\nexec \"$@\"\n");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(form.info->text(), kReady);
    QCOMPARE(fixture.waitForStarts(1), QList<StandInStart>{fixture.flashStart({"00260000"})});
    fixture.waitUntilToolsRead();
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: FLASH.EXE ENDED, EXIT STATUS 0"));
}

// A terminal in the program folder, which PATH names by "." or an empty entry, is none of the
// user's: it never runs, and the tool runs without a window.
void TestWindowActions::terminalInTheProgramFolderNeverRuns()
{
    WindowFixture fixture;
    const QString ran = fixture.env.root() + "/it ran";
    for (const char* name : {"x-terminal-emulator", "xterm", "foot"})
        writeScript(fixture.program(QLatin1String(name)), ": > '" + QFile::encodeName(ran) + "'\n");
    const EnvironmentSetting path("PATH", ".::" + QFile::encodeName(fixture.env.root() + "/no-programs"));
    const EnvironmentSetting display("DISPLAY", ":99");
    const EnvironmentSetting wayland("WAYLAND_DISPLAY", "wayland-0");
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");

    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QCOMPARE(fixture.waitForStarts(1), QList<StandInStart>{fixture.flashStart({"00260000"})});
    fixture.waitUntilToolsRead();
    QVERIFY2(!QFileInfo::exists(ran), "a terminal of the program folder ran");
}

// A refused port keeps its COM port and its cause on the line, however long the device's path:
// the path is left to the tooltip.
void TestWindowActions::portCauseOnTheStatusLine()
{
    WindowFixture fixture;
    TestEnvironment::writeFile(fixture.driveC("flasher/flasher.com"), "\xb8\x05\x4c\xcd\x21");
    const QString device = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    QVERIFY(launch::StorePortMapping(fileops::NativePath(fileops::DriveCRoot()), {1, device}));
    TForm1& form = fixture.open();

    QTest::mouseClick(form.Office97Button4, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: NOT DONE! COM1: THE DEVICE IS MISSING!"));
    QCOMPARE(form.info->toolTip(), "Quorlin: NOT DONE! COM1: THE DEVICE IS MISSING: " + device + "!");
    QCOMPARE(fixture.launcher.started, 0);
}

// A port DOSBox says it could not open ends the run the same way: the COM port and the cause on
// the line, and in the tooltip the device's path as written, in its own letter case.
void TestWindowActions::portDosBoxCouldNotOpenOnTheStatusLine()
{
    WindowFixture fixture;
    TestEnvironment::writeFile(fixture.driveC("flasher/flasher.com"), "\xb8\x05\x4c\xcd\x21");
    // The phone's port, a pseudo-terminal of the test's by a name in mixed case, as udev names one.
    const int far = ::posix_openpt(O_RDWR | O_NOCTTY);
    const auto unplug = qScopeGuard([far] { ::close(far); });
    QVERIFY(far >= 0 && ::grantpt(far) == 0 && ::unlockpt(far) == 0);
    const QString device = fixture.env.root() + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    QVERIFY(QDir().mkpath(QFileInfo(device).path()));
    QVERIFY(QFile::link(QString::fromLocal8Bit(::ptsname(far)), device));
    QVERIFY(launch::StorePortMapping(fileops::NativePath(fileops::DriveCRoot()), {1, device}));
    // DOSBox stands in, saying what DOSBox 0.74 says of a port it cannot open, and running on.
    writeScript(fixture.env.root() + "/bin/dosbox",
                "echo 'Serial1: Serial Port \"" + QFile::encodeName(device.mid(5))
                    + "\" could not be opened.'\nexec sleep 60\n");
    const EnvironmentSetting path("PATH", QFile::encodeName(fixture.env.root() + "/bin") + ":/usr/bin:/bin");
    const EnvironmentSetting display("DISPLAY", ":99");
    const EnvironmentSetting runtime("XDG_RUNTIME_DIR", QFile::encodeName(fixture.env.root()));
    TForm1& form = fixture.open();

    QTest::mouseClick(form.Office97Button4, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(form.info->toolTip(),
                              "Quorlin: NOT DONE! COM1: DOSBOX COULD NOT OPEN THE DEVICE: " + device + "!",
                              10000);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: NOT DONE! COM1: DOSBOX COULD NOT OPEN THE DEVICE!"));
}

void TestWindowActions::filesMissingMode()
{
    WindowFixture fixture(/*withMarker=*/false);
    TForm1& form = fixture.open();
    QCOMPARE(form.info->text(), QStringLiteral("Vantrell by zorbik: MISSING FILES! DEMO MODE."));
    QVERIFY(form.state().FilesMissing());
    QCOMPARE(captionsUnder(form.Header1), (QStringList{"3210-531", "3210-5.31", "3210-5.36", "3210-6.00"}));
    QCOMPARE(captionsUnder(form.Header11), QStringList{"8890-510"});
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));

    choose(form.Header1, "3210-5.36");
    QCOMPARE(form.Label4->text(), QStringLiteral("5.36"));
    QVERIFY(form.Office97Button1->isEnabled());
    const QString status = form.info->text();
    for (TOffice97Button* action : {form.Office97Button1, form.Office97Button4, form.Office97Button3,
                                    form.Office97Button2, form.Office97Button6, form.Office97Button7})
        QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(form.info->text(), status);
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));
    QVERIFY(TestEnvironment::tree(fixture.env.driveC()).isEmpty());
    QVERIFY(!QFileInfo::exists(fixture.program("cfg/efladr.txt")));
    QVERIFY(form.state().PreparedKey().isEmpty());
    QTest::qWait(100);
    QCOMPARE(fixture.launcher.starts.size(), 0);
}

void TestWindowActions::activationRunsOnce()
{
    WindowFixture fixture(/*withMarker=*/false);
    TForm1& form = fixture.open();
    // Demo versions are added to the headers at start-up. If that ran again on the second
    // activation, this count would grow.
    const int buttons = form.Header1->buttonCount();
    QWidget other;
    other.show();
    other.activateWindow();
    // The form has to lose the activation for real, or activating it below would raise no new
    // event.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.Header1->buttonCount(), buttons);
}

void TestWindowActions::activationStepsRunWithoutTheFocus()
{
    WindowFixture fixture(/*withMarker=*/false);
    // The window is made but not shown yet, because the attribute set next has to be in place when
    // show() runs.
    TForm1& form = fixture.create();
    form.setAttribute(Qt::WA_ShowWithoutActivating);
    form.show();
    // The steps may run a little after show(), so the check is repeated until it holds or times
    // out.
    QTRY_VERIFY(form.state().FilesMissing());
    QCOMPARE(form.Office97Button2->text(), QStringLiteral("CREATE!"));
}

// A window opened while the tool of an earlier run of Quorlin still runs refuses to touch its
// workspace, and tells the tool's end when it comes.
void TestWindowActions::windowOpenedWhileAToolRuns()
{
    WindowFixture fixture;
    HeldTool held(fixture.env, "7");
    {
        ScriptedDesktop earlierRun;
        launch::ToolLauncher earlierLauncher;
        RunState earlierState;
        flashing::FlashChoice choice{"3210", "5.31", {true}, true};
        QCOMPARE(flashing::Flash(earlierState, earlierRun, earlierLauncher, choice,
                                 addresstable::DefaultTableText()),
                 StartedWithoutWindow());
        QCOMPARE(fixture.waitForStarts(1).size(), 1);
    }
    held.startsDone();

    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(form.info->text(), QStringLiteral("Quorlin: NOT DONE! FLASH.EXE IS STILL RUNNING!"));
    held.release();
    QTRY_COMPARE_WITH_TIMEOUT(form.info->text(), QStringLiteral("Quorlin: FLASH.EXE ENDED, EXIT STATUS 7"),
                              10000);
    QCOMPARE(fixture.waitForStarts(1).size(), 1);
}

void TestWindowActions::programFolderThatMovedIsLeftAlone_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::newRow("renamed, another folder put at its path") << true;
    QTest::newRow("deleted and put back") << false;
}

// Case: the program folder the window opened is no longer at its path, and another is there:
// nothing is laid out from either, and SAVE! writes into neither.
void TestWindowActions::programFolderThatMovedIsLeftAlone()
{
    QFETCH(bool, renamed);
    WindowFixture fixture;
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-531");
    const QString program = fixture.env.programFolder();
    if (renamed)
        QVERIFY(QDir().rename(program, program + "-old"));
    else
        std::filesystem::remove_all(QFile::encodeName(program).toStdString());
    // The new folder is made where the window does not look: its current folder stays.
    const int current = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fixture.writeProgramFolder();
    TestEnvironment::writeFile(program + "/cfg/efladr.txt", "their own table\n");
    if (current >= 0) {
        QCOMPARE(::fchdir(current), 0);
        ::close(current);
    }

    const QString moved = QStringLiteral("Quorlin: NOT DONE! THE PROGRAM FOLDER HAS MOVED!");
    for (TOffice97Button* button :
         {form.Office97Button1, form.Office97Button7, form.Office97Button4, form.Office97Button3}) {
        form.info->setText(QString());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.info->text(), moved);
    }
    QCOMPARE(TestEnvironment::readFile(program + "/cfg/efladr.txt"), QByteArray("their own table\n"));
    QVERIFY(!QFileInfo::exists(fixture.driveC("nk_files")));
    QVERIFY(fixture.launcher.starts.isEmpty());
}

void TestWindowActions::tableSavedAndLoadedAgain()
{
    WindowFixture fixture;
    // All 128 byte values from 0x80 to 0xFF, so a conversion that loses or changes even one of
    // them shows up.
    QByteArray high;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        high += char(byte);
    // Mixes what is easily lost on the way through an editor: CR LF line ends, high bytes, a
    // trailing blank and a last line without a line end.
    const QByteArray stored = "32105.31=00260000\r\n" + high + "\r\n32105.36=00270000 ";
    TestEnvironment::writeFile(fixture.program("cfg/efladr.txt"), stored);

    TForm1& form = fixture.open();
    // Two line ends make three lines, so none of the high bytes was taken for another line break.
    QCOMPARE(form.Memo1->document()->blockCount(), 3);
    QTest::mouseClick(form.Office97Button7, Qt::LeftButton);
    // Saving without an edit must write back exactly the bytes that were read.
    QCOMPARE(TestEnvironment::readFile(fixture.program("cfg/efladr.txt")), stored);

    editMemoLine(form.Memo1, 0, "32105.31=00120000");
    QTest::mouseClick(form.Office97Button7, Qt::LeftButton);
    // A new window reads the table from the disk, so the changed line in it proves that the save
    // reached the file.
    TForm1& again = fixture.open();
    QCOMPARE(again.Memo1->document()->firstBlock().text(), QStringLiteral("32105.31=00120000"));
    QCOMPARE(again.info->text(), QStringLiteral("Vantrell 1.5 by zorbik: SELECT PHONE TYPE"));
}

void TestWindowActions::tableFileErrors_data()
{
    QTest::addColumn<BadTableFile>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable at start") << BadTableFile::DanglingLink << u"Cannot open file %1."_s;
    // Opening a pipe for reading can wait without end for a writer, so the window must tell its
    // kind before it reads.
    QTest::newRow("a pipe at start") << BadTableFile::Fifo
                                     << u"Cannot open file %1: it is not a plain file."_s;
    // Reading from /dev/zero never reaches an end. The file has to be refused for its kind, since
    // no read would fail.
    QTest::newRow("a link to /dev/zero at start")
        << BadTableFile::LinkToDevZero << u"Cannot open file %1: it is not a plain file."_s;
    QTest::newRow("read-only at save") << BadTableFile::ReadOnly << u"Cannot create file %1."_s;
}

void TestWindowActions::tableFileErrors()
{
    QFETCH(BadTableFile, kind);
    QFETCH(QString, message);
    // A read-only table loads; its error comes with SAVE!.
    const bool atStart = kind != BadTableFile::ReadOnly;
    WindowFixture fixture;
    const QString table = fixture.program("cfg/efladr.txt");
    // Made after the fixture has written its program folder and before the window reads the table.
    QVERIFY(MakeBadTableFile(table, kind));

    // Has to exist before the error comes up: the message box holds up the call that opens it, and
    // nothing else here would close it.
    MessageBoxCloser box;
    // The errors at start come up while the window is being made, so create() is enough for them.
    // The save error needs an open window to click in.
    TForm1& form = atStart ? fixture.create() : fixture.open();
    if (!atStart)
        QTest::mouseClick(form.Office97Button7, Qt::LeftButton);
    QVERIFY(box.seen);
    QCOMPARE(box.title, QStringLiteral("Quorlin by zorbik"));
    QCOMPARE(box.text, message.arg(QDir::toNativeSeparators(table)));
    QCOMPARE(form.info->text(), QStringLiteral("Vantrell 1.5 by zorbik: SELECT PHONE TYPE"));
    // A table that cannot be read is replaced in the memo by the default one. A save that fails
    // leaves the old file as it was.
    if (atStart)
        QCOMPARE(form.Memo1->toPlainText(), addresstable::DefaultTableText());
    else
        QCOMPARE(TestEnvironment::readFile(table), kBadTableContent);
}

// A scanned image with a point in its version is chosen, named and laid out as it stands.
void TestWindowActions::pointInAScannedVersion()
{
    WindowFixture fixture;
    TestEnvironment::writeFile(fixture.program("flashe/3210-5.1.fls"), "an image with a point");
    TForm1& form = fixture.open();
    choose(form.Header1, "3210-5.1");
    QCOMPARE(form.Label4->text(), QStringLiteral("5..1"));

    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    QCOMPARE(fixture.tree("nk_files"), (QStringList{"3210-5.1.fls", "boot.bin", "f_loader.bin"}));
    QCOMPARE(fixture.workspaceFile("nk_files/3210-5.1.fls"), QByteArray("an image with a point"));
}

void TestWindowActions::demoHeadersListVersionsInNameOrder()
{
    TestEnvironment env;
    QProcess make;
    make.start(QStringLiteral("sh"), {QStringLiteral(QUORLIN_MAKE_DEMO_FOLDER), env.programFolder()});
    QVERIFY(make.waitForFinished());
    QCOMPARE(make.exitCode(), 0);
    QDir::setCurrent(env.programFolder());
    ScriptedDesktop desktop;
    launch::ToolLauncher launcher;
    TForm1 form(desktop, launcher);

    QList<QStringList> listed;
    for (int i = 0; i < form.bar->headerCount(); ++i)
        listed << captionsUnder(form.bar->header(i));
    const QList<QStringList> expected{
        {"3210-531", "3210-536", "3210-600"},
        {"3310-324", "3310-402", "3310-406", "3310-418", "3310-419", "3310-423", "3310-424", "3310-435",
         "3310-502", "3310-510", "3310-579"},
        {},
        {},
        {"5130-571"},
        {},
        {"6210-301", "6210-304", "6210-408"},
        {"7110-488", "7110-494", "7110-500"},
        {},
        {},
        {"8890-502"},
    };
    QCOMPARE(listed, expected);
}

void TestWindowActions::oddHostPaths_data()
{
    // Held as bytes, because the lone 0xE9 in one of the names is not valid UTF-8 and could be
    // lost in a QString.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("programFolder"); // else the Wine prefix
    const std::pair<const char*, QByteArray> names[] = {
        {"a byte that is not UTF-8", QByteArray("caf\xe9")},
        {"a backslash", QByteArray("a\\b")},
        {"a blank", QByteArray("my tools")},
        {"quotes", QByteArray("it's \"here\"")},
        {"a leading dash", QByteArray("-folder")},
    };
    for (const auto& [what, name] : names) {
        // Each name is tried in both places, so the five names give ten rows.
        QTest::newRow(qPrintable(QStringLiteral("program folder with %1").arg(what))) << name << true;
        QTest::newRow(qPrintable(QStringLiteral("Wine prefix with %1").arg(what))) << name << false;
    }
}

// A folder's name holds whatever the disk allows: the window opens, lists the catalogue of
// that folder, and a flash lays the right files out in the right prefix, never in a folder a
// backslash would name, and trashes the old workspace under its true name.
void TestWindowActions::oddHostPaths()
{
    namespace fs = std::filesystem;
    QFETCH(QByteArray, name);
    QFETCH(bool, programFolder);
    WindowFixture fixture;
    const QByteArray root = QFile::encodeName(fixture.env.root());
    const QByteArray odd = root + '/' + name;
    // The temporary world's own clean-up reads names as text, so the odd one goes here.
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray*)> removeOdd(
        &odd, [](const QByteArray* path) {
            std::error_code error;
            fs::remove_all(fs::path(path->toStdString()), error);
        });
    QByteArray program = QFile::encodeName(fixture.env.programFolder());
    QByteArray prefix = QFile::encodeName(fixture.env.root() + "/wine");
    if (programFolder) {
        QVERIFY(::rename(program.constData(), odd.constData()) == 0);
        program = odd;
    } else {
        prefix = odd;
        qputenv("WINEPREFIX", prefix);
    }
    // Where "a\b" would lead if the backslash were a separator: a folder with other images.
    TestEnvironment::writeFile(fixture.env.root() + "/a/b/flashe/5130-571.fls", "another folder's image");
    QVERIFY(::chdir(program.constData()) == 0);

    fixture.form = std::make_unique<TForm1>(fixture.desktop, fixture.launcher);
    TForm1& form = *fixture.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(captionsUnder(form.Header1), QStringList{"3210-531"});
    QCOMPARE(captionsUnder(form.Header5), QStringList{});
    choose(form.Header1, "3210-531");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());

    const QByteArray drive = prefix + "/drive_c";
    QCOMPARE(readNative(drive + "/nk_files/3210-531.fls"), readNative(program + "/flashe/3210-531.fls"));
    QCOMPARE(readNative(drive + "/flasher/flasher.cfg"), readNative(program + "/cfg/3210.cfg"));
    QCOMPARE(readNative(drive + "/flasher/flash.exe"), readNative(program + "/flasher/flash.exe"));
    QVERIFY(!fs::exists(fs::path((root + "/a/b/drive_c").toStdString())));
    const std::unique_ptr<char, decltype(&std::free)> realProgram(::realpath(program.constData(), nullptr),
                                                                  &std::free);
    QCOMPARE(fixture.waitForStarts(1).value(0).workingFolder, QString::fromLocal8Bit(realProgram.get()));
    fixture.waitUntilToolsRead();

    // Another model's layout sends the old workspace to the trash, named where it was.
    choose(form.Header11, "8890-510");
    QTest::mouseClick(form.Office97Button1, Qt::LeftButton);
    QCOMPARE(wholeStatus(form), StartedWithoutWindow().text());
    // The odd folder goes before the fixture does: the tool started from it is done first.
    fixture.waitUntilToolsRead();
    const std::unique_ptr<char, decltype(&std::free)> realDrive(::realpath(drive.constData(), nullptr),
                                                                &std::free);
    QStringList origins;
    for (const QString& info : QDir(fixture.env.trashInfo()).entryList({"*.trashinfo"}, QDir::Files)) {
        for (const QByteArray& line :
             TestEnvironment::readFile(fixture.env.trashInfo() + '/' + info).split('\n')) {
            if (line.startsWith("Path="))
                origins << QString::fromLatin1(QByteArray::fromPercentEncoding(line.mid(5)).toHex());
        }
    }
    origins.sort();
    QStringList expected{QString::fromLatin1((QByteArray(realDrive.get()) + "/flasher").toHex()),
                         QString::fromLatin1((QByteArray(realDrive.get()) + "/nk_files").toHex())};
    expected.sort();
    QCOMPARE(origins, expected);
}

QTEST_MAIN(TestWindowActions)
#include "tst_window_actions.moc"
