#include "launch/posix/manifest_fields.h"

#include "file_ops/posix/own_file.h"
#include "launch/posix/json_object.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace launch::manifest {

namespace {

// The whole of an open file; false when reading it failed.
bool readWhole(int file, std::string& text)
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        if (got > 0)
            text.append(buffer, std::size_t(got));
    }
}

} // namespace

bool ReadManifest(const std::string& path, std::string& text, std::string& why)
{
    text.clear();
    const fileops::OwnFile manifest = fileops::OpenOwnFile(AT_FDCWD, path.c_str(), O_RDONLY);
    if (!manifest) {
        if (manifest.fault == fileops::OwnFileFault::System && manifest.error == ENOENT)
            return true;
        why = fileops::OwnFileWhy(manifest);
        return false;
    }
    const bool read = readWhole(manifest.descriptor, text);
    if (!read)
        why = fileops::OwnFileWhy({-1, fileops::OwnFileFault::System, errno});
    ::close(manifest.descriptor);
    return read;
}

std::string ManifestField(const std::string& manifest, const std::string& key)
{
    const auto fields = json::ObjectStrings(manifest);
    if (!fields)
        return {};
    const auto field = fields->find(key);
    return field == fields->end() ? std::string() : field->second;
}

std::string WorkspaceToken(const std::string& manifest)
{
    const std::string layout = ManifestField(manifest, "layout");
    return layout.empty() ? "none" : layout;
}

} // namespace launch::manifest
