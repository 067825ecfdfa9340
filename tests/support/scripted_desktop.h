#pragma once

#include "qt_desktop.h"

#include <QStringList>

#include <optional>

// The real desktop, with its questions, the browser and the folder chooser answered by the
// test.
class ScriptedDesktop : public fileops::QtDesktop {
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
    // Long work called off, as the user's Cancel would, once it has done this many bytes.
    std::optional<std::uint64_t> callOffAfterBytes;

    Outcome<> runLongWork(const fileops::LongWork& work) override
    {
        if (!callOffAfterBytes)
            return QtDesktop::runLongWork(work);
        const std::uint64_t limit = *callOffAfterBytes;
        return QtDesktop::runLongWork([&](fileops::Desktop& desktop, const fileops::WorkProgress& progress) {
            return work(desktop, [&](std::uint64_t done, std::uint64_t total) {
                return done < limit && progress(done, total);
            });
        });
    }
};
