#pragma once

#include "run_state/status_text.h"

#include <QTest>

// How a test failure shows a status outcome.
inline char* toString(const StatusUpdate& update)
{
    if (!update.hasText())
        return QTest::toString(QStringLiteral("(no text: the settled one)"));
    return QTest::toString(
        QStringLiteral("%1 \"%2\"").arg(update.settles() ? "settled" : "passing", update.text()));
}
