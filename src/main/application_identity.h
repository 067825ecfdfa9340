#pragma once

// Names the running application: its title (the caption of its message boxes and progress
// windows) and its desktop entry.
void SetApplicationIdentity();
