#include "flashing/workspace_proof.h"

#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"
#include "file_ops/fixed_folders.h"
#include "file_ops/host_roots.h"
#include "file_ops/shared_files.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace flashing {

namespace {

bool sameSteps(const std::vector<ManifestFile>& files, const std::vector<CopyStep>& copies)
{
    if (files.size() != copies.size())
        return false;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (files[i].source != copies[i].source || files[i].target != copies[i].target)
            return false;
    }
    return true;
}

bool sourcesUnchanged(const std::vector<ManifestFile>& files, const QString& sourceRoot)
{
    for (const ManifestFile& file : files) {
        if (fileops::IdentityOfFile(fileops::HostPath(sourceRoot + file.source)) != file.sourceIdentity)
            return false;
    }
    return true;
}

// The files the tool finds: of several copies to one target, the last.
std::vector<const ManifestFile*> filesLaidOut(const std::vector<ManifestFile>& files)
{
    std::vector<const ManifestFile*> laidOut;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        const bool later = std::any_of(laidOut.begin(), laidOut.end(), [&](const ManifestFile* kept) {
            return kept->target == file->target;
        });
        if (!later)
            laidOut.push_back(&*file);
    }
    return laidOut;
}

// Whether each workspace folder holds exactly the files laid out into it, and no file lies
// outside them.
bool holdsExactly(const std::vector<const ManifestFile*>& laidOut)
{
    std::size_t named = 0;
    for (const QString& folder : {fileops::kFlasherFolder, fileops::kNkFilesFolder}) {
        QStringList expected;
        for (const ManifestFile* file : laidOut) {
            if (file->target.section(u'\\', 0, -2) == folder)
                expected << file->target.section(u'\\', -1);
        }
        named += std::size_t(expected.size());
        QStringList held = fileops::ListFolder(folder + QStringLiteral("\\*"), fileops::AllAttributes);
        held.removeAll(QStringLiteral("."));
        held.removeAll(QStringLiteral(".."));
        expected.sort();
        held.sort();
        if (held != expected)
            return false;
    }
    return named == laidOut.size();
}

} // namespace

Outcome<bool> ProveWorkspace(const WorkspaceManifest& manifest, const WorkspaceChoice& choice,
                             const QString& sourceRoot, const std::vector<CopyStep>& copies,
                             const base::WorkProgress& progress)
{
    // Without its layout's id, no tool could be started on it (launch::WorkspaceToken).
    if (manifest.layout.isEmpty() || manifest.choice != choice
        || manifest.programFolder != fileops::DisplayPath(sourceRoot) || !sameSteps(manifest.files, copies)
        || !sourcesUnchanged(manifest.files, sourceRoot))
        return false;
    const std::vector<const ManifestFile*> laidOut = filesLaidOut(manifest.files);
    if (!holdsExactly(laidOut))
        return false;

    std::uint64_t total = 0;
    for (const ManifestFile* file : laidOut)
        total += std::uint64_t(std::max<qint64>(file->size, 0));
    std::uint64_t done = 0;
    bool calledOff = false;
    for (const ManifestFile* file : laidOut) {
        const Outcome<QByteArray> hashed =
            fileops::HashSharedFile(fileops::HostPath(file->target), [&](qint64 bytesHashed) {
                calledOff = progress && !progress(done + std::uint64_t(bytesHashed), total);
                return !calledOff;
            });
        if (calledOff)
            return StepFailed(kCheckCancelled);
        if (!hashed || QString::fromLatin1(*hashed) != file->sha256)
            return false;
        done += std::uint64_t(file->size);
    }
    return true;
}

} // namespace flashing
