#pragma once

#include "platform/qt_desktop.h"

#include <QStringList>

// The real desktop, with its questions, the browser and the folder chooser answered by the
// test.
class ScriptedDesktop : public platform::QtDesktop {
public:
    // The answer to every question, and the questions asked, in order.
    bool answer = true;
    QStringList questions;
    bool browserAnswer = true;
    QStringList openedAddresses;
    // The folder chooser's answer (nothing: cancelled), and the titles it was shown with.
    std::optional<QString> chosenFolder;
    QStringList folderChoosers;

    bool confirm(const QString& question) override
    {
        questions << question;
        return answer;
    }
    bool openWebAddress(const QString& address) override
    {
        openedAddresses << address;
        return browserAnswer;
    }
    std::optional<QString> chooseFolder(const QString& title) override
    {
        folderChoosers << title;
        return chosenFolder;
    }
};
