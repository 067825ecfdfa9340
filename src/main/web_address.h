#pragma once

#include "base/desktop.h"

#include <QString>

// The web link's address, shown as its caption and opened by a click. Stored without a
// scheme, beginning with the host name.
inline const QString kWebAddress = QStringLiteral("quorlin.example.org");

// What the error box says when the browser could not be had.
inline const QString kWebLinkError = QStringLiteral("Error");

// The web link: hands the address to the browser, and where the desktop could not, says
// "Error" in the error box. Nothing else changes either way.
inline void OpenWebLink(base::Desktop& desktop)
{
    if (!desktop.openWebAddress(kWebAddress))
        desktop.showError(kWebLinkError);
}

// From now on, a web address the desktop's opener took but then found no browser for is told
// in the same error box, whenever that turns out.
inline void TellWebLinkFailures(base::Desktop& desktop)
{
    desktop.onWebAddressFailed([&desktop] { desktop.showError(kWebLinkError); });
}
