#include "menu_start.h"

#include "command_line.h"
#include "files_missing.h"

#include <QByteArray>
#include <QDir>

#include <system_error>

namespace menustart {

namespace {

const QString kLastFolderKey = QStringLiteral("LastProgramFolder");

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

} // namespace

Outcome<> EnterFolderFromMenu(fileops::Desktop& desktop, QSettings& settings)
{
    const QByteArray remembered = settings.value(kLastFolderKey).toByteArray();
    if (!remembered.isEmpty()
        && EnterProgramFolder(bytesPath(remembered), QString::fromLocal8Bit(remembered)).isEmpty())
        return {};
    const std::optional<QString> chosen = desktop.chooseFolder(kChooseFolderTitle);
    if (!chosen)
        return {};
    const QString shown = QDir::toNativeSeparators(*chosen);
    if (const QString why = EnterProgramFolder(std::filesystem::path(chosen->toStdU16String()), shown);
        !why.isEmpty())
        return Failure{why};
    return {};
}

void RememberProgramFolder(QSettings& settings, const QString& startDir)
{
    if (!catalogue::MarkerPresent(startDir))
        return;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (error)
        return;
    const QByteArray bytes = pathBytes(current);
    // Written only when it changed: most starts open where the last one did.
    if (settings.value(kLastFolderKey).toByteArray() == bytes)
        return;
    settings.setValue(kLastFolderKey, bytes);
    // Now: a run ended by a signal or the session's end would not write it later.
    settings.sync();
}

} // namespace menustart
