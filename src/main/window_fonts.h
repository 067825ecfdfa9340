#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The layout names the faces of Windows, which it was made for, so Windows gets them; where one
// is not installed, a face of the same build and size stands in for it.
struct FaceStandIns {
    QString face;
    QStringList standIns; // best first
};

// The faces the layout names, "MS Sans Serif" and "Verdana", with their stand-ins.
QList<FaceStandIns> LayoutFaces();

// The face that text asking for `named.face` is drawn in: the face itself when it is
// installed, else its first installed stand-in, else the face (left to Qt's own fallback).
QString InstalledFace(const FaceStandIns& named, const QStringList& installedFamilies);

// Sets up the window's fonts around `setUp`, which builds its controls from the layout:
// - the window font becomes the application's, so the window's message boxes and progress
//   windows share it, and all text is drawn as on the layout's own system: glyphs on whole
//   pixels (full hinting), and no OpenType shaping where the script needs none;
// - each control gets the installed face the moment its font is set, before any text is
//   measured in it, and so do the controls' other font settings (hover, header and
//   highlight fonts) once they are built. Left to Qt, every font would first be looked up
//   under the missing name, a fallback sort through the font configuration for each face
//   and script: milliseconds of each start.
void SetUpWindowFonts(QWidget& window, const std::function<void()>& setUp);
