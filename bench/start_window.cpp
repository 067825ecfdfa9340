// Quorlin's own start, as its entry does it, from the current folder as the program folder.
#include "application_identity.h"
#include "first_frame.h"
#include "qt_desktop.h"
#include "scan.h"
#include "tform1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    catalogue::BeginFirmwareScan();
    QApplication application(argc, argv);
    SetApplicationIdentity();
    fileops::QtDesktop desktop;
    TForm1 form(desktop);
    showAndReportFirstFrame(form);
}
