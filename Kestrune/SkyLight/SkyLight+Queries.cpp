#include "Kestrune/SkyLight/SkyLight.hpp"

#include <algorithm>
#include <limits>

namespace kestrune {

namespace {

// Elements that are not unsigned numbers in range are passed over; false
// (and `out` empty) for an answer that is no list.
template <class Number>
bool numbersInto(const std::optional<PlistValue>& answer, std::vector<Number>& out) {
    out.clear();
    if (!answer || !answer->asArray()) return false;
    out.reserve(answer->asArray()->size());
    for (const auto& element : *answer->asArray()) {
        if (element.asString()) continue;
        if (auto number = element.unsignedReading(); number && *number <= std::numeric_limits<Number>::max())
            out.push_back(static_cast<Number>(*number));
    }
    return true;
}

template <class Number>
std::optional<std::vector<Number>> numbersOf(const std::optional<PlistValue>& answer) {
    std::vector<Number> out;
    if (!numbersInto(answer, out)) return std::nullopt;
    return out;
}

}  // namespace

std::shared_ptr<const DisplaySpacesList> SkyLight::displaySpacesFrom(std::optional<PlistValue> answer) {
    if (!answer) return nullptr;
    PlistValue::Storage storage = std::move(*answer).take();
    auto* entries = std::get_if<PlistArray>(&storage);
    if (!entries) return nullptr;
    auto list = std::make_shared<DisplaySpacesList>();
    list->reserve(entries->size());
    for (auto& entry : *entries) {
        PlistValue::Storage content = std::move(entry).take();
        auto* dictionary = std::get_if<PlistDictionary>(&content);
        if (!dictionary) return nullptr;
        list->push_back(std::move(*dictionary));
    }
    return list;
}

std::shared_ptr<const DisplaySpacesList> SkyLight::managedDisplaySpaces() {
    if (displaySpacesSnapshot_ && onMain()) return displaySpacesSnapshot_;
    if (!has(SkyLightFunction::slsCopyManagedDisplaySpaces)) return nullptr;
    const bool main = onMain();
    return timed("SLSCopyManagedDisplaySpaces", [&] {
        auto answer = services_.windowServer.copyManagedDisplaySpaces(connection());
        return main ? keptDisplaySpacesFrom(std::move(answer)) : displaySpacesFrom(std::move(answer));
    });
}

std::shared_ptr<const DisplaySpacesList> SkyLight::keptDisplaySpacesFrom(std::optional<PlistValue> answer) {
    // An answer equal to the last one read is that list again. A server that
    // kept its answer shares the entries' parts with it, so they compare at a glance.
    std::shared_ptr<const DisplaySpacesList>& kept = keptDisplaySpaces_;
    if (const PlistArray* entries = answer ? answer->asArray() : nullptr;
        entries && kept && entries->size() == kept->size() &&
        std::equal(entries->begin(), entries->end(), kept->begin(),
                   [](const PlistValue& entry, const PlistDictionary& was) {
                       const PlistDictionary* dictionary = entry.asDictionary();
                       return dictionary && *dictionary == was;
                   }))
        return kept;
    kept = displaySpacesFrom(std::move(answer));
    return kept;
}

SkyLight::SnapshotScope SkyLight::installDisplaySpacesSnapshot() {
    if (!onMain() || displaySpacesSnapshot_) return {};
    auto list = managedDisplaySpaces();
    displaySpacesSnapshot_ = list ? std::move(list) : std::make_shared<const DisplaySpacesList>();
    return SnapshotScope([this] { displaySpacesSnapshot_.reset(); });
}

SkyLight::SnapshotScope SkyLight::installDisplaySpacesSnapshot(std::shared_ptr<const DisplaySpacesList> list) {
    if (!onMain() || displaySpacesSnapshot_) return {};
    displaySpacesSnapshot_ = list ? std::move(list) : std::make_shared<const DisplaySpacesList>();
    return SnapshotScope([this] { displaySpacesSnapshot_.reset(); });
}

std::optional<SpaceId> SkyLight::managedDisplayCurrentSpace(std::string_view display, bool fresh) {
    if (!fresh && currentSpaceSnapshot_.installed && onMain() && currentSpaceSnapshot_.display == display)
        return currentSpaceSnapshot_.none ? std::nullopt : std::optional<SpaceId>(currentSpaceSnapshot_.space);
    if (!has(SkyLightFunction::slsManagedDisplayGetCurrentSpace)) return std::nullopt;
    const SpaceId space = timed("SLSManagedDisplayGetCurrentSpace", [&] {
        return services_.windowServer.managedDisplayGetCurrentSpace(connection(), display);
    });
    return space == 0 ? std::nullopt : std::optional<SpaceId>(space);
}

SkyLight::SnapshotScope SkyLight::installCurrentSpaceSnapshot(std::string_view display) {
    if (!services_.timing.benchSwitches.isOn(BenchSwitch::navreads) || !onMain() || currentSpaceSnapshot_.installed)
        return {};
    CurrentSpaceSnapshot previous = currentSpaceSnapshot_;
    const auto space = managedDisplayCurrentSpace(display);
    currentSpaceSnapshot_ = CurrentSpaceSnapshot{std::string(display), space.value_or(0), !space, true};
    return SnapshotScope([this, previous = std::move(previous)] {
        currentSpaceSnapshot_ = previous;
        currentSpaceSnapshot_.installed = false;
    });
}

std::optional<std::int32_t> SkyLight::rawSpaceType(SpaceId space) {
    if (!has(SkyLightFunction::slsSpaceGetType)) return std::nullopt;
    return timed("SLSSpaceGetType", [&] { return services_.windowServer.spaceGetType(connection(), space); });
}

std::optional<SpaceType> SkyLight::spaceType(SpaceId space) {
    const auto raw = rawSpaceType(space);
    return raw ? spaceTypeFromRaw(*raw) : std::nullopt;
}

std::optional<std::vector<WindowNumber>> SkyLight::windowsOnSpace(SpaceId space, bool allWindows) {
    if (!has(SkyLightFunction::slsCopyWindowsWithOptionsAndTags)) return std::nullopt;
    return timed("SLSCopyWindowsWithOptionsAndTags", [&] {
        const SpaceId spaces[] = {space};
        std::uint64_t setTags = 0;
        std::uint64_t clearTags = 0;
        return numbersOf<WindowNumber>(services_.windowServer.copyWindowsWithOptionsAndTags(
            connection(), 0, spaces, allWindows ? 7 : 2, setTags, clearTags));
    });
}

std::vector<SpaceId> SkyLight::spacesForWindow(WindowNumber window) {
    if (!has(SkyLightFunction::slsCopySpacesForWindows)) return {};
    return timed("SLSCopySpacesForWindows", [&] {
        const WindowNumber windows[] = {window};
        return numbersOf<SpaceId>(services_.windowServer.copySpacesForWindows(connection(), 7, windows))
            .value_or(std::vector<SpaceId>{});
    });
}

std::optional<std::vector<SpaceId>> SkyLight::allSpaceIDs() {
    if (!has(SkyLightFunction::slsCopySpaces)) return std::nullopt;
    return numbersOf<SpaceId>(services_.windowServer.copySpaces(connection(), 0xffff));
}

bool SkyLight::allSpaceIDs(std::vector<SpaceId>& into) {
    if (!has(SkyLightFunction::slsCopySpaces)) {
        into.clear();
        return false;
    }
    return numbersInto(services_.windowServer.copySpaces(connection(), 0xffff), into);
}

std::optional<std::string> SkyLight::spaceName(SpaceId space) {
    if (!has(SkyLightFunction::slsSpaceCopyName)) return std::nullopt;
    return services_.windowServer.spaceCopyName(connection(), space);
}

std::optional<std::int32_t> SkyLight::spaceManagementMode() {
    modeMutex_->lock();
    if (!spaceManagementMode_) {
        spaceManagementMode_.emplace();
        if (has(SkyLightFunction::slsGetSpaceManagementMode))
            *spaceManagementMode_ = services_.windowServer.getSpaceManagementMode(connection());
    }
    const auto mode = *spaceManagementMode_;
    modeMutex_->unlock();
    return mode;
}

bool SkyLight::isWindowGone(WindowNumber window) {
    const WindowNumber windows[] = {window};
    const auto answer = services_.graphics.describeWindows(windows);
    if (!answer || !answer->asArray()) return false;
    for (const auto& entry : *answer->asArray())
        if (!entry.asDictionary()) return false;
    for (const auto& entry : *answer->asArray()) {
        const auto& description = *entry.asDictionary();
        auto number = description.find("kCGWindowNumber");
        if (number == description.end()) continue;
        if (auto value = number->second.unsignedReading(); value && *value == window) return false;
    }
    return true;
}

}  // namespace kestrune
