#include "catalogue/selection.h"

namespace catalogue {

Selection SelectionFromCaption(const QString& caption)
{
    const QString model = caption.left(4);
    // Only a files-missing caption has nine characters: a scanned one is the first eight
    // of an image name, which is read as it stands, a point in it or not.
    if (caption.size() == 9 && caption.mid(6, 1) == u".")
        return {model, caption.mid(5, 4)};
    return {model, caption.mid(5, 1) + u'.' + caption.mid(6, 2)};
}

QString SelectionKey(const QString& model, const QString& version)
{
    return model + version;
}

QString FirmwareImageName(const QString& model, const QString& version)
{
    return model + u'-' + version.left(1) + version.mid(2, 2) + QStringLiteral(".fls");
}

} // namespace catalogue
