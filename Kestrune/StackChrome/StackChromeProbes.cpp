/*
 * Parses a colon-separated probe command and runs it on the stack chrome now on screen. Hosting
 * puts each visible panel that has no card container into a new container and records it in
 * probeHosts, the list that status and offset then walk; they have nothing to act on until a host
 * command has run. Separately, destroyStaleContainers takes down Spaces that carry the chrome
 * prefix but belong to neither an entry nor a probe.
 */
#include "Kestrune/StackChrome/StackChromeProbes.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

// The developer host probes: the chrome on screen tried in containers of
// its own at chosen levels, exclusively or joined, moved sideways and
// reported; and the clean-up of chrome containers an earlier run left.
// Everything is reported through log lines only.

namespace kestrune {

namespace {

/// A leading "+" reads as the sign it is; from_chars takes only "-".
std::string_view withoutPlus(std::string_view text) {
    // "+5" becomes "5". "+-5" gives an empty view, which the readers reject; otherwise the rest
    // would parse as -5. A lone "+" ends up empty as well.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return {};
    }
    return text;
}

const char* probeFlag(bool value) { return value ? "true" : "false"; }

}  // namespace

// Empty pieces are dropped, not kept as blanks: "host::5" gives "host" and "5", so the 5 is read
// as the backdrop level. A position cannot be skipped by leaving it empty.
std::vector<std::string> HostProbeCommand::pieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t colon = text.find(':', start);
        const std::size_t end = colon == std::string_view::npos ? text.size() : colon;
        if (end > start) out.emplace_back(text.substr(start, end - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return out;
}

std::optional<std::int32_t> HostProbeCommand::readLevel(std::string_view text) {
    const std::string_view digits = withoutPlus(text);
    if (digits.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects trailing text such as "12x", which from_chars would otherwise read as
    // 12. A number too large for 32 bits comes back as an error.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<double> HostProbeCommand::readDistance(std::string_view text) {
    const std::string_view digits = withoutPlus(text);
    if (digits.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars accepts "inf" and "nan" for a double, so the finite test is what keeps them out
    // of a transform.
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<HostProbeCommand> HostProbeCommand::parse(std::string_view text) {
    const std::vector<std::string> parts = pieces(text);
    if (parts.empty()) return std::nullopt;
    const std::string& word = parts.front();
    HostProbeCommand command;
    if (word == "host") {
        command.word = Word::host;
        // A level that cannot be read falls back to its default without failing the command:
        // "host:abc:5" uses the default for the backdrop and 5 for the scrollbar.
        if (parts.size() > 1) command.backdropLevel = readLevel(parts[1]).value_or(defaultBackdropLevel);
        if (parts.size() > 2) command.scrollbarLevel = readLevel(parts[2]).value_or(defaultScrollbarLevel);
        // Only a fourth piece that is exactly "join" turns exclusive off. "host:3:4:join" joins at
        // levels 3 and 4, while "host:join" stays exclusive, with "join" taken as an unreadable
        // backdrop level.
        command.exclusive = !(parts.size() > 3 && parts[3] == "join");
    } else if (word == "offset") {
        command.word = Word::offset;
        if (parts.size() > 1) command.dx = readDistance(parts[1]).value_or(0);
    } else if (word == "status") {
        command.word = Word::status;
    } else if (word == "observe") {
        command.word = Word::observe;
    } else if (word == "recard") {
        command.word = Word::recard;
    } else if (word == "restore") {
        command.word = Word::restore;
    } else {
        return std::nullopt;
    }
    return command;
}

void StackBackdropController::hostProbe(const std::string& text) {
    static constexpr int observeRetries = 40;
    const std::optional<HostProbeCommand> command = HostProbeCommand::parse(text);
    if (!command) {
        context_.logger().log(LogLevel::warn, "stacks: host-probe unknown command '" + text + "'");
        return;
    }
    switch (command->word) {
    case HostProbeCommand::Word::host:
        // Earlier probes are restored before new ones start, because hostProbes appends to
        // probeHosts and reads each window's present Spaces to find its home.
        restoreProbeHosts();
        hostProbes(command->backdropLevel, command->scrollbarLevel, command->exclusive);
        break;
    case HostProbeCommand::Word::offset: probeOffset(command->dx); break;
    case HostProbeCommand::Word::status:
        // With all set, the space argument is not looked at, so the 0 is only a filler.
        probeStatus(0, true);
        chromeStatus();
        break;
    case HostProbeCommand::Word::observe: observe(observeRetries); break;
    case HostProbeCommand::Word::recard: recard(); break;
    case HostProbeCommand::Word::restore: restoreProbeHosts(); break;
    }
}

void StackBackdropController::hostProbes(std::int32_t backdropLevel, std::int32_t scrollbarLevel, bool exclusive) {
    // The entries are copied first: probing changes no entry, but logs and
    // window-server calls must not hold a reference into the map.
    std::vector<std::pair<StackID, Entry>> candidates;
    // Entries with a card container are left out: their panels are already hosted, and a probe
    // would pull them away from the container that place moves.
    for (const auto& [id, entry] : entries)
        if (!entry.card && entry.backdrop->isVisible()) candidates.emplace_back(id, entry);
    Logger& logger = context_.logger();
    if (candidates.empty()) {
        logger.log(LogLevel::info, "stacks: host-probe no unhosted stack chrome on screen");
        return;
    }
    SpaceMover& mover = context_.spaceMover();
    for (const auto& [id, entry] : candidates) {
        // Read for the log only. "nil" covers both a stack without a glide Space and a level that
        // could not be read.
        const std::optional<SpaceId> glide = entry.item.glideSpace;
        std::string level = "nil";
        if (glide)
            if (auto read = mover.absoluteLevel(*glide)) level = std::to_string(*read);
        logger.log(LogLevel::info, "stacks: host-probe sid=" + id.raw + " window container space=" +
                                       std::to_string(glide.value_or(0)) + " level=" + level);
        probeHost(*entry.backdrop, "backdrop", backdropLevel, exclusive, entry.item.bounds);
        if (entry.scrollbar && entry.scrollbar->isVisible())
            probeHost(*entry.scrollbar, "scrollbar", scrollbarLevel, exclusive, entry.item.bounds);
    }
}

void StackBackdropController::probeHost(StackChromePanel& panel, const std::string& label, std::int32_t level,
                                        bool exclusive, const Rect& bounds) {
    SpaceMover& mover = context_.spaceMover();
    Logger& logger = context_.logger();
    const WindowNumber window = panel.windowNumber();
    const std::string head = "stacks: host-probe " + label + " wid=" + std::to_string(window);
    // Read before the window is added anywhere, since hosting changes the membership that is
    // logged and searched for a home below.
    const std::optional<std::vector<SpaceId>> before = mover.bridgedSpacesForWindow(window);

    const std::optional<SpaceId> container = mover.createTileHostSpace(newContainerName(), bounds);
    if (!container) {
        logger.log(LogLevel::warn, head + " container create refused");
        return;
    }
    // A level that could not be set does not stop the probe; the result goes into the log line, so
    // the hosting can still be judged.
    const bool set = mover.setAbsoluteLevel(*container, level);
    // The exclusive call adds the window to the container through the mover. The join form goes
    // through the bridged class and passes a list holding this one window.
    const bool hosted = exclusive ? mover.addWindowsToSpace(window, *container)
                                  : mover.performWithSpaceAndObjects(bridgedClass::addWindowsAndRemove,
                                                                     "initWithSpaceID:windows:options:", *container,
                                                                     WindowList{{window}}, 0);
    std::optional<SpaceId> home;
    // The home is the first Space listed that is not the new container: with 7 and 12 listed and
    // container 12, it is 7. It stays empty when the membership could not be read or lists no
    // other Space.
    if (before)
        for (SpaceId space : *before)
            if (space != *container) {
                home = space;
                break;
            }
    // Recorded even when hosting failed, because the container exists by now and would otherwise
    // be tracked nowhere. It must also come before the probeStatus call below, which finds the
    // container by searching this list.
    probeHosts.push_back(ProbeHost{*container, window, label, exclusive, home});
    logger.log(LogLevel::info, head + " space=" + std::to_string(*container) +
                                   " mode=" + (exclusive ? "exclusive" : "join") + " level=" + std::to_string(level) +
                                   "(set=" + probeFlag(set) + ") hosted=" + probeFlag(hosted) +
                                   " membershipBefore=" + formatSpaceList(before));
    probeStatus(*container, false);
}

void StackBackdropController::probeStatus(SpaceId space, bool all) {
    Logger& logger = context_.logger();
    if (all && probeHosts.empty()) {
        logger.log(LogLevel::info, "stacks: host-probe status: nothing hosted");
        return;
    }
    SpaceMover& mover = context_.spaceMover();
    std::vector<OwnWindow> own;
    bool ownRead = false;
    // The program's own windows are listed at the first probe that matches and reused for the
    // rest, so a status that matches nothing asks for no list.
    for (const ProbeHost& probe : probeHosts) {
        if (!all && probe.space != space) continue;
        if (!ownRead) {
            own = context_.host().panels().ownWindows();
            ownRead = true;
        }
        // Stays "nil" when the probed window is not among the program's own windows.
        std::string windowLevel = "nil";
        for (const OwnWindow& mine : own)
            if (mine.number == probe.window) {
                windowLevel = std::to_string(mine.level);
                break;
            }
        const auto level = mover.absoluteLevel(probe.space);
        logger.log(LogLevel::info, "stacks: host-probe status " + probe.label + " wid=" + std::to_string(probe.window) +
                                       " space=" + std::to_string(probe.space) +
                                       " level=" + (level ? std::to_string(*level) : std::string("nil")) +
                                       " membership=" + formatSpaceList(mover.bridgedSpacesForWindow(probe.window)) +
                                       " windowLevel=" + windowLevel);
    }
}

void StackBackdropController::probeOffset(double dx) {
    Logger& logger = context_.logger();
    if (probeHosts.empty()) {
        logger.log(LogLevel::info, "stacks: host-probe offset: nothing hosted (run host first)");
        return;
    }
    SpaceMover& mover = context_.spaceMover();
    for (const ProbeHost& probe : probeHosts) {
        // The offset is absolute and replaces the one before: "offset:50" sent twice leaves the
        // chrome 50 to the right, not 100. As in placeHosted, the sign is reversed, so that
        // command writes a tx of -50.
        const bool wrote = mover.setTransform(probe.space, AffineTransform::translation(-dx, 0));
        std::string readback = "nil";
        // Read back whether or not the write reported success, so the log can show a write that
        // was accepted but had no effect. After "offset:50" the expected text is "-50.0".
        if (const auto transform = mover.readTransform(probe.space)) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f", transform->tx);
            readback = text;
        }
        logger.log(LogLevel::info, "stacks: host-probe offset " + probe.label + " wid=" + std::to_string(probe.window) +
                                       " space=" + std::to_string(probe.space) + " dx=" + shortestDecimal(dx) +
                                       " wrote=" + probeFlag(wrote) + " readback.tx=" + readback);
    }
}

// Returns the list of Spaces as read at the start, so it still contains any destroyed here. An
// empty optional means the list could not be read, and then nothing has been touched.
std::optional<std::vector<SpaceId>> StackBackdropController::destroyStaleContainers() {
    SkyLight& skyLight = context_.skyLight();
    const std::optional<std::vector<SpaceId>> spaces = skyLight.allSpaceIDs();
    if (!spaces) return std::nullopt;
    // Containers of the probes count as used along with those of the entries, so a clean-up while
    // a probe is running leaves the probe in place.
    std::set<SpaceId> used;
    for (const auto& [id, entry] : entries) {
        if (entry.card) used.insert(entry.card->space);
        if (entry.bar) used.insert(entry.bar->space);
    }
    for (const ProbeHost& probe : probeHosts) used.insert(probe.space);

    const std::string prefix = containerPrefix();
    for (SpaceId space : *spaces) {
        if (used.count(space)) continue;
        const std::optional<std::string> name = skyLight.spaceName(space);
        // A Space whose name cannot be read is left alone, and the prefix has to stand at the very
        // start of the name; finding it further in does not count.
        if (!name || name->rfind(prefix, 0) != 0) continue;
        // A failed destruction is only logged, and the loop goes on to the next Space.
        const bool destroyed = context_.spaceMover().destroySpace(space);
        context_.logger().log(LogLevel::info, "stacks: destroyed a stale chrome container " + std::to_string(space) +
                                                  " (" + *name + ") destroyed=" + probeFlag(destroyed));
    }
    return spaces;
}

}  // namespace kestrune
