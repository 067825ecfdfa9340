#pragma once

#include <QString>

// The web link's address, shown as its caption and opened by a click. Stored without a
// scheme, beginning with the host name.
inline const QString kWebAddress = QStringLiteral("quorlin.example.org");
