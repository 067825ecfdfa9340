/*
 * Builds one fixed palette from a handful of base colours, without asking the desktop's theme.
 * Each role is set for the active, inactive and disabled groups in turn, and only the disabled
 * group differs.
 */
#include "classic_palette.h"

#include <QColor>

QPalette ClassicPalette()
{
    const QColor face(0xD4, 0xD0, 0xC8);
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor shadow(0x80, 0x80, 0x80);
    const QColor darkShadow(0x40, 0x40, 0x40);
    const QColor highlight(0x0A, 0x24, 0x6A);

    QPalette colours;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? shadow : black;
        colours.setColor(group, QPalette::WindowText, text);
        colours.setColor(group, QPalette::Button, face);
        colours.setColor(group, QPalette::Light, white);
        colours.setColor(group, QPalette::Midlight, face);
        colours.setColor(group, QPalette::Dark, shadow);
        // A factor of 150 divides the brightness by 1.5, taking 212 to about 141, between face and
        // shadow.
        colours.setColor(group, QPalette::Mid, face.darker(150));
        colours.setColor(group, QPalette::Text, text);
        colours.setColor(group, QPalette::BrightText, white);
        colours.setColor(group, QPalette::ButtonText, text);
        // A disabled edit field takes the face colour, so it blends into the window around it.
        colours.setColor(group, QPalette::Base, disabled ? face : white);
        colours.setColor(group, QPalette::Window, face);
        colours.setColor(group, QPalette::Shadow, darkShadow);
        // The highlighted text stays white in every group, so the disabled highlight must be dark
        // enough to carry it.
        colours.setColor(group, QPalette::Highlight, disabled ? shadow : highlight);
        colours.setColor(group, QPalette::HighlightedText, white);
        colours.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
        colours.setColor(group, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
        colours.setColor(group, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
        colours.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        // Black even when disabled, since the tip's pale background is the same in all groups.
        colours.setColor(group, QPalette::ToolTipText, black);
        colours.setColor(group, QPalette::PlaceholderText, shadow);
    }
    return colours;
}
