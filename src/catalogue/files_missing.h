#pragma once

#include "catalogue/selection.h"

#include <QString>

namespace catalogue {

// The status line when the program folder lacks its support files.
inline const QString kMissingFilesStatus = QStringLiteral("Vantrell by zorbik: MISSING FILES! DEMO MODE.");

// Whether the marker of a complete installation, startDir's "\cfg\info.txt", is there.
bool MarkerPresent(const QString& startDir);

} // namespace catalogue
