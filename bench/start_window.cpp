// Quorlin's own start, as its entry does it, from the current folder as the program folder.
#include "catalogue/scan.h"
#include "first_frame.h"
#include "launch/tool_launcher.h"
#include "main/application_identity.h"
#include "main/tform1.h"
#include "platform/font_preload.h"
#include "platform/qt_desktop.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    platform::FontPreload fonts;
    catalogue::BeginFirmwareScan();
    QApplication application(argc, argv);
    SetApplicationIdentity();
    platform::QtDesktop desktop;
    launch::ToolLauncher launcher;
    fonts.wait();
    TForm1 form(desktop, launcher);
    showAndReportFirstFrame(form);
}
