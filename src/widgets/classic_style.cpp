#include "widgets/classic_style.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace {

// Fewer rows than Qt hands to its fill threads.
constexpr int kBandRows = 64;

class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* scrollBar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const bool pageArea = element == CE_ScrollBarAddPage || element == CE_ScrollBarSubPage;
        if (!pageArea || !scrollBar || option->rect.height() <= kBandRows) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The pattern is laid from the painter's brush origin, so the bands meet seamlessly.
        QStyleOptionSlider band = *scrollBar;
        for (int top = option->rect.top(); top <= option->rect.bottom(); top += kBandRows) {
            band.rect = QRect(option->rect.left(), top, option->rect.width(),
                              std::min(kBandRows, option->rect.bottom() - top + 1));
            QProxyStyle::drawControl(element, &band, painter, widget);
        }
    }
};

} // namespace

QStyle* CreateClassicStyle()
{
    return new ClassicStyle;
}
