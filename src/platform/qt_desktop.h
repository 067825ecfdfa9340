#pragma once

#include "base/desktop.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

// The desktop of the running application: the freedesktop trash (or the recycle bin),
// Qt's progress dialog and message boxes, the tool's console and its watch, and the browser.
class QtDesktop : public base::Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    Outcome<> moveToTrash(const QString& hostPath) override;
    Outcome<> copyTreeOnto(const QString& hostSource, const QString& hostDestination) override;
    // The work's progress window is one of its own, beside the window, which stays in use.
    Outcome<> runLongWork(const base::LongWork& work) override;
    // Before a copy replaces files, the user is asked once how many and where.
    bool confirm(const QString& question) override;
    void setBusyCursor(bool busy) override;
    // Started by launch::StartTool; quitting the application never ends it.
    Outcome<> startProgram(const base::HostCommand& command) override;
    void onProgramEnded(std::function<void(const base::ProgramEnd&)> handler) override;
    std::optional<QString> driveCHolder() override;
    // How many started programs (and runs found on drive C) have not been told to have ended yet.
    int programsRunning() const;
    // Where the desktop's opener tells whether it found a browser, its end is waited for
    // without holding the window up.
    bool openWebAddress(const QString& address) override;
    void onWebAddressFailed(std::function<void()> handler) override;
    // Titled with the application's short name, which the status line's texts begin with.
    void notify(const QString& text) override;
    void showError(const QString& text) override;
    std::optional<QString> chooseFolder(const QString& title) override;
    void setDialogOwner(QObject* window) override;

private:
    void tellEnd(const base::ProgramEnd& end);

    std::function<void(const base::ProgramEnd&)> m_programEnded;
    std::function<void()> m_webAddressFailed;
    QPointer<QWidget> m_owner;
    // The watches of the tools still running go with the desktop; the tools stay.
    std::unique_ptr<QObject> m_watches;
    // What the web link's openers tell once they have ended goes with the desktop.
    std::unique_ptr<QObject> m_openerEnds;
};

} // namespace platform
