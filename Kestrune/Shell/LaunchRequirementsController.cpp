/*
 * Collects what the launch rules need from the running system and leaves the decision to
 * LaunchRequirements. evaluate combines the system's major version, the Spaces reading, the
 * accessibility trust and the last notified major, then keeps and logs one summary line.
 * showOlderMacOSNotice writes the user default that later evaluations read back, which links the
 * two methods across launches.
 */
#include "Kestrune/Shell/LaunchRequirementsController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Platform/Defaults/UserDefaults.hpp"

#include <limits>

namespace kestrune {

namespace {

constexpr const char* olderMacOSNoticeKey = "olderMacOSNoticeMajor";
// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t launchNoticeActivation = 1u << 1;

// The property list may hold the number as signed or unsigned, so both forms are tried. A value
// that does not fit an int reads as absent instead of being narrowed: 2147483648 gives nothing.
std::optional<int> storedNoticeMajor(const UserDefaults& defaults) {
    const PlistValue* value = defaults.find(olderMacOSNoticeKey);
    if (!value) return std::nullopt;
    if (const auto* signedValue = value->asInteger()) {
        if (*signedValue >= std::numeric_limits<int>::min() && *signedValue <= std::numeric_limits<int>::max())
            return static_cast<int>(*signedValue);
    } else if (const auto* unsignedValue = value->asUnsigned()) {
        if (*unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(*unsignedValue);
    }
    return std::nullopt;
}

// Keeps an absent flag distinct from false in the summary; the caller picks the word for absence.
const char* flagWord(std::optional<bool> flag, const char* absent) {
    return !flag ? absent : *flag ? "true" : "false";
}

}  // namespace

SpansDisplaysReading readSpansDisplays(ProcessContext& context) {
    SpansDisplaysReading reading;
    // A value of another type, such as a number, leaves the preference empty rather than being
    // converted.
    if (auto value = context.host().defaults().value("com.apple.spaces", "spans-displays"))
        if (const bool* flag = value->asBool()) reading.preference = *flag;
    SkyLight& skyLight = context.skyLight();
    // The mode is asked for only when both window-server functions were found; otherwise it stays
    // empty, and the rule below works from the preference and an empty mode.
    if (skyLight.functions().has(SkyLightFunction::slsMainConnectionID) &&
        skyLight.functions().has(SkyLightFunction::slsCopyManagedDisplaySpaces))
        reading.runningMode = skyLight.spaceManagementMode();
    reading.spansDisplays = LaunchRequirements::spansDisplays(reading.preference, reading.runningMode);
    return reading;
}

LaunchRequirementsController::LaunchRequirementsController(ProcessContext& context,
                                                           std::shared_ptr<UserDefaults> defaults)
    : context_(context), defaults_(std::move(defaults)) {
    // The closure and context_ both refer to the caller's context, which must therefore outlive
    // this controller. Assigning another function to runModal replaces the platform's dialog.
    runModal = [&context](const AlertDescription& alert) { return context.host().panels().runAlert(alert).response; };
}

std::vector<LaunchRequirement> LaunchRequirementsController::evaluate() {
    Host& host = context_.host();
    const int major = host.processInfo().osVersion().major;
    const SpansDisplaysReading spans = readSpansDisplays(context_);
    const bool trusted = host.accessibility().isProcessTrusted();
    // The stored major is read anew here, so a notice recorded earlier in the same run already
    // counts.
    const std::vector<LaunchRequirement> unmet =
        LaunchRequirements::evaluate(major, spans.spansDisplays, trusted, storedNoticeMajor(*defaults_));

    std::string list = "[";
    for (std::size_t i = 0; i < unmet.size(); ++i) list += (i ? ", " : "") + unmet[i].name();
    list += "]";
    // With nothing readable, trust granted and no unmet requirement, the part after the version
    // reads "spans-displays pref=absent mode=unknown → spansDisplays=unknown ax=true → []".
    summary = "macOS " + std::to_string(major) + " spans-displays pref=" + flagWord(spans.preference, "absent") +
              " mode=" + (spans.runningMode ? std::to_string(*spans.runningMode) : std::string("unknown")) +
              " → spansDisplays=" + flagWord(spans.spansDisplays, "unknown") + " ax=" + (trusted ? "true" : "false") +
              " → " + list;
    context_.logger().log(LogLevel::info, "launch requirements: " + summary);
    return unmet;
}

void LaunchRequirementsController::showOlderMacOSNotice(int major) {
    // Recorded first: a notice that is quit through shows no more.
    defaults_->setObject(olderMacOSNoticeKey, PlistValue(major));
    AlertDescription alert;
    alert.style = AlertStyle::informational;
    alert.message = LaunchRequirement::olderMacOS(major).title();
    alert.informativeText = LaunchRequirement::olderMacOS(major).message(major);
    alert.buttons = {"Continue"};
    Workspace& workspace = context_.host().workspace();
    // An accessory application's alert comes to the front only this way.
    workspace.activate(workspace.currentApplication().pid, launchNoticeActivation);
    // With a single button there is no choice to act on, so the response is dropped. An empty
    // runModal shows nothing, yet the major has been recorded all the same.
    if (runModal) (void)runModal(alert);
}

}  // namespace kestrune
