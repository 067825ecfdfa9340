/*
 * Mounts a tmpfs with a fixed size and number of entries on a folder, and uses up its bytes or its
 * entries, so that a test meets a disk that is really full. The constructor leaves the outcome in
 * m_mounted, or the reason for a refusal in m_whyNot. The two fill methods don't look at either
 * and write until the file system refuses, so mounted() has to be true before they are called.
 */
#include "small_disk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const QString& folder, int kibibytes, int files) : m_folder(folder)
{
    QDir().mkpath(folder);
    // The mount may be made as root, so uid and gid name the owner; mode 0755 lets only the owner
    // write.
    const QByteArray options = QStringLiteral("size=%1k,nr_inodes=%2,mode=0755,uid=%3,gid=%4")
                                   .arg(kibibytes)
                                   .arg(files)
                                   .arg(::getuid())
                                   .arg(::getgid())
                                   .toLatin1();
    if (::mount("quorlin-test", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData())
        == 0) {
        m_mounted = true;
        return;
    }
    m_whyNot = QStringLiteral("a small disk of its own can't be mounted for this test (%1): it needs the "
                              "right to mount, as root has")
                   .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // Detached even while something of the test still holds it open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

void SmallDisk::fillBytes() const
{
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/.filler"));
    const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const QByteArray block(4096, 'x');
    // Whole blocks until a write fails, then single bytes for a rest smaller than a block.
    while (::write(file, block.constData(), size_t(block.size())) > 0) {}
    while (::write(file, block.constData(), 1) > 0) {}
    ::close(file);
}

void SmallDisk::fillEntries() const
{
    const QString fillers = m_folder + QStringLiteral("/.fillers");
    if (!QDir().mkdir(fillers))
        return;
    // Ends only when no file can be made. On a new disk with room for 5 entries, its top folder
    // and .fillers take two, so files 0, 1 and 2 fit and the fourth open fails.
    for (int n = 0;; ++n) {
        const QByteArray path = QFile::encodeName(fillers + u'/' + QString::number(n));
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0)
            return;
        ::close(file);
    }
}
