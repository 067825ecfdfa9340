/*
 * Keeps the record of the last complete layout as JSON beside drive C and tells from it whether
 * the workspace still stands as laid out. DescribeCopy notes size and time of both ends of a copy,
 * WriteManifest puts the notes on disk, ReadManifest brings them back, and WorkspaceMatches holds
 * them against a new look at the disk. Noting and matching both go through stateOf, so the numbers
 * compared are in the same units. Digests are stored for readers of the manifest but play no part
 * in matching.
 */
#include "flashing/workspace_manifest.h"

#include "flashing/workspace_layout.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_errors.h"
#include "file_ops/host_roots.h"
#include "launch/drive_c_lock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace flashing {

namespace {

// A size of -1 stands for "no regular file found", which keeps an absent file apart from an empty
// one of size 0.
struct FileState {
    qint64 size = -1;
    qint64 modified = 0;
};

// Follows links, and answers with the default state for a folder, a missing path or an error, so
// callers test the size instead of handling failures.
FileState stateOf(const QString& hostPath)
{
    std::error_code error;
    const std::filesystem::path path(hostPath.toStdU16String());
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return {};
    // The second call clears the code when it succeeds. A failed size comes back as the largest
    // unsigned value, which the cast below turns into -1, so the file still reads as absent.
    const auto size = std::filesystem::file_size(path, error);
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
        return {};
    return {qint64(size), qint64(modified.time_since_epoch().count())};
}

} // namespace

// Targets are compared as exact text, letter case included, so ask with the spelling the CopyStep
// used.
QString WorkspaceManifest::sourceOf(const QString& target) const
{
    for (const ManifestFile& file : files) {
        if (file.target == target)
            return file.source;
    }
    return {};
}

// Goes by the source's folder: a source starting with "\flashe\" counts, "\cfg\l7.bin" does not.
// The first such file wins, and the answer stays empty until its digest is filled in.
QString WorkspaceManifest::firmwareSha256() const
{
    for (const ManifestFile& file : files) {
        if (file.source.startsWith(QStringLiteral("\\flashe\\")))
            return file.sha256;
    }
    return {};
}

QString NewLayoutId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Call it before anything else touches either file: the states found here are what
// WorkspaceMatches later demands unchanged.
ManifestFile DescribeCopy(const QString& sourceRoot, const CopyStep& copy)
{
    const FileState target = stateOf(fileops::HostPath(copy.target));
    const FileState source = stateOf(fileops::HostPath(sourceRoot + copy.source));
    return {copy.source, copy.target, target.size, target.modified, source.size, source.modified, {}};
}

// The rename comes last, so a failure at an earlier step leaves the old manifest in place, and the
// temporary file is deleted as `file` goes out of scope.
Outcome<> WriteManifest(const WorkspaceManifest& manifest)
{
    QJsonArray files;
    for (const ManifestFile& file : manifest.files) {
        // ReadManifest reads sizes as doubles, which are exact up to 2^53, about 9.0e15. A time
        // counted in nanoseconds can reach the order of 10^18, so times travel as text.
        files.append(QJsonObject{
            {QStringLiteral("source"), file.source},
            {QStringLiteral("target"), file.target},
            {QStringLiteral("size"), file.size},
            {QStringLiteral("modified"), QString::number(file.modified)},
            {QStringLiteral("sourceSize"), file.sourceSize},
            {QStringLiteral("sourceModified"), QString::number(file.sourceModified)},
            {QStringLiteral("sha256"), file.sha256},
        });
    }
    const QJsonObject document{
        {QStringLiteral("model"), manifest.choice.model},
        {QStringLiteral("version"), manifest.choice.version},
        {QStringLiteral("programFolder"), manifest.programFolder},
        {QStringLiteral("layout"), manifest.layout},
        // Where the tool's console finds it for the flash journal.
        {QStringLiteral("firmwareSha256"), manifest.firmwareSha256()},
        {QStringLiteral("files"), files},
    };
    const QString what = QStringLiteral("can't write the workspace's manifest \"%1\"")
                             .arg(fileops::DisplayPath(launch::WorkspaceManifestPath()));
    // Written beside it and renamed over it once whole: a reader finds the old manifest or the
    // new one. Nothing waits for the disk, as for the workspace's own files.
    QTemporaryFile file(launch::WorkspaceManifestPath() + QStringLiteral(".XXXXXX"));
    // Opening puts a unique ending in place of the X's. The name starts with the manifest's own
    // path, so both lie in one folder and the rename stays within one file system.
    if (!file.open())
        return StepFailed(what, fileops::CauseOf(file));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray text = QJsonDocument(document).toJson();
    // Flushing here brings a buffered write error to light before the old manifest is replaced.
    if (file.write(text) != text.size() || !file.flush())
        return StepFailed(what, fileops::CauseOf(file));
    file.close();
    std::error_code error;
    // This rename replaces an existing file, where QFile::rename would refuse to.
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(launch::WorkspaceManifestPath().toStdU16String()), error);
    if (error)
        return StepFailed(what, fileops::CauseOf(error));
    file.setAutoRemove(false);
    return {};
}

// A manifest that is not there counts as removed: std::filesystem::remove reports no error for a
// missing file.
Outcome<> RemoveManifest()
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(launch::WorkspaceManifestPath().toStdU16String()), error);
    if (error)
        return StepFailed(QStringLiteral("can't remove the workspace's manifest \"%1\"")
                              .arg(fileops::DisplayPath(launch::WorkspaceManifestPath())),
                          fileops::CauseOf(error));
    return {};
}

// Missing fields do not fail the read. They become empty texts, sizes of -1 and times of 0, and an
// entry without a target size can never match a file on disk. The top-level digest is not read
// back, as firmwareSha256() finds it among the files.
std::optional<WorkspaceManifest> ReadManifest()
{
    QFile file(launch::WorkspaceManifestPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    WorkspaceManifest manifest{
        {root.value(u"model").toString(), root.value(u"version").toString()},
        root.value(u"programFolder").toString(),
        root.value(u"layout").toString(),
        {},
    };
    for (const QJsonValue& value : root.value(u"files").toArray()) {
        const QJsonObject file = value.toObject();
        manifest.files.push_back({
            file.value(u"source").toString(),
            file.value(u"target").toString(),
            qint64(file.value(u"size").toDouble(-1)),
            file.value(u"modified").toString().toLongLong(),
            qint64(file.value(u"sourceSize").toDouble(-1)),
            file.value(u"sourceModified").toString().toLongLong(),
            file.value(u"sha256").toString(),
        });
    }
    return manifest;
}

// Entries are compared by position, so the same copies in another order do not match. The cheap
// comparisons of choice, folder and count come before the disk is asked about any file.
bool WorkspaceMatches(const WorkspaceManifest& manifest, const WorkspaceChoice& choice,
                      const QString& sourceRoot, const std::vector<CopyStep>& copies)
{
    if (manifest.choice != choice || manifest.programFolder != fileops::DisplayPath(sourceRoot)
        || manifest.files.size() != copies.size())
        return false;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const ManifestFile& file = manifest.files[i];
        if (file.source != copies[i].source || file.target != copies[i].target)
            return false;
        const FileState target = stateOf(fileops::HostPath(file.target));
        const FileState source = stateOf(fileops::HostPath(sourceRoot + file.source));
        // The test for a negative size is needed because a target recorded as -1 and still absent
        // would otherwise compare as equal.
        if (target.size < 0 || target.size != file.size || target.modified != file.modified
            || source.size != file.sourceSize || source.modified != file.sourceModified)
            return false;
    }
    return true;
}

} // namespace flashing
