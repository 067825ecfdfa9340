#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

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
// first eight characters. Header by header, each header's buttons in listing order, every
// attribute admitted, never sorted.
QList<CatalogueButton> ScanFirmware(const QString& startDir, const QStringList& headerCaptions);

// ScanFirmware in two halves, so that the folder is read while the window is still being built.
// Made, it works out the folder's host path on the caller's thread and starts a worker thread
// that reads the folder, and touches nothing else, until buttons() takes what it found.
class FirmwareScan {
public:
    explicit FirmwareScan(const QString& startDir);
    // Waits for the worker.
    ~FirmwareScan();
    FirmwareScan(const FirmwareScan&) = delete;
    FirmwareScan& operator=(const FirmwareScan&) = delete;

    // The captions of one header's buttons, in listing order.
    struct HeaderButtons {
        int headerIndex;
        QStringList captions;
    };

    const QString& startDir() const { return m_startDir; }
    // The buttons for the header captions, as ScanFirmware gives them, header by header; taken
    // once, when the worker is done.
    QList<HeaderButtons> takeButtons(const QStringList& headerCaptions);

private:
    struct Images;

    QString m_startDir;
    // The worker's alone until it is joined.
    std::unique_ptr<Images> m_images;
    std::thread m_worker;
};

// Files-missing mode: one button per table line and per header whose caption equals the
// line key's first four characters; the caption is those four, "-", and the key's next four
// ("32105.31" gives "3210-5.31"). Lines without a key add nothing.
QList<CatalogueButton> TableButtons(const QStringList& tableLines, const QStringList& headerCaptions);

// A scan of the current folder begun by the program's entry before anything else, so that the
// folder is read while the application and its window are set up. Called on the window's
// thread, as is the next.
void BeginFirmwareScan();

// The scan begun for startDir, or a new one when none was begun for it.
std::unique_ptr<FirmwareScan> TakeFirmwareScan(const QString& startDir);

} // namespace catalogue
