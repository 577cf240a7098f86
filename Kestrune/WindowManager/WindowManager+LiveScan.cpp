/*
 * Scans the windows of running applications and gives each one it keeps a verdict on whether it
 * can be tiled. It starts from a list of candidates and an enumeration per application, each given
 * by the caller or made here. For each window it works out the Spaces the window counts as being
 * on and drops those in full screen or on another desktop. New windows are then measured through
 * Accessibility, while managed ones skip that. Windows judged unfit stay in the result with their
 * verdict, so a caller has to read it.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <map>

namespace kestrune {

namespace {

using Kind = WindowAdmission::WindowKind;
using Tileability = WindowAdmission::PhysicalTileability;

// Copies the value out, so the result doesn't depend on the map afterwards. A missing key gives an
// empty optional, which callers can tell from a stored value.
template <class Map, class Key>
auto entryOf(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// Gives the Spaces a window counts as being on, which for a hosted tile can differ from the
// enumerated ones. Take home desktop 5 and container 90: a read of {90} gives {5}. A read of {90,
// 7}, with 7 another user desktop, gives the enumerated list, and so does {5} alone, as the
// container is not in it.
std::vector<SpaceId> WindowManager::scanSpacesOf(WindowNumber wid, Pid pid, const AXElement& element,
                                                 const ApplicationScan& enumeration) {
    const auto listed = [&] {
        auto spaces = entryOf(enumeration.spacesByWindow, wid).value_or(std::vector<SpaceId>{});
        // A float held in front by the float host is on it beside its own
        // desktop: that is not a window on two desktops.
        if (const auto floatHost = floats.floatHostSpace) std::erase(spaces, *floatHost);
        return spaces;
    };
    const auto host = model.tileHosts.host(wid);
    // Number, process and element must all agree before the host record is used, so a record made
    // for another window with the same number can't lend its home to this one.
    if (!host || !host->admitted || host->pid != pid || !(host->element == element)) return listed();
    // A window held in its container counts as on its home desktop: the
    // window server lists it on the container, not the desktop it is shown on.
    const auto read = desktopTransition().membership.observe(wid, host->space, context_.host().processInfo().uptime(),
                                                             context_.spaceMover().bridgedSpacesForWindow(wid));
    const SpaceId home = host->key.spaceID;
    // A missing reading is no sign that the window has left, so it still counts as being at home.
    if (!read) return {home};
    SkyLight& skyLight = context_.skyLight();
    for (SpaceId space : *read) {
        const auto type = skyLight.rawSpaceType(space);
        // A full screen Space or a user desktop other than home outweighs the container, so this
        // test has to come before the search for the container below.
        if (type == static_cast<std::int32_t>(SpaceType::fullscreen) ||
            (type == static_cast<std::int32_t>(SpaceType::user) && space != home))
            return listed();
    }
    if (std::find(read->begin(), read->end(), host->space) != read->end()) return {home};
    return listed();
}

// `spaceID` 0 means no desktop filter, and then only regular applications are kept. `allManaged`
// must be sorted, since membership is tested by binary search; in an unsorted list a managed
// window could be missed and judged as new.
LiveScan WindowManager::scanLiveWindows(SpaceId spaceID, const std::vector<WindowNumber>& allManaged,
                                        const AXClient::CandidateScan* candidatesGiven,
                                        const ApplicationScan* enumerationGiven) {
    AXClient& ax = context_.axClient();
    SkyLight& skyLight = context_.skyLight();
    std::optional<AXClient::CandidateScan> ownCandidates;
    if (!candidatesGiven) ownCandidates = ax.candidateApplications();
    const AXClient::CandidateScan& candidates = candidatesGiven ? *candidatesGiven : *ownCandidates;
    std::optional<ApplicationScan> ownEnumeration;
    if (!enumerationGiven)
        ownEnumeration = enumerateApplications(
            candidates, spaceID != 0, spaceID != 0 ? std::optional<std::set<SpaceId>>({spaceID}) : std::nullopt);
    const ApplicationScan& enumeration = enumerationGiven ? *enumerationGiven : *ownEnumeration;

    // Read once, so recent moves are all measured against the same moment.
    const double scanNow = context_.host().processInfo().uptime();
    const auto& rules = this->rules->rules();
    const auto overrun = context_.titlePatternOverruns().reporter();
    // Windows share a handful of Spaces: ask the window server once per Space in a scan.
    std::map<SpaceId, bool> fullScreenSpaces;
    const auto isFullScreenSpace = [&](SpaceId space) {
        auto [known, added] = fullScreenSpaces.try_emplace(space, false);
        if (added) known->second = skyLight.rawSpaceType(space) == static_cast<std::int32_t>(SpaceType::fullscreen);
        return known->second;
    };

    LiveScan scan;
    scan.apps = enumeration.apps;
    scan.stdWins = enumeration.stdWins;
    scan.withID = enumeration.withID;
    for (const ApplicationScan::Entry& entry : enumeration.entries) {
        const RunningApp& app = entry.app;
        if (!entry.windows) {
            // An application whose windows couldn't be read is reported by its process, so it can
            // be told from one that has no windows.
            scan.unreadablePids.insert(app.pid);
            continue;
        }
        const bool regular = app.policy == ActivationPolicy::regular;
        for (const ApplicationScan::Window& window : *entry.windows) {
            const WindowNumber wid = window.windowID;
            if (scratchpad().canvas->containsWindow(wid)) continue;
            const std::vector<SpaceId> spaces = scanSpacesOf(wid, app.pid, window.element, enumeration);
            if (std::any_of(spaces.begin(), spaces.end(), isFullScreenSpace)) continue;
            std::optional<bool> fullScreen;
            {
                const auto bracket = ax.withTimeout(window.element);
                fullScreen = ax.readBool(window.element, "AXFullScreen");
            }
            // Only a definite yes drops the window; an attribute that couldn't be read lets it
            // through.
            if (fullScreen == true) continue;
            // An empty Space list says nothing about where the window is, so such a window is kept
            // for the desktop asked about.
            if (spaceID != 0 && !spaces.empty() && std::find(spaces.begin(), spaces.end(), spaceID) == spaces.end())
                continue;
            const bool managed = std::binary_search(allManaged.begin(), allManaged.end(), wid);
            if (spaceID != 0 && managed) {
                const auto arrival = entryOf(model.moveArrivals, wid);
                // A window on the move may be listed on two desktops for a moment. One that
                // arrived at 100.0 is left alone by a scan at 100.6; at 101.0 the second is over,
                // and two Spaces make it a sticky candidate, which keeps it out of `live`.
                const bool beingMoved = arrival && scanNow - arrival->at < 1.0;
                if (!beingMoved && spaces.size() >= 2) {
                    scan.stickyCandidateIDs.insert(wid);
                    continue;
                }
            }
            if (spaceID == 0 && !regular) continue;

            Tileability tileability = Tileability::eligible;
            bool dialog = false;
            // Managed windows skip the checks under `general` and stay eligible, so one failed
            // read can't change their verdict.
            bool general = !managed;
            if (window.kind == Kind::auxiliary) {
                // Without the set of discoverable windows, a new auxiliary window can't be looked
                // up and is deferred, while a managed one stays eligible.
                if (!candidates.discoverableWindows) {
                    tileability = managed ? Tileability::eligible : Tileability::deferred;
                    general = false;
                } else if (managed) {
                    // A managed auxiliary window with no known layer is reported in `offScreen`
                    // instead of `live`.
                    if (!candidates.layerByWindow.count(wid)) {
                        scan.offScreen.insert(wid);
                        continue;
                    }
                    tileability = Tileability::eligible;
                } else if (!candidates.discoverableWindows->count(wid)) {
                    continue;
                }
            }
            if (general) {
                const auto layer = entryOf(candidates.layerByWindow, wid);
                const auto alpha = entryOf(candidates.alphaByWindow, wid);
                const auto spaceCount = static_cast<std::int64_t>(spaces.size());
                // The starting verdict stands for a window on two or more Spaces, whose position
                // is then not asked about. An unreadable answer defers, while a definite no
                // rejects.
                Tileability physical = Tileability::reject;
                if (spaces.size() < 2) {
                    const auto bracket = ax.withTimeout(window.element);
                    const auto position = ax.isSettable(window.element, "AXPosition");
                    if (!position)
                        physical = Tileability::deferred;
                    else if (!*position)
                        physical = Tileability::reject;
                    else
                        physical = WindowAdmission::physicalTileability(
                            true, ax.isSettable(window.element, "AXSize"), spaceCount);
                }
                const auto readFrame = [&]() -> std::optional<Rect> {
                    const auto bracket = ax.withTimeout(window.element);
                    return ax.readFrame(window.element);
                };
                const auto light = [&](Tileability given) {
                    const auto frame = readFrame();
                    if (!frame) return Tileability::deferred;
                    return WindowAdmission::lightAdmission(window.kind, given, spaceCount, layer, alpha, frame->width(),
                                                           frame->height(), ax.windowLevels());
                };
                // Also sets `dialog`, which ends up in the live entry. A failed read of the frame
                // or the signals defers the window and leaves `dialog` false.
                const auto signalsAdmission = [&](bool requiresMainWindow) {
                    const auto frame = readFrame();
                    if (!frame) return Tileability::deferred;
                    std::optional<WindowAdmission::WindowSignals> signals;
                    {
                        const auto bracket = ax.withTimeout(window.element);
                        // The writability as read above: asked only of a movable window.
                        const auto writability = physical == Tileability::eligible
                                                     ? AXClient::GeometryWritability::movableAndResizable
                                                     : AXClient::GeometryWritability::movableOnly;
                        signals = ax.windowSignals(window.element, spaces, layer, alpha, writability, *frame);
                    }
                    if (!signals) return Tileability::deferred;
                    dialog = signals->isModal;
                    return WindowAdmission::axAdmission(*signals, requiresMainWindow, 300, 200);
                };
                if (window.kind == Kind::auxiliary) {
                    tileability = physical == Tileability::reject || physical == Tileability::deferred
                                      ? physical
                                      : light(physical);
                } else if (regular) {
                    // An eligible window gets the light test and a float-only one the test on its
                    // signals. Deferred and rejected verdicts pass through unchanged.
                    if (physical == Tileability::eligible)
                        tileability = light(Tileability::eligible);
                    else if (physical == Tileability::floatOnly)
                        tileability = signalsAdmission(false);
                    else
                        tileability = physical;
                } else if (physical == Tileability::reject) {
                    tileability = physical;
                } else {
                    std::optional<std::string> title;
                    {
                        const auto bracket = ax.withTimeout(window.element);
                        title = ax.readString(window.element, "AXTitle");
                    }
                    if (!title) {
                        tileability = Tileability::deferred;
                    } else {
                        // The rules give three answers. No value leaves the choice to the signals
                        // test, which here asks for a main window; false takes the physical
                        // verdict without that test; true rejects. The title is an input to the
                        // rules, so an unreadable one defers the window before they are asked.
                        const auto ignored = RuleResolver::resolvedIsIgnored(rules, app.bundleIdentifier, std::string_view(*title), overrun);
                        if (!ignored) {
                            tileability = physical == Tileability::deferred ? physical : signalsAdmission(true);
                            // The bundle is remembered on the Accessibility client and so outlasts
                            // this scan. A deferred answer from the signals test is enough for
                            // that; a reject is not.
                            if (physical != Tileability::deferred && tileability != Tileability::reject &&
                                app.bundleIdentifier)
                                ax.knownManageableBundles.insert(*app.bundleIdentifier);
                        } else if (!*ignored) {
                            tileability = physical;
                            if (physical != Tileability::deferred && app.bundleIdentifier)
                                ax.knownManageableBundles.insert(*app.bundleIdentifier);
                        } else {
                            tileability = Tileability::reject;
                        }
                    }
                }
            }
            // Rejected and deferred windows are counted too, so the count matches the length of
            // `live`.
            scan.onSpace += 1;
            scan.live.push_back(
                LiveEntry{app, window.element, wid, window.kind, tileability, window.kind == Kind::auxiliary || dialog});
        }
    }
    return scan;
}

}  // namespace kestrune
