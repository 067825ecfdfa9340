#pragma once

#include "flash_choice.h"
#include "workspace_layout.h"

#include <vector>

// Which files make up the workspace, in the order they are written.
namespace flashing {

// Where the loader and the boot image go, whichever was chosen.
inline const QString kLoaderTarget = QStringLiteral("c:\\nk_files\\f_loader.bin");
inline const QString kBootTarget = QStringLiteral("c:\\nk_files\\boot.bin");

// The flash program as a layout copies it, from the program folder into the workspace.
inline const CopyStep kFlashProgramCopy{QStringLiteral("\\flasher\\flash.exe"),
                                        QStringLiteral("c:\\flasher\\flash.exe")};

// For a flash: the selected loader(s), the boot image, the firmware image, the tool's
// alias.id, flasher.com and flash.exe, and the model's configuration as flasher.cfg.
std::vector<CopyStep> FlashWorkspaceFiles(const FlashChoice& choice);

// The default set: loader "normal", "boot 1", alias.id, flasher.com and the tool's default
// configuration; no flash.exe and no firmware image.
std::vector<CopyStep> DefaultWorkspaceFiles();

} // namespace flashing
