#pragma once

#include "base/desktop.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

// The desktop of the running application: the freedesktop trash (or the recycle bin),
// Qt's progress dialog and message boxes, the folder chooser and the browser.
class QtDesktop : public base::Desktop {
public:
    QtDesktop() = default;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    Outcome<> moveToTrash(const QString& hostPath) override;
    // The work's progress window is one of its own, beside the window, which stays in use.
    Outcome<> runLongWork(const base::LongWork& work) override;
    bool confirm(const QString& question) override;
    void setBusyCursor(bool busy) override;
    bool openWebAddress(const QString& address) override;
    void showError(const QString& text) override;
    std::optional<QString> chooseFolder(const QString& title) override;
    void setDialogOwner(QObject* window) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace platform
