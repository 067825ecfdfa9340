#include "scan.h"

#include "address_lookup.h"
#include "file_ops.h"

namespace catalogue {

namespace {

// Names a Windows file system could have returned: not "." or "..", and a single
// path component (a backslash inside a host name would otherwise become a separator).
bool isImageName(const QString& name)
{
    return !name.endsWith(u'.') && !name.contains(u'\\');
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

QList<CatalogueButton> ScanFirmware(const QString& startDir, const QStringList& headerCaptions)
{
    QList<CatalogueButton> buttons;
    const QStringList names =
        fileops::ListFolder(startDir + QStringLiteral("\\flashe\\*.fls"), fileops::AllAttributes);
    for (const QString& name : names) {
        if (isImageName(name))
            addUnderMatchingHeaders(buttons, name.left(4), name.left(8), headerCaptions);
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
