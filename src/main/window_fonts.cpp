#include "main/window_fonts.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMetaProperty>
#include <QWidget>

namespace {

// The faces of this machine that the layout's missing faces are drawn in, by missing face.
class StandInFaces {
public:
    StandInFaces()
    {
        const QStringList installed = QFontDatabase::families();
        for (const FaceStandIns& named : LayoutFaces()) {
            // Qt's own substitutes too, for any font made later under the layout's names.
            QFont::insertSubstitutions(named.face, named.standIns);
            const QString drawnIn = InstalledFace(named, installed);
            if (drawnIn != named.face)
                m_byMissingFace.insert(named.face, drawnIn);
        }
    }

    // Puts the installed face into `font`; false when its face is not a missing one.
    bool replaceMissingFace(QFont& font) const
    {
        const auto standIn = m_byMissingFace.constFind(font.family());
        if (standIn == m_byMissingFace.constEnd())
            return false;
        font.setFamilies({*standIn});
        return true;
    }

private:
    QHash<QString, QString> m_byMissingFace;
};

// While it lives, a control of the window whose own font asks for a missing face is given
// the installed face as soon as it hears of its font.
class FontChangeWatch : public QObject {
public:
    FontChangeWatch(const QWidget& window, const StandInFaces& faces) : m_window(window), m_faces(faces)
    {
        qApp->installEventFilter(this);
    }
    ~FontChangeWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FontChange || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != &m_window || !widget->testAttribute(Qt::WA_SetFont))
            return false;
        QFont font = widget->font();
        if (!m_faces.replaceMissingFace(font))
            return false;
        // The control hears of its final font from this call; this older notice is spent.
        widget->setFont(font);
        return true;
    }

private:
    const QWidget& m_window;
    const StandInFaces& m_faces;
};

// The font settings of the window's own kinds of control, beyond a widget's font.
void replaceMissingFacesOfFontSettings(QWidget& widget, const StandInFaces& faces)
{
    const QMetaObject* meta = widget.metaObject();
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty setting = meta->property(i);
        if (setting.metaType().id() != QMetaType::QFont || !setting.isWritable())
            continue;
        QFont font = setting.read(&widget).value<QFont>();
        if (faces.replaceMissingFace(font))
            setting.write(&widget, font);
    }
}

} // namespace

QList<FaceStandIns> LayoutFaces()
{
    return {
        {QStringLiteral("MS Sans Serif"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
    };
}

QString InstalledFace(const FaceStandIns& named, const QStringList& installedFamilies)
{
    if (installedFamilies.contains(named.face, Qt::CaseInsensitive))
        return named.face;
    for (const QString& standIn : named.standIns) {
        if (installedFamilies.contains(standIn, Qt::CaseInsensitive))
            return standIn;
    }
    return named.face;
}

void SetUpWindowFonts(QWidget& window, const std::function<void()>& setUp)
{
    const StandInFaces faces;
    // Set first: the layout's memo lays out its empty document in the application font at
    // once, which is then a face the window uses anyway.
    QFont windowFont(QStringLiteral("MS Sans Serif"), 8);
    faces.replaceMissingFace(windowFont);
    windowFont.setHintingPreference(QFont::PreferFullHinting);
    windowFont.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(windowFont);

    {
        const FontChangeWatch watch(window, faces);
        setUp();
    }
    QList<QWidget*> controls = window.findChildren<QWidget*>();
    controls.prepend(&window);
    for (QWidget* control : controls)
        replaceMissingFacesOfFontSettings(*control, faces);
}
