#include "main/status_fit.h"

#include "run_state/status_text.h"

#include <QFontMetrics>

QString FittedStatus(const QString& status, const QFontMetrics& metrics, int width)
{
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(status))
        return status;
    QString shortened = status;
    if (IsNotDoneStatus(status) && status.endsWith(u'!')) {
        // Causes are dropped from the last: "WHAT: CAUSE: DETAIL!" becomes "WHAT: CAUSE!", then
        // "WHAT!", whichever fits first.
        qsizetype cause = status.lastIndexOf(QStringLiteral(": "));
        while (cause > kNotDonePrefix.size()) {
            shortened = status.left(cause) + u'!';
            if (fits(shortened))
                return shortened;
            cause = status.lastIndexOf(QStringLiteral(": "), cause - 1);
        }
    }
    return metrics.elidedText(shortened, Qt::ElideRight, width);
}

QString NoticeText(const QString& status)
{
    static const QString kProductPrefix = QStringLiteral("Quorlin: ");
    return status.startsWith(kProductPrefix) ? status.mid(kProductPrefix.size()) : status;
}
