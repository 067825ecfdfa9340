#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

#include <optional>

namespace platform {

// Where the open windows of the application stand, so that a window opening in another process
// opens beside them and not over them; a window manager cannot be asked everywhere (offscreen,
// Wayland, none at all). Each window keeps a small record of its place in a folder of the
// user's alone (quorlin-windows in the session's runtime folder, $XDG_RUNTIME_DIR; on Windows
// in the user's temporary folder), held open and locked while the window lives and removed when
// it goes. A record whose window is gone without removing it (its process killed) is held by
// nobody: it counts for nothing, and goes when the next window records itself. Without a
// runtime folder, or where the folder is not the user's alone, nothing is recorded and no
// window is found. Defined per host.
class WindowRecord {
public:
    WindowRecord() = default;
    ~WindowRecord();
    WindowRecord(const WindowRecord&) = delete;
    WindowRecord& operator=(const WindowRecord&) = delete;

    // Where the open windows stand now, by their records (this process's own among them).
    static QList<QPoint> OpenWindows();

    // Records this window as standing at `place`, from now until it goes; made at the first call,
    // which also removes the records left behind.
    void standsAt(QPoint place);

private:
    qintptr m_handle = -1; // the record, held open: a descriptor or a HANDLE
    qintptr m_folder = -1; // POSIX: the folder it stands in
    QString m_name;
};

// A place as a record holds it: one line of fixed length ("+00298 +00111"), so that a rewrite
// in place never leaves a longer line's tail behind; and the place a record's line holds,
// nothing where it holds none.
QByteArray RecordLine(QPoint place);
std::optional<QPoint> PlaceInRecord(const QByteArray& line);

} // namespace platform
