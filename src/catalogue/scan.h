#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The version buttons of the side bar, as plain data: the window adds one button per entry,
// in list order, under the header at headerIndex.
namespace catalogue {

struct CatalogueButton {
    int headerIndex;
    QString caption;

    friend bool operator==(const CatalogueButton&, const CatalogueButton&) = default;
};

// One button per firmware image in startDir's "\flashe" folder and per header whose caption
// equals the image name's first four characters (case-sensitive); the caption is the name's
// first eight characters. Listing order, every attribute admitted, never sorted.
QList<CatalogueButton> ScanFirmware(const QString& startDir, const QStringList& headerCaptions);

// Files-missing mode: one button per table line and per header whose caption equals the
// line key's first four characters; the caption is those four, "-", and the key's next four
// ("32105.31" gives "3210-5.31"). Lines without a key add nothing.
QList<CatalogueButton> TableButtons(const QStringList& tableLines, const QStringList& headerCaptions);

} // namespace catalogue
