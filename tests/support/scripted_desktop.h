#pragma once

#include "qt_desktop.h"

#include <QStringList>

// The real desktop, with its questions and the browser answered by the test.
class ScriptedDesktop : public fileops::QtDesktop {
public:
    // The answer to every question, and the questions asked, in order.
    bool answer = true;
    QStringList questions;
    bool browserAnswer = true;
    QStringList openedAddresses;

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
};
