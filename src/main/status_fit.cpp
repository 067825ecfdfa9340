#include "status_fit.h"

#include "status_text.h"

#include <QFontMetrics>

QString FittedStatus(const QString& status, const QFontMetrics& metrics, int width)
{
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(status))
        return status;
    QString shortened = status;
    if (IsNotDoneStatus(status) && status.endsWith(u'!')) {
        const qsizetype cause = status.indexOf(QStringLiteral(": "), kNotDonePrefix.size());
        if (cause > 0)
            shortened = status.left(cause) + u'!';
    }
    return metrics.elidedText(shortened, Qt::ElideRight, width);
}
