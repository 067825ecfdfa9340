#include "launch/posix/dosbox_run.h"

#include "file_ops/host_roots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace launch::dosbox {

namespace {

// What a DOS command line holds after the program's name: 127 bytes with the blank before
// it and the closing carriage return.
constexpr qsizetype kDosTailMax = 126;

// A folder DOSBox reads as it stands in its configuration: no blank, quote or sign of its own.
bool plainPath(const QString& path)
{
    static const QRegularExpression plain(QStringLiteral("^/[A-Za-z0-9_./-]+$"));
    return plain.match(path).hasMatch();
}

// A DOS program of ours, E:\NOKEYS.COM, that empties the BIOS keyboard buffer, which DOS's PAUSE
// reads: keys typed while the tool ran would close its last screen at once. It reads keys until
// none has come for three timer ticks (about 165 ms), so that keys DOSBox still holds back reach
// it too:
//   again: mov ah,0 / int 1Ah / mov bx,dx       the tick count
//   look:  mov ah,1 / int 16h / jz quiet        a key waiting?
//          mov ah,0 / int 16h / jmp again       read it, and start the count anew
//   quiet: mov ah,0 / int 1Ah / sub dx,bx / cmp dx,3 / jb look
//          mov ax,4C00h / int 21h
const QByteArray kKeysEmptied = QByteArrayLiteral("\xB4\x00\xCD\x1A\x89\xD3"
                                                  "\xB4\x01\xCD\x16\x74\x06"
                                                  "\xB4\x00\xCD\x16\xEB\xEE"
                                                  "\xB4\x00\xCD\x1A\x29\xDA\x83\xFA\x03\x72\xE9"
                                                  "\xB8\x00\x4C\xCD\x21");

// DOS ends lines with carriage return and line feed; the last line gets them as well. Characters
// outside Latin-1 do not survive the conversion.
QByteArray dosLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Why DOS could not take this character as part of an argument; empty when it can.
QString refusedCharacter(QChar c)
{
    // The command line is written into a batch, where these signs would redirect, pipe or expand a
    // variable instead of reaching the program.
    switch (c.unicode()) {
    case u'&':
    case u'|':
    case u'<':
    case u'>':
    case u'^':
    case u'%':
        return QStringLiteral("\"%1\", which DOS would read as a sign of its own").arg(c);
    case u'\n':
    case u'\r':
        return QStringLiteral("a line break, which a DOS command line cannot carry");
    default:
        break;
    }
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return QStringLiteral("a control character, which a DOS command line cannot carry");
    if (c.unicode() > 0x7E)
        return QStringLiteral("\"%1\", a character outside ASCII, which a DOS command line cannot carry")
            .arg(c);
    return {};
}

// The sections of DOSBox 0.74's configuration. A header naming another changes nothing: the
// lines after it still belong to the section before.
const QByteArrayList kSections{"sdl", "dosbox",  "render",   "cpu",    "mixer", "midi", "sblaster",
                               "gus", "speaker", "joystick", "serial", "dos",   "ipx",  "autoexec"};

// The section a line of a DOSBox configuration names, in lower case, read as DOSBox 0.74 reads
// it (tried against it): a line that starts with '[' after blanks (space, tab, carriage return,
// form feed) and holds a ']' names what lies between, up to a NUL; none for every other line.
std::optional<QByteArray> sectionNamed(const QByteArray& line)
{
    qsizetype start = 0;
    while (start < line.size() && QByteArrayView(" \t\r\f").contains(line[start]))
        ++start;
    const qsizetype close = line.indexOf(']', start);
    if (start >= line.size() || line[start] != '[' || close < 0)
        return std::nullopt;
    QByteArray name = line.mid(start + 1, close - start - 1);
    if (const qsizetype nul = name.indexOf('\0'); nul >= 0)
        name.truncate(nul);
    return name.toLower();
}

} // namespace

// The program needs a full path of short names, up to 8 characters and an extension of up to 3:
// "c:\flasher\flash.exe" passes, "c:\flasher\longfilename.exe" does not.
Outcome<QString> DosCommandLine(const QString& windowsProgram, const QStringList& arguments)
{
    const QString what = QStringLiteral("can't start \"%1\"").arg(windowsProgram);
    static const QRegularExpression dosPath(
        QStringLiteral("^[A-Za-z]:(\\\\[A-Za-z0-9_~-]{1,8}(\\.[A-Za-z0-9_~-]{1,3})?)+$"));
    if (!dosPath.match(windowsProgram).hasMatch())
        return Failure{what + QStringLiteral(": its path is no DOS path")};
    QString tail;
    for (const QString& argument : arguments) {
        for (const QChar c : argument) {
            if (const QString why = refusedCharacter(c); !why.isEmpty())
                return Failure{what + QStringLiteral(": its argument holds ") + why};
        }
        // The blank before each argument counts towards the limit: "00260000" takes 9 characters.
        tail += u' ' + argument;
    }
    // The message names 125 rather than 126, since the first blank is not part of what the user
    // passed.
    if (tail.size() > kDosTailMax)
        return Failure{
            what
            + QStringLiteral(": its argument is longer than a DOS command line carries (%1 characters)")
                  .arg(kDosTailMax - 1)};
    // DOS ignores case in paths, but a program may tell it apart in arguments, so those keep
    // theirs: C:\FLASHER\FLASH.EXE 00260000.
    return windowsProgram.toUpper() + tail;
}

