/*
 * Sets both names through Qt's static setters, so no application object is passed.
 */
#include "main/application_identity.h"

#include "platform/app_title.h"

#include <QGuiApplication>

void SetApplicationIdentity()
{
    QGuiApplication::setApplicationName(kApplicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("quorlin"));
}
