#include "application_identity.h"
#include "command_line.h"
#include "qt_desktop.h"
#include "scan.h"
#include "tform1.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Taken before the application object exists: that one needs a display.
    const CommandLineOutcome outcome = TakeCommandLine(arguments);
    std::fputs(outcome.output.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.error.toLocal8Bit().constData(), stderr);
    if (outcome.exitStatus)
        return *outcome.exitStatus;
    // The program folder is known: its images are read while the rest starts.
    catalogue::BeginFirmwareScan();

    // Every argument has been read above, so Qt is shown the program name alone: a folder
    // named like one of Qt's options (-reverse) stays a folder.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    SetApplicationIdentity();
    fileops::QtDesktop desktop;
    TForm1 form(desktop);
    form.show();
    return QApplication::exec();
}
