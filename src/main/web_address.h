#pragma once

#include "base/desktop.h"

#include <QString>

// The web link's address, shown as its caption and opened by a click. Stored without a
// scheme, beginning with the host name.
inline const QString kWebAddress = QStringLiteral("quorlin.example.org");

// The web link: hands the address to the browser, and where the desktop could not, says
// "Error" in the error box. Nothing else changes either way.
inline void OpenWebLink(base::Desktop& desktop)
{
    if (!desktop.openWebAddress(kWebAddress))
        desktop.showError(QStringLiteral("Error"));
}
