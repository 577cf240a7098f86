/*
 * Changes the limelight and border settings on command and decides which commands wake the
 * minimap. The setting commands read the stored value, write the new one and only then tell the
 * overlay, if there is one, to apply its configuration. The limelight also keeps a remembered
 * intensity in the user defaults, which goes into the toggle and step rules and is renewed from
 * their result.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/Overlays/LimelightIntensity.hpp"
#include "KestruneRules/Overlays/LimelightToggle.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr const char* intensityKey = "limelight.intensity";
constexpr const char* rememberedKey = "limelightLastIntensity";

// Keeps whatever the rules return between 0 and 1 before it is stored.
double withinUnit(double value) { return std::clamp(value, 0.0, 1.0); }

// Only an explicit number counts; anything else is off.
double limelightIntensity(const ConfigStore& store) {
    const auto read = ConfigKeyPath::get(store.config, intensityKey);
    if (!read || !read->explicit_) return 0;
    return read->value.doubleValue().value_or(0);
}

double rememberedIntensity(const UserDefaults& defaults) {
    const auto stored = defaults.object(rememberedKey);
    if (!stored) return 0;
    // A whole number such as 1 may be held as an integer, so both forms are accepted. A missing
    // value or one of another type reads as 0.
    if (const double* real = stored->asReal()) return *real;
    if (const std::int64_t* whole = stored->asInteger()) return static_cast<double>(*whole);
    return 0;
}

}  // namespace

void WindowManager::toggleLimelight() {
    ConfigStore& store = context_.configStore();
    UserDefaults& defaults = *settings().defaults();
    const auto toggled = LimelightToggle::toggle(limelightIntensity(store), rememberedIntensity(defaults));
    // Both values are stored before the overlay is told, so it cannot apply a half-written pair.
    store.set(intensityKey, JSONValue(withinUnit(toggled.intensity)));
    defaults.setObject(rememberedKey, PlistValue(withinUnit(toggled.remembered)));
    if (collaborators.limelight) collaborators.limelight->applyConfiguration(false);
}

void WindowManager::stepLimelightIntensity(std::int64_t direction) {
    ConfigStore& store = context_.configStore();
    UserDefaults& defaults = *settings().defaults();
    const auto adjusted =
        LimelightIntensity::adjust(limelightIntensity(store), rememberedIntensity(defaults), direction);
    store.set(intensityKey, JSONValue(withinUnit(adjusted.intensity)));
    defaults.setObject(rememberedKey, PlistValue(withinUnit(adjusted.remembered)));
    if (collaborators.limelight) collaborators.limelight->applyConfiguration(false);
}

void WindowManager::toggleBorder() {
    const auto read = ConfigKeyPath::get(context_.configStore().config, "border.enabled");
    // An unset, implicit or non-boolean value counts as off, so the first toggle then writes true.
    const std::optional<bool> enabled = read && read->explicit_ ? read->value.boolValue() : std::nullopt;
    context_.configStore().set("border.enabled", JSONValue(!enabled.value_or(false)));
    if (collaborators.border) collaborators.border->applyConfiguration();
}

void WindowManager::wakeMinimapForNavigation(const CommandIdentity& command) {
    using K = CommandIdentity::Kind;
    // Waking is the default: a command kind not listed here passes on to the setting and the
    // display under the pointer.
    switch (command.kind()) {
        case K::cycleFloatSwitcher:
        case K::cycleFloatSwitcherPrev:
        case K::toggleMinimap:
        case K::toggleLimelight:
        case K::toggleBorder:
        case K::decreaseLimelightIntensity:
        case K::increaseLimelightIntensity:
        case K::toggleSwitcher:
        case K::openJump:
        case K::cycleSwitcherPrev:
        case K::retile:
        case K::toggleScratchpad:
        case K::moveToScratchpad:
        case K::cycleScratchpadBackdrop:
        case K::toggleInfiniteCanvas: return;
        default: break;
    }
    if (!settings().boolSetting("minimap.wake-on-navigation", true)) return;
    const auto display = DisplayInfo::underPointer(context_.displayModel());
    if (display && collaborators.minimap) collaborators.minimap->wakeIfEnabled(display->uuid);
}

}  // namespace kestrune
