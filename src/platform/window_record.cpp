#include "platform/window_record.h"

#include <QString>

namespace platform {

QByteArray RecordLine(QPoint place)
{
    return QString::asprintf("%+06d %+06d\n", place.x(), place.y()).toLatin1();
}

std::optional<QPoint> PlaceInRecord(const QByteArray& line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 2)
        return std::nullopt;
    bool xRead = false;
    bool yRead = false;
    const QPoint place(words[0].toInt(&xRead), words[1].toInt(&yRead));
    if (!xRead || !yRead)
        return std::nullopt;
    return place;
}

} // namespace platform
