#pragma once

// The window asks for "MS Sans Serif" and "Verdana" by name, so Windows gets them; where
// they are not installed, faces of the same build and size stand in.
void UseAvailableFaces();
