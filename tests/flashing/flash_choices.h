#pragma once

#include "flashing/flash_choice.h"
#include "run_state/status_text.h"

#include <QString>
#include <QStringList>

#include <cstddef>

// What the flashing tests choose and expect, shared by the tests of one window and of several.

// Loader buttons in test order: 0 "normal" ... 3 "st 32" ... 6 "intel w 16".
constexpr int kNormal = 0;
constexpr int kSt32 = 3;

inline flashing::FlashChoice choiceOf(const QString& model, const QString& version, int loader, bool boot1)
{
    flashing::FlashChoice choice{model, version, {}, boot1};
    if (loader >= 0)
        choice.loaderSelected[std::size_t(loader)] = true;
    return choice;
}

inline const QStringList kFlashLayoutNk{"3210-531.fls", "boot.bin", "f_loader.bin"};

inline const StatusUpdate kStillRunning =
    StatusUpdate::Passing(QStringLiteral("Quorlin: NOT DONE! FLASH.EXE IS STILL RUNNING!"));