// "/dev/ttyUSB0" becomes "ttyUSB0". A device elsewhere, such as "/tmp/port", becomes
// "../tmp/port", which leads out of /dev to the same file.
QString SerialLine(int number, const QString& device)
{
    // DOSBox opens the real port by its name under /dev.
    const QString name =
        device.startsWith(QStringLiteral("/dev/")) ? device.mid(5) : QStringLiteral("..") + device;
    return QStringLiteral("serial%1=directserial realport:%2").arg(number).arg(name);
}

// Takes the last by name when there are several, and gives an empty text when the folder or a
// matching file is missing.
QString UserConfig()
{
    const QDir folder(QDir::homePath() + QStringLiteral("/.dosbox"));
    const QStringList found = folder.entryList({QStringLiteral("dosbox-*.conf")}, QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : folder.filePath(found.last());
}

QByteArray OurConfig(const QString& runFolder, const QStringList& serialLines)
{
    QStringList lines;
    if (!serialLines.isEmpty())
        lines << QStringLiteral("[serial]") << serialLines;
    lines << QStringLiteral("[autoexec]") << QStringLiteral("@ECHO OFF");
    // The run folder stands here without quotes, which is why Prepare accepts none that plainPath
    // refuses.
    for (const char* drive : {"c", "d", "e"})
        lines << QStringLiteral("MOUNT %1 %2/%1 > NUL").arg(QLatin1String(drive), runFolder);
    // Changing to D: starts the tool in its working folder. CALL makes control come back after the
    // batch, so that EXIT can close DOSBox.
    lines << QStringLiteral("D:") << QStringLiteral("CLS") << QStringLiteral("CALL E:\\RUN.BAT")
          << QStringLiteral("EXIT");
    return dosLines(lines);
}

QByteArray Batch(const QString& commandLine, const QString& toolName)
{
    QStringList lines{QStringLiteral("@ECHO OFF"), commandLine};
    // IF ERRORLEVEL n holds for every level from n up: the last that holds is the level.
    lines << QStringLiteral("SET QUORLIN=0");
    for (int level = 1; level <= 255; ++level)
        lines << QStringLiteral("IF ERRORLEVEL %1 SET QUORLIN=%1").arg(level);
    lines << QStringLiteral("ECHO %QUORLIN%>E:\\STATUS.TXT") << QStringLiteral("ECHO.")
          << QStringLiteral("ECHO %1 ended, exit status %QUORLIN%.").arg(toolName)
          << QStringLiteral("E:\\NOKEYS.COM") << QStringLiteral("PAUSE");
    return dosLines(lines);
}

QByteArray UserSettings(const QByteArray& userConfig)
{
    QByteArray kept;
    QByteArray section;
    QList<QByteArray> lines = userConfig.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray& line : lines) {
        if (const std::optional<QByteArray> named = sectionNamed(line); named && kSections.contains(*named))
            section = *named;
        if (section != "autoexec")
            kept += line + '\n';
    }
    return kept;
}

Outcome<PreparedRun> Prepare(const DosBoxRun& run)
{
    const auto failed = [](const QString& why) {
        return Failure{QStringLiteral("can't prepare DOSBox's run: %1").arg(why)};
    };
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!plainPath(base))
        base = QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base) + "/quorlin-dos-XXXXXX";
    if (!plainPath(base) || !::mkdtemp(pattern.data()))
        return failed(QStringLiteral("no private folder for it"));
    const QString folder = QFile::decodeName(pattern);
    QByteArray userSettings;
    if (!run.userConfig.isEmpty()) {
        QFile user(run.userConfig);
        if (user.open(QIODevice::ReadOnly))
            userSettings = UserSettings(user.readAll());
    }
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile file(folder + u'/' + name);
        return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(content) == content.size()
            && file.flush();
    };
    const bool made = QDir(folder).mkdir(QStringLiteral("e"))
        && ::symlink(fileops::NativePath(run.driveC).constData(),
                     QFile::encodeName(folder + "/c").constData())
            == 0
        && ::symlink(fileops::NativePath(run.workingFolder).constData(),
                     QFile::encodeName(folder + "/d").constData())
            == 0
        && write(QStringLiteral("e/RUN.BAT"), Batch(run.commandLine, run.toolName))
        && write(QStringLiteral("e/NOKEYS.COM"), kKeysEmptied)
        && write(QStringLiteral("quorlin.conf"), OurConfig(folder, run.serialLines))
        && (userSettings.isEmpty() || write(QStringLiteral("user.conf"), userSettings));
    if (!made) {
        Discard(folder);
        return failed(QStringLiteral("its files could not be written"));
    }
    QStringList arguments;
    if (!userSettings.isEmpty())
        arguments << QStringLiteral("-conf") << folder + QStringLiteral("/user.conf");
    arguments << QStringLiteral("-conf") << folder + QStringLiteral("/quorlin.conf");
    return PreparedRun{folder, arguments};
}

void Discard(const QString& folder)
{
    // Only what Prepare makes goes: the links themselves, never what they lead to.
    for (const char* name :
         {"e/RUN.BAT", "e/NOKEYS.COM", "e/STATUS.TXT", "e", "c", "d", "quorlin.conf", "user.conf"}) {
        const QByteArray path = QFile::encodeName(folder) + '/' + name;
        if (::unlink(path.constData()) != 0)
            ::rmdir(path.constData());
    }
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace launch::dosbox
