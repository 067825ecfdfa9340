#pragma once

#include <QLocale>

class QTranslator;

// Installs Qt's own translations (its qtbase catalogue, from Qt's translations folder) for
// `locale`, so that the texts Qt draws itself (standard buttons, the memo's context menu, the
// folder chooser) follow the desktop's language. The window's own texts have no translation.
// Returns the installed translator, owned by the application; nullptr where Qt has no
// catalogue for the language (English needs none).
QTranslator* InstallQtTranslations(const QLocale& locale);
