#include "workspace_files.h"

#include "selection.h"

namespace flashing {

namespace {

const QString kToolConfigurationTarget = QStringLiteral("c:\\flasher\\flasher.cfg");

// The loader image of each button, in test order. The numbers do not follow the screen:
// "st 32" (the fourth) takes l7, the three below it l4 to l6.
const std::array<QString, 7> kLoaderSources = {
    QStringLiteral("\\cfg\\l1.bin"), QStringLiteral("\\cfg\\l2.bin"), QStringLiteral("\\cfg\\l3.bin"),
    QStringLiteral("\\cfg\\l7.bin"), QStringLiteral("\\cfg\\l4.bin"), QStringLiteral("\\cfg\\l5.bin"),
    QStringLiteral("\\cfg\\l6.bin"),
};
const QString kBoot1Source = QStringLiteral("\\cfg\\b1.bin");
const QString kBoot2Source = QStringLiteral("\\cfg\\b2.bin");

const CopyStep kAliasId{QStringLiteral("\\flasher\\alias.id"), QStringLiteral("c:\\flasher\\alias.id")};
const CopyStep kFlasherCom{QStringLiteral("\\flasher\\flasher.com"),
                           QStringLiteral("c:\\flasher\\flasher.com")};

} // namespace

std::vector<CopyStep> FlashWorkspaceFiles(const FlashChoice& choice)
{
    std::vector<CopyStep> steps;
    // Each button is tested on its own: were several selected, the last would remain.
    for (std::size_t button = 0; button < kLoaderSources.size(); ++button) {
        if (choice.loaderSelected[button])
            steps.push_back({kLoaderSources[button], kLoaderTarget});
    }
    const QString image = catalogue::FirmwareImageName(choice.model, choice.version);
    steps.insert(
        steps.end(),
        {
            {choice.boot1Selected ? kBoot1Source : kBoot2Source, kBootTarget},
            {QStringLiteral("\\flashe\\") + image, QStringLiteral("c:\\nk_files\\") + image},
            kAliasId,
            kFlasherCom,
            kFlashProgramCopy,
            {QStringLiteral("\\cfg\\") + choice.model + QStringLiteral(".cfg"), kToolConfigurationTarget},
        });
    return steps;
}

std::vector<CopyStep> DefaultWorkspaceFiles()
{
    return {
        {kLoaderSources[0], kLoaderTarget},
        {kBoot1Source, kBootTarget},
        kAliasId,
        kFlasherCom,
        {QStringLiteral("\\cfg\\flasher.cfg"), kToolConfigurationTarget},
    };
}

} // namespace flashing
