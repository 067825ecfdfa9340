#pragma once

#include "qt_desktop.h"

#include <QStringList>

// The real desktop, with the replace question and the browser answered by the test.
class ScriptedDesktop : public fileops::QtDesktop {
public:
    bool replaceAnswer = true;
    int replaceQuestions = 0;
    bool browserAnswer = true;
    QStringList openedAddresses;

    bool confirmReplace(const QString&, int) override
    {
        ++replaceQuestions;
        return replaceAnswer;
    }
    bool openWebAddress(const QString& address) override
    {
        openedAddresses << address;
        return browserAnswer;
    }
};
