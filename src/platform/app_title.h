#pragma once

#include <QString>

// The application title: captions of the program's message boxes and progress windows.
inline const QString kApplicationTitle = QStringLiteral("Quorlin by zorbik");
