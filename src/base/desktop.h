#pragma once

#include "base/outcome.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QObject;

namespace base {

class Desktop;

// How far a long piece of work has come, told from the work's own thread; false once the work
// has been called off.
using WorkProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
// Work run on a thread of its own: it reaches the desktop only through the one it is handed.
using LongWork = std::function<Outcome<>(Desktop& desktop, const WorkProgress& progress)>;

// What the logic needs from the desktop: the trash, its questions and error box, the progress of
// long work, the folder chooser and the browser (the tool's start is launch::ToolLauncher's).
// The application uses QtDesktop; a test may replace the modal question or the browser with a
// scripted answer.
class Desktop {
public:
    virtual ~Desktop() = default;

    // Moves a host file or folder tree to the trash; a failure leaves it where it was.
    virtual Outcome<> moveToTrash(const QString& hostPath) = 0;
    // The standard modal yes-or-no question, titled with the application title; "no" is the
    // answer unless the user says yes.
    virtual bool confirm(const QString& question) = 0;
    // Runs work on a thread of its own and returns its outcome once the work has ended; the
    // window's events go on meanwhile (its handlers must refuse what would clash with the work).
    // The desktop the work is handed does each thing on the window's thread. Once the work has
    // taken about half a second, a progress window shows how far it has come, with a Cancel that
    // makes its progress answer false from then on; the application quitting does the same.
    virtual Outcome<> runLongWork(const LongWork& work) = 0;
    // The application-wide busy cursor; switching it off clears every override.
    virtual void setBusyCursor(bool busy) = 0;
    // Hands a web address to the browser; false when the desktop could not.
    virtual bool openWebAddress(const QString& address) = 0;
    // Told, on the window's thread, when a web address handed to the browser could not be opened
    // after all: the desktop's opener started, then reported that it found no browser. A handler
    // set again replaces the one before; none: nobody is told.
    virtual void onWebAddressFailed(std::function<void()> handler) = 0;
    // Tells the desktop's notification service, where one runs, `text` under the application's
    // name and icon (screen readers speak it too); nothing when none runs. It never waits for
    // the service and never starts a session bus.
    virtual void notify(const QString& text) = 0;
    // The standard modal error box, titled with the application title.
    virtual void showError(const QString& text) = 0;
    // The desktop's folder chooser, titled `title`: the host path of the folder chosen, or
    // nothing when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString& title) = 0;
    // The window that the message boxes, progress windows and folder choosers shown from now
    // on belong to: they stand over it and share its task-bar entry. Until one is set, and
    // once it is gone, they stand alone.
    virtual void setDialogOwner(QObject* window) = 0;
};

} // namespace base
