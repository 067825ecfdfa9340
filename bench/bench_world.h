#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The benchmark's own world: a home (with its trash) and a Wine prefix (drive C) under one
// temporary folder, set in the environment for this process and the ones it starts.
namespace bench {

class BenchWorld {
public:
    BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }
    QString path(const QString& relative) const { return root() + u'/' + relative; }
    QString trash() const { return root() + QStringLiteral("/home/.local/share/Trash"); }

private:
    QTemporaryDir m_root;
};

// The eleven models of the side bar's headers.
inline const QStringList kModels = {
    QStringLiteral("3210"), QStringLiteral("3310"), QStringLiteral("3330"), QStringLiteral("5110"),
    QStringLiteral("5130"), QStringLiteral("6150"), QStringLiteral("6210"), QStringLiteral("7110"),
    QStringLiteral("8210"), QStringLiteral("8850"), QStringLiteral("8890"),
};

// Writes `size` bytes of a pattern that differs from file to file, making the folders.
void WriteSizedFile(const QString& hostPath, qint64 size);
void WriteTextFile(const QString& hostPath, const QByteArray& content);

// A complete program folder (marker file present) whose "flashe" folder holds imageCount
// firmware images MMMM-VVV.fls, dealt over the eleven models in turn.
void WriteCatalogueFolder(const QString& hostFolder, int imageCount);

// A tree of fileCount files adding up to totalBytes, in folders of 100 files.
void WriteTree(const QString& hostFolder, int fileCount, qint64 totalBytes);

// An address table file of lineCount distinct KEY=VALUE lines, CR LF between them.
QByteArray AddressTableBytes(int lineCount);
// The key of its last line.
QString LastTableKey(int lineCount);

} // namespace bench
