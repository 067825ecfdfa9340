#include "app_title.h"
#include "qt_desktop.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setDesktopFileName(QStringLiteral("quorlin"));
    fileops::QtDesktop desktop;
    TForm1 form(desktop);
    form.show();
    return QApplication::exec();
}
