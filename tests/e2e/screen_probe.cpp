// Reads the X screen it is started on, for the end-to-end test and the screenshot script:
//   screen_probe colours X,Y ...       prints "X,Y #rrggbb" for each screen pixel named
//   screen_probe save FILE X Y W H     writes that part of the screen to FILE (PNG)
// It grabs the screen's own pixels, so run it unscaled (QT_ENABLE_HIGHDPI_SCALING=0, no
// QT_SCALE_FACTOR).

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

std::optional<QPoint> pointFrom(const QString& text)
{
    const QStringList parts = text.split(u',');
    bool xOk = false;
    bool yOk = false;
    if (parts.size() != 2)
        return std::nullopt;
    const QPoint point(parts[0].toInt(&xOk), parts[1].toInt(&yOk));
    if (!xOk || !yOk)
        return std::nullopt;
    return point;
}

int printColours(const QStringList& points)
{
    const QImage screen = grabScreen();
    for (const QString& text : points) {
        const std::optional<QPoint> point = pointFrom(text);
        if (!point || !screen.rect().contains(*point)) {
            std::fprintf(stderr, "screen_probe: %s is not a point on the screen\n", qPrintable(text));
            return 2;
        }
        std::printf("%s %s\n", qPrintable(text), qPrintable(screen.pixelColor(*point).name()));
    }
    return 0;
}

int saveRegion(const QString& file, const QStringList& numbers)
{
    QList<int> values;
    for (const QString& number : numbers) {
        bool ok = false;
        values << number.toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "screen_probe: %s is not a number\n", qPrintable(number));
            return 2;
        }
    }
    const QRect region(values[0], values[1], values[2], values[3]);
    const QImage screen = grabScreen();
    if (!screen.rect().contains(region)) {
        std::fprintf(stderr, "screen_probe: the region is not on the screen\n");
        return 2;
    }
    if (!screen.copy(region).convertToFormat(QImage::Format_RGB32).save(file, "PNG")) {
        std::fprintf(stderr, "screen_probe: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("colours"))
        return printColours(arguments.mid(1));
    if (arguments.size() == 6 && arguments[0] == QStringLiteral("save"))
        return saveRegion(arguments[1], arguments.mid(2));
    std::fprintf(stderr, "usage: screen_probe colours X,Y ... | screen_probe save FILE X Y W H\n");
    return 2;
}
