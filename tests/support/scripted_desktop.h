#pragma once

#include "platform/qt_desktop.h"

#include <QStringList>

#include <optional>

// The real desktop, with its questions, the browser and the folder chooser answered by the
// test; its notifications go to the desktop's service, as the application's do.
class ScriptedDesktop : public platform::QtDesktop {
public:
    // The answer to every question, and the questions asked, in order.
    bool answer = true;
    QStringList questions;
    // The browser's answer; none: the real opener is asked (a stand-in of the test's own for
    // xdg-open on PATH).
    std::optional<bool> browserAnswer = true;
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
        if (!browserAnswer)
            return QtDesktop::openWebAddress(address);
        return *browserAnswer;
    }
    std::optional<QString> chooseFolder(const QString& title) override
    {
        folderChoosers << title;
        return chosenFolder;
    }
    // Long work called off, as the user's Cancel would, once it has done this many bytes.
    std::optional<std::uint64_t> callOffAfterBytes;

    Outcome<> runLongWork(const base::LongWork& work) override
    {
        if (!callOffAfterBytes)
            return QtDesktop::runLongWork(work);
        const std::uint64_t limit = *callOffAfterBytes;
        return QtDesktop::runLongWork([&](base::Desktop& desktop, const base::WorkProgress& progress) {
            return work(desktop, [&](std::uint64_t done, std::uint64_t total) {
                return done < limit && progress(done, total);
            });
        });
    }
};
