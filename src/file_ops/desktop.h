#pragma once

#include "outcome.h"

#include <QString>
#include <QStringList>

namespace fileops {

// A program start as the host runs it: no shell ever sees it.
struct HostCommand {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// What the logic needs from the desktop. The application uses QtDesktop; a test may
// replace the modal question or the browser with a scripted answer.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Moves a host file or folder tree to the trash; a failure leaves it where it was.
    virtual Outcome<> moveToTrash(const QString& hostPath) = 0;
    // Copies the host folder tree Source onto Destination (made when missing, merged into
    // when present) with a progress window; fails when a step failed or was cancelled.
    virtual Outcome<> copyTreeOnto(const QString& hostSource, const QString& hostDestination) = 0;
    // Asked before a copy replaces `count` existing files under hostDestination.
    virtual bool confirmReplace(const QString& hostDestination, int count) = 0;
    // The application-wide busy cursor; switching it off clears every override.
    virtual void setBusyCursor(bool busy) = 0;
    // Starts a program without waiting for it; false when it could not be started.
    virtual bool startProgram(const HostCommand& command) = 0;
    // Hands a web address to the browser; false when the desktop could not.
    virtual bool openWebAddress(const QString& address) = 0;
    // The standard modal error box, titled with the application title.
    virtual void showError(const QString& text) = 0;
};

} // namespace fileops
