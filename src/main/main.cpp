#include "catalogue/scan.h"
#include "file_ops/settings_file.h"
#include "launch/tool_launcher.h"
#include "main/application_identity.h"
#include "main/command_line.h"
#include "main/menu_start.h"
#include "main/qt_translations.h"
#include "main/tform1.h"
#include "platform/font_preload.h"
#include "platform/qt_desktop.h"

#include <QApplication>
#include <QByteArrayList>
#include <QLocale>
#include <QSettings>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The arguments as bytes: a folder's name need not be valid text to be entered.
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    // Taken before the application object exists: that one needs a display.
    const CommandLineOutcome outcome = TakeCommandLine(arguments);
    std::fputs(outcome.output.toLocal8Bit().constData(), stdout);
    std::fputs(outcome.error.toLocal8Bit().constData(), stderr);
    if (outcome.exitStatus && outcome.errorForBox.isEmpty())
        return *outcome.exitStatus;
    // The fonts' configuration is read while the application object is made.
    platform::FontPreload fonts;
    // Where the program folder is known already, its images are read while the rest starts.
    const bool folderToAsk = outcome.fromMenu && !outcome.folderEntered;
    if (!outcome.exitStatus && !folderToAsk)
        catalogue::BeginFirmwareScan();

    // Every argument has been read above, so Qt is shown the program name alone: a folder
    // named like one of Qt's options (-reverse) stays a folder.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    SetApplicationIdentity();
    InstallQtTranslations(QLocale::system());
    platform::QtDesktop desktop;
    fonts.wait();
    if (outcome.exitStatus) {
        desktop.showError(outcome.errorForBox);
        return *outcome.exitStatus;
    }
    QSettings settings(fileops::SettingsFile(), QSettings::IniFormat);
    if (folderToAsk) {
        if (const Outcome<> entered = menustart::EnterFolderFromMenu(desktop, settings); !entered) {
            std::fputs(QStringLiteral("quorlin: %1\n").arg(entered.reason()).toLocal8Bit().constData(),
                       stderr);
            desktop.showError(entered.reason());
            return kCommandLineError;
        }
    }
    launch::ToolLauncher launcher;
    TForm1 form(desktop, launcher);
    // Not kept is no reason not to open: the next start from the menu asks again.
    if (const Outcome<> remembered = menustart::RememberProgramFolder(settings, form.state().StartDir());
        !remembered)
        std::fputs(QStringLiteral("quorlin: %1\n").arg(remembered.reason()).toLocal8Bit().constData(),
                   stderr);
    form.show();
    return QApplication::exec();
}
