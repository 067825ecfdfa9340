#pragma once

#include "desktop.h"

namespace fileops {

// The desktop of the running application: the freedesktop trash (or the recycle bin),
// Qt's progress dialog and message boxes, detached processes and the browser.
class QtDesktop : public Desktop {
public:
    Outcome<> moveToTrash(const QString& hostPath) override;
    Outcome<> copyTreeOnto(const QString& hostSource, const QString& hostDestination) override;
    bool confirmReplace(const QString& hostDestination, int count) override;
    void setBusyCursor(bool busy) override;
    bool startProgram(const HostCommand& command) override;
    bool openWebAddress(const QString& address) override;
    void showError(const QString& text) override;
};

} // namespace fileops
