#include "main/menu_start.h"

#include "catalogue/files_missing.h"
#include "file_ops/file_ops.h"
#include "file_ops/settings_file.h"
#include "main/command_line.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <system_error>

namespace menustart {

namespace {

const QString kLastFolderKey = QStringLiteral("LastProgramFolder");
// The Wine prefix the last program folder was used with, as WINEPREFIX named it; empty: it
// was unset. Not there at all (remembered by an earlier version): unknown.
const QString kLastPrefixKey = QStringLiteral("LastWinePrefix");

// The path as bytes that come back whole: the host's own bytes, or UTF-8 where the host
// names paths in UTF-16.
QByteArray pathBytes(const std::filesystem::path& folder)
{
    const std::u8string bytes = folder.u8string();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::filesystem::path bytesPath(const QByteArray& bytes)
{
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

// Enters `folder` where it is a complete program folder; else the current directory stays.
bool enterCompleteFolder(const QByteArray& folder)
{
    std::error_code error;
    const std::filesystem::path before = std::filesystem::current_path(error);
    if (error || !EnterProgramFolder(bytesPath(folder), QString::fromLocal8Bit(folder)).isEmpty())
        return false;
    if (catalogue::MarkerPresent(fileops::CurrentFolder()))
        return true;
    std::filesystem::current_path(before, error);
    return false;
}

void takeRememberedPrefix(const QSettings& settings)
{
    if (!settings.contains(kLastPrefixKey))
        return;
    const QByteArray prefix = settings.value(kLastPrefixKey).toByteArray();
    if (prefix.isEmpty())
        qunsetenv("WINEPREFIX");
    else
        qputenv("WINEPREFIX", prefix);
}

// The last program folder of the settings file earlier versions kept, quorlin.ini beside
// ours (where Qt's user scope put it on Linux), taken into `settings`; that file goes once it
// has been read.
void carryOverEarlierSettings(QSettings& settings)
{
    const QString earlierFile = QFileInfo(settings.fileName()).path() + QStringLiteral("/quorlin.ini");
    if (earlierFile == settings.fileName() || !QFile::exists(earlierFile))
        return;
    const QByteArray folder =
        QSettings(earlierFile, QSettings::IniFormat).value(kLastFolderKey).toByteArray();
    if (!folder.isEmpty()) {
        settings.setValue(kLastFolderKey, folder);
        if (!fileops::SaveSettings(settings))
            return;
    }
    QFile::remove(earlierFile);
}

} // namespace

Outcome<> EnterFolderFromMenu(base::Desktop& desktop, QSettings& settings)
{
    if (!settings.contains(kLastFolderKey))
        carryOverEarlierSettings(settings);
    const QByteArray remembered = settings.value(kLastFolderKey).toByteArray();
    if (!remembered.isEmpty() && enterCompleteFolder(remembered)) {
        takeRememberedPrefix(settings);
        return {};
    }
    const std::optional<QString> chosen = desktop.chooseFolder(kChooseFolderTitle);
    if (!chosen)
        return {};
    const QString shown = QDir::toNativeSeparators(*chosen);
    if (const QString why = EnterProgramFolder(std::filesystem::path(chosen->toStdU16String()), shown);
        !why.isEmpty())
        return Failure{why};
    return {};
}

Outcome<> RememberProgramFolder(QSettings& settings, const QString& startDir)
{
    if (!catalogue::MarkerPresent(startDir))
        return {};
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return {};
    const QByteArray folder = pathBytes(current);
    const QByteArray prefix = qgetenv("WINEPREFIX");
    // Written only when it changed: most starts open where the last one did.
    if (settings.value(kLastFolderKey).toByteArray() == folder && settings.contains(kLastPrefixKey)
        && settings.value(kLastPrefixKey).toByteArray() == prefix)
        return {};
    settings.setValue(kLastFolderKey, folder);
    settings.setValue(kLastPrefixKey, prefix);
    // Now: a run ended by a signal or the session's end would not write it later.
    return fileops::SaveSettings(settings);
}

} // namespace menustart
