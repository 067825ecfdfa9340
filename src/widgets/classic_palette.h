#pragma once

#include <QPalette>

// The classic light system colours of Windows, which the window was laid out for, for every
// colour role in every group: button face #D4D0C8, window text and button text black,
// white edit fields, a dark blue highlight with white text, grey disabled text, white and
// grey 3-D edges. The window's fixed colours were chosen to stand beside these, so the window
// takes this palette whatever the desktop's theme; a dark theme would otherwise turn its
// texts white on light blue and hide the radio buttons' state.
QPalette ClassicPalette();
