/*
 * Builds the surroundings the measurements run in and fills them with made-up input. The
 * constructor of BenchWorld points the environment at its temporary folder, so it has to run
 * before QApplication and before a child is spawned. The writers make missing folders themselves
 * and end the process through qFatal when a file cannot be opened. AddressTableBytes and
 * LastTableKey share tableKey, so the key looked up is the one written.
 */
#include "bench_world.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bench {

namespace {

QString tableKey(int line)
{
    // 100 made-up models of 1,000 versions each: every key differs.
    return QStringLiteral("%1%2.%3")
        .arg(1000 + line / 1000)
        .arg(line % 1000 / 100)
        .arg(line % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

BenchWorld::BenchWorld()
{
    QDir().mkpath(path(QStringLiteral("home")));
    qputenv("HOME", path(QStringLiteral("home")).toLocal8Bit());
    qputenv("WINEPREFIX", path(QStringLiteral("wine")).toLocal8Bit());
    // Without XDG_DATA_HOME the trash falls back to .local/share under HOME, the folder that
    // trash() names.
    qunsetenv("XDG_DATA_HOME");
    const QString runtime = path(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // Started tools run without a terminal window, as on a machine without a display.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
}

void WriteSizedFile(const QString& hostPath, qint64 size)
{
    // The seed lives on between calls, so the next file gets other bytes; within one file the same
    // 64 KiB repeat.
    static quint32 seed = 1;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (char& byte : chunk) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    QDir().mkpath(QFileInfo(hostPath).path());
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(hostPath));
    for (qint64 left = size; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
}

void WriteTextFile(const QString& hostPath, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(hostPath).path());
    QFile file(hostPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(hostPath));
}

void WriteCatalogueFolder(const QString& hostFolder, int imageCount)
{
    WriteTextFile(hostFolder + QStringLiteral("/cfg/info.txt"), {});
    QDir().mkpath(hostFolder + QStringLiteral("/flashe"));
    for (int i = 0; i < imageCount; ++i) {
        // Image 25 is 5110-002.fls: 25 % 11 picks the model, 25 / 11 gives the number.
        const QString name = QStringLiteral("%1-%2.fls")
                                 .arg(kModels[i % kModels.size()])
                                 .arg(i / kModels.size(), 3, 10, QLatin1Char('0'));
        WriteTextFile(hostFolder + QStringLiteral("/flashe/") + name, name.toLatin1() + '\n');
    }
}

void WriteTree(const QString& hostFolder, int fileCount, qint64 totalBytes)
{
    // 2,000 files of 64 MiB get 33,554 bytes each, and the first 864 one more; fileCount must not
    // be 0.
    const qint64 each = totalBytes / fileCount;
    const qint64 remainder = totalBytes % fileCount;
    for (int i = 0; i < fileCount; ++i) {
        const QString file = QStringLiteral("%1/part%2/file%3.bin").arg(hostFolder).arg(i / 100).arg(i);
        WriteSizedFile(file, each + (i < remainder ? 1 : 0));
    }
}

QByteArray AddressTableBytes(int lineCount)
{
    QByteArray bytes;
    // Eight characters of key, the =, eight hex digits and CR LF make 19 bytes.
    bytes.reserve(qsizetype(lineCount) * 19);
    for (int line = 0; line < lineCount; ++line) {
        bytes += tableKey(line).toLatin1() + '=';
        bytes += QByteArray::number(0x00200000 + line, 16).rightJustified(8, '0').toUpper();
        bytes += "\r\n";
    }
    return bytes;
}

QString LastTableKey(int lineCount)
{
    return tableKey(lineCount - 1);
}

} // namespace bench
