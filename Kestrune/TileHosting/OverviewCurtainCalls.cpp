/*
 * Reduces the curtain operations to changes of two fields, the held generation and the opaque exit
 * cover, plus their log lines, and looks for a shield in the on-screen window list. Cleanup clears
 * both fields, so an exit fade asked for after it finds no match and does nothing.
 */
#include "Kestrune/TileHosting/OverviewCurtainCalls.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Platform/Graphics/Graphics.hpp"

// The curtains hold no panels, captures or Spaces yet: these are their state
// changes and lines.

namespace kestrune {

// A curtain without a generation is left alone, so a repeated cleanup logs nothing. Unforced, a
// curtain holding 7 ignores a request for 6 or for none.
void overviewCurtainCleanUp(JQX246MissionControlCurtain& curtain, std::optional<std::uint64_t> generation, bool force,
                            Logger& logger) {
    if (!curtain.generation) return;
    if (!force && generation != curtain.generation) return;
    const std::uint64_t held = *curtain.generation;
    curtain.exitCoverOpaque = false;
    curtain.generation.reset();
    logger.log(LogLevel::info, "JQX246-MC curtain cleanup generation=" + std::to_string(held) + " panels=0");
}

void overviewCurtainClearPendingPlates(JQX246MissionControlCurtain&) {}

void overviewCurtainLogNativeArrangement(JQX246MissionControlCurtain&, std::uint64_t, const std::vector<WindowNumber>&) {
}

// Writes a line and leaves both fields as they are; taking the curtain down remains the cleanup's
// work.
void overviewCurtainBeginExitFade(JQX246MissionControlCurtain& curtain, std::uint64_t generation, Logger& logger) {
    if (curtain.generation != generation || !curtain.exitCoverOpaque) return;
    logger.log(LogLevel::info,
               "JQX246-MC curtain exit fade begin generation=" + std::to_string(generation) + " durationMs=300");
}

// A list that cannot be read is told apart from one without a shield, and entries that are not
// dictionaries are skipped.
std::string overviewShieldDescription(ProcessContext& context) {
    Host& host = context.host();
    const auto list = host.graphics().windowList(windowListOption::onScreenWithoutDesktop, 0);
    const auto* entries = list ? list->asArray() : nullptr;
    if (!entries) return "unreadable";
    for (const PlistValue& entry : *entries) {
        const auto* dictionary = entry.asDictionary();
        if (dictionary && MissionControlLabelOverlay::isExposeShieldWindow(host.processInfo(), *dictionary))
            return "shield";
    }
    return "none";
}

}  // namespace kestrune
