#include "flashing/workspace_manifest.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_errors.h"
#include "file_ops/host_roots.h"
#include "launch/drive_c_lock.h"
#include "run_state/status_text.h"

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

// What failed with the manifest: "can't read the workspace's manifest \"/home/u/.wine/...\"",
// its host path as it is written.
QString failedOnManifest(const QString& what)
{
    return QStringLiteral("can't %1 the workspace's manifest \"%2\"")
        .arg(what, KeptAsWritten(fileops::DisplayPath(launch::WorkspaceManifestPath())));
}

} // namespace

QString WorkspaceManifest::sourceOf(const QString& target) const
{
    // Of several copies to one target the last stays.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->target == target)
            return file->source;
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

Outcome<> WriteManifest(const WorkspaceManifest& manifest)
{
    QJsonArray files;
    for (const ManifestFile& file : manifest.files) {
        files.append(QJsonObject{
            {QStringLiteral("source"), file.source},
            {QStringLiteral("target"), file.target},
            {QStringLiteral("size"), QString::number(file.size)},
            {QStringLiteral("sourceDevice"), QString::number(file.sourceIdentity.device)},
            {QStringLiteral("sourceNumber"), QString::number(file.sourceIdentity.number)},
            {QStringLiteral("sourceSize"), QString::number(file.sourceIdentity.size)},
            {QStringLiteral("sourceModified"), QString::number(file.sourceIdentity.modified)},
            {QStringLiteral("sourceChanged"), QString::number(file.sourceIdentity.changed)},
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
    const QString what = failedOnManifest(QStringLiteral("write"));
    // Written beside it and renamed over it once whole: a reader finds the old manifest or the
    // new one. Nothing waits for the disk, as for the workspace's own files.
    QTemporaryFile file(launch::WorkspaceManifestPath() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return StepFailed(what, fileops::CauseOf(file));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray text = QJsonDocument(document).toJson();
    if (file.write(text) != text.size() || !file.flush())
        return StepFailed(what, fileops::CauseOf(file));
    file.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                            std::filesystem::path(launch::WorkspaceManifestPath().toStdU16String()), error);
    if (error)
        return StepFailed(what, fileops::CauseOf(error));
    file.setAutoRemove(false);
    return {};
}

Outcome<> RemoveManifest()
{
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(launch::WorkspaceManifestPath().toStdU16String()), error);
    if (error)
        return StepFailed(failedOnManifest(QStringLiteral("remove")), fileops::CauseOf(error));
    return {};
}

Outcome<std::optional<WorkspaceManifest>> ReadManifest()
{
    const Outcome<std::optional<QByteArray>> text = fileops::ReadSharedFile(launch::WorkspaceManifestPath());
    if (!text)
        return StepFailed(failedOnManifest(QStringLiteral("read")), text.reason());
    const QJsonDocument document = QJsonDocument::fromJson(text->value_or(QByteArray()));
    if (!document.isObject())
        return std::optional<WorkspaceManifest>();
    const QJsonObject root = document.object();
    WorkspaceManifest manifest{
        {root.value(u"model").toString(), root.value(u"version").toString()},
        root.value(u"programFolder").toString(),
        root.value(u"layout").toString(),
        {},
    };
    // The numbers are text: JSON's numbers would round those past 2^53.
    const auto number = [](const QJsonObject& file, QStringView key) {
        return file.value(key).toString().toLongLong();
    };
    for (const QJsonValue& value : root.value(u"files").toArray()) {
        const QJsonObject file = value.toObject();
        manifest.files.push_back({
            file.value(u"source").toString(),
            file.value(u"target").toString(),
            number(file, u"size"),
            {
                file.value(u"sourceDevice").toString().toULongLong(),
                file.value(u"sourceNumber").toString().toULongLong(),
                number(file, u"sourceSize"),
                number(file, u"sourceModified"),
                number(file, u"sourceChanged"),
            },
            file.value(u"sha256").toString(),
        });
    }
    return std::optional<WorkspaceManifest>(std::move(manifest));
}

} // namespace flashing
