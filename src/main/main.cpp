#include "application_identity.h"
#include "qt_desktop.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    SetApplicationIdentity();
    fileops::QtDesktop desktop;
    TForm1 form(desktop);
    form.show();
    return QApplication::exec();
}
