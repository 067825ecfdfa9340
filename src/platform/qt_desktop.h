#pragma once

#include "base/desktop.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {

// The desktop of the running application: the freedesktop trash (or the recycle bin),
// Qt's progress dialog and message boxes, the folder chooser and the browser.
class QtDesktop : public base::Desktop {
public:
    QtDesktop();
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    Outcome<> moveToTrash(const QString& hostPath) override;
    // The work's progress window is one of its own, beside the window, which stays in use.
    Outcome<> runLongWork(const base::LongWork& work) override;
    bool confirm(const QString& question) override;
    void setBusyCursor(bool busy) override;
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
    std::function<void()> m_webAddressFailed;
    QPointer<QWidget> m_owner;
    // What the web link's openers tell once they have ended goes with the desktop.
    std::unique_ptr<QObject> m_openerEnds;
};

} // namespace platform
