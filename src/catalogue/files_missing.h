#pragma once

#include "catalogue/scan.h"
#include "run_state/run_state.h"
#include "run_state/status_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace catalogue {

// The status line when the program folder lacks its support files.
inline const QString kMissingFilesStatus = QStringLiteral("Vantrell by zorbik: MISSING FILES! DEMO MODE.");

// Whether the marker of a complete installation, startDir's "\cfg\info.txt", is there.
bool MarkerPresent(const QString& startDir);

// What entering files-missing mode leaves on the window: the status line's text, and the
// version buttons of the table to add after those already there, in this order.
struct FilesMissingEntry {
    StatusUpdate status;
    QList<CatalogueButton> buttons;
};

// The activation's test for the support files: where StartDir lacks its marker and the run is
// not in files-missing mode yet, the run enters it and the window is told what to show (the
// buttons from TableButtons). None: nothing changes.
std::optional<FilesMissingEntry> EnterFilesMissingMode(RunState& state, const QStringList& tableLines,
                                                       const QStringList& headerCaptions);

} // namespace catalogue
