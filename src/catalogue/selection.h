#pragma once

#include <QString>

// A version button's caption (MMMM-VVV, the first eight characters of an image name) turned
// into the model and version texts the labels show, and back into the image's file name.
namespace catalogue {

// The status line once a version is chosen.
inline const QString kReadyToFlashStatus = QStringLiteral("Quorlin: READY TO FLASH");

struct Selection {
    QString model;   // "3210"
    QString version; // "5.31"

    friend bool operator==(const Selection&, const Selection&) = default;
};

// Model: characters 1-4. Version: character 6, ".", characters 7-8. A files-missing caption
// (MMMM-V.VV: nine characters, a point as the 7th) shows its own version text, characters 6-9.
// Short captions give short texts.
Selection SelectionFromCaption(const QString& caption);

// The address table's key and the prepared-workspace key: "3210" + "5.31" = "32105.31".
QString SelectionKey(const QString& model, const QString& version);

// The image file of a selection: "3210" + "5.31" gives "3210-531.fls".
QString FirmwareImageName(const QString& model, const QString& version);

} // namespace catalogue
