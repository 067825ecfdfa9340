#pragma once

#include <QString>

#include <array>
#include <cstddef>

namespace flashing {

// What the window shows at the moment of a flash click.
struct FlashChoice {
    QString model;   // Label2: "3210", or "none" before the first selection
    QString version; // Label4: "5.31", or "none"
    // The loader buttons in the order they are tested, top to bottom on screen:
    // HyperRadioButton1, 2, 5, 6, 7, 8, 9 ("normal" ... "intel w 16").
    std::array<bool, 7> loaderSelected{};
    bool boot1Selected = true; // HyperRadioButton3 ("boot 1"); otherwise "boot 2"
};

// The label text of a side that has not been chosen yet.
inline const QString kNotChosen = QStringLiteral("none");

} // namespace flashing
