#include "launch/posix/program_kind.h"

#include <QFile>
#include <QFileInfo>

namespace launch {

namespace {

// The first bytes of a Windows or DOS program: "MZ", and at the offset it names the "PE"
// header with the machine the program is made for.
ProgramKind windowsKind(QFile& file, const QByteArray& head, bool windowsName)
{
    if (!head.startsWith("MZ"))
        return windowsName ? ProgramKind::Dos : ProgramKind::Other;
    if (!file.seek(0x3C))
        return ProgramKind::Dos;
    const QByteArray offset = file.read(4);
    if (offset.size() != 4)
        return ProgramKind::Dos;
    const quint32 at = quint32(uchar(offset[0])) | quint32(uchar(offset[1])) << 8
        | quint32(uchar(offset[2])) << 16 | quint32(uchar(offset[3])) << 24;
    if (!file.seek(at))
        return ProgramKind::Dos;
    const QByteArray header = file.read(6);
    if (header.startsWith("NE"))
        return ProgramKind::Windows32;
    if (header.size() != 6 || !header.startsWith(QByteArrayLiteral("PE\0\0")))
        return ProgramKind::Dos;
    const int machine = uchar(header[4]) | uchar(header[5]) << 8;
    switch (machine) {
    case 0x8664:
        return ProgramKind::Windows64;
    case 0x014C:
        return ProgramKind::Windows32;
    default:
        return ProgramKind::WindowsOther;
    }
}

} // namespace

ProgramKind KindOf(const QString& hostPath, const QString& name)
{
    const QFileInfo info(hostPath);
    if (!info.isFile())
        return ProgramKind::Missing;
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return ProgramKind::Other;
    const QByteArray head = file.read(4);
    const bool nativeHead = head
            == QByteArrayLiteral("\x7f"
                                 "ELF")
        || head.startsWith("#!");
    if (nativeHead && info.isExecutable())
        return ProgramKind::Native;
    const bool windowsName = name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)
        || name.endsWith(QStringLiteral(".com"), Qt::CaseInsensitive);
    return windowsKind(file, head, windowsName);
}

} // namespace launch
