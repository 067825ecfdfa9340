#include "catalogue/scan.h"

#include "address_table/address_lookup.h"
#include "file_ops/drive_paths.h"
#include "file_ops/file_ops.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace catalogue {

namespace {

// Names a Windows file system could have returned: not "." or "..", and a single
// path component (a backslash inside a host name would otherwise become a separator).
bool isImageName(const QString& name)
{
    return (name.isEmpty() || name.back() != u'.') && !name.contains(u'\\');
}

// A model text (the first four units of a name, or the whole of a shorter one) as one word, for
// finding a header's images at once; names hold no NUL, so a shorter text never packs as a
// longer one.
std::uint64_t packedModel(QStringView text)
{
    std::uint64_t packed = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(text.size(), 4); ++i)
        packed |= std::uint64_t(text[i].unicode()) << (48 - 16 * i);
    return packed;
}

void addUnderMatchingHeaders(QList<CatalogueButton>& buttons, const QString& model, const QString& caption,
                             const QStringList& headerCaptions)
{
    for (int i = 0; i < headerCaptions.size(); ++i) {
        if (model == headerCaptions[i])
            buttons.append({i, caption});
    }
}

} // namespace

// The captions of the images found, by packed model, each model's in listing order.
struct FirmwareScan::Images {
    std::unordered_map<std::uint64_t, QStringList> captionsByModel;
};

FirmwareScan::FirmwareScan(const QString& startDir)
    : m_startDir(startDir), m_images(std::make_unique<Images>())
{
    const QString hostFolder = fileops::HostPath(startDir + QStringLiteral("\\flashe"));
    m_worker = std::thread([images = m_images.get(), hostFolder] {
        QStringList names =
            fileops::ListHostFolder(hostFolder, QStringLiteral("*.fls"), fileops::AllAttributes);
        for (QString& name : names) {
            if (!isImageName(name))
                continue;
            const std::uint64_t model = packedModel(name);
            name.truncate(8);
            images->captionsByModel[model].append(std::move(name));
        }
    });
}

FirmwareScan::~FirmwareScan()
{
    if (m_worker.joinable())
        m_worker.join();
}

QList<FirmwareScan::HeaderButtons> FirmwareScan::takeButtons(const QStringList& headerCaptions)
{
    if (m_worker.joinable())
        m_worker.join();
    QList<HeaderButtons> taken;
    std::unordered_map<std::uint64_t, int> takenBy;
    for (int i = 0; i < headerCaptions.size(); ++i) {
        const QString& caption = headerCaptions[i];
        if (caption.size() > 4 || caption.contains(QChar(0)))
            continue;
        const std::uint64_t model = packedModel(caption);
        const auto found = m_images->captionsByModel.find(model);
        if (found == m_images->captionsByModel.end())
            continue;
        // Moved out for the first header of a model: the window then never touches each caption
        // made on the worker's side; a second header of the same caption gets copies.
        const auto [first, isFirst] = takenBy.try_emplace(model, int(taken.size()));
        taken.append({i, isFirst ? std::move(found->second) : taken[first->second].captions});
    }
    return taken;
}

namespace {

std::unique_ptr<FirmwareScan>& begunScan()
{
    static std::unique_ptr<FirmwareScan> begun;
    return begun;
}

} // namespace

void BeginFirmwareScan()
{
    begunScan() = std::make_unique<FirmwareScan>(fileops::CurrentFolder());
}

std::unique_ptr<FirmwareScan> TakeFirmwareScan(const QString& startDir)
{
    std::unique_ptr<FirmwareScan> begun = std::move(begunScan());
    if (begun && begun->startDir() == startDir)
        return begun;
    return std::make_unique<FirmwareScan>(startDir);
}

QList<CatalogueButton> ScanFirmware(const QString& startDir, const QStringList& headerCaptions)
{
    QList<CatalogueButton> buttons;
    for (const FirmwareScan::HeaderButtons& header : FirmwareScan(startDir).takeButtons(headerCaptions)) {
        for (const QString& caption : header.captions)
            buttons.append({header.headerIndex, caption});
    }
    return buttons;
}

QList<CatalogueButton> TableButtons(const QStringList& tableLines, const QStringList& headerCaptions)
{
    QList<CatalogueButton> buttons;
    for (const QString& line : tableLines) {
        const QString key = addresstable::KeyOfLine(line);
        addUnderMatchingHeaders(buttons, key.left(4), key.left(4) + u'-' + key.mid(4, 4), headerCaptions);
    }
    return buttons;
}

} // namespace catalogue
