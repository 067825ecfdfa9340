#pragma once

#include <QString>

// A small disk of its own (a tmpfs) mounted on an empty folder of a test's world for the
// test's lifetime, to fill up for real: a disk full, or one without room for another file.
// Mounting needs the right to mount (root in CI); without it, mounted() is false and
// whyNot() says so, for the test to skip with.
class SmallDisk {
public:
    // Mounts a disk of `kibibytes` KiB with room for `files` entries (its top folder among
    // them) on the folder, made when missing.
    SmallDisk(const QString& folder, int kibibytes, int files);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }

    // Fills the disk's last free bytes with one file of its own.
    void fillBytes() const;
    // Takes its last free entries with empty files of its own, in a folder made for them.
    void fillEntries() const;

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_whyNot;
};
