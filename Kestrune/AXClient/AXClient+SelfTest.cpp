/*
 * Checks whether window roles can be read at all, by counting the windows that regular
 * applications report against those recognised as standard. selfTestWindowCounts gathers the two
 * numbers, and health and selfTestLine judge them together with the trust flag, one as a value and
 * the other as text. logSelfTest runs the whole sequence and writes one line.
 */
#include "Kestrune/AXClient/AXClient.hpp"

#include "KestruneRules/Launch/LaunchRequirements.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

const std::array<std::string, 2> selfTestRoleNames{"AXRole", "AXSubrole"};

const std::string* selfTestText(const AXClient::AttributeDictionary& attributes, std::string_view name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : found->second.string();
}

}  // namespace

AXClient::SelfTestCounts AXClient::selfTestWindowCounts() {
    SelfTestCounts counts;
    for (const RunningApp& app : regularApplications()) {
        const AXElement element = appElement(app.pid);
        // Plain on purpose: no trace, no back-off, no window-level time-out.
        const AXResult windows = services_.accessibility.copyAttribute(element, "AXWindows");
        if (windows.error != axError::success || !windows.value || !windows.value->array()) continue;
        const AXArray& list = *windows.value->array();
        // One entry that is not an element drops the application's whole list, which is also what
        // makes the dereference of window.element() below valid.
        if (std::any_of(list.begin(), list.end(), [](const AXValue& v) { return !v.element(); })) continue;
        for (const AXValue& window : list) {
            const AttributeDictionary attributes = copyMultipleAttributes(*window.element(), selfTestRoleNames);
            const std::string* role = selfTestText(attributes, "AXRole");
            const std::string* subrole = selfTestText(attributes, "AXSubrole");
            // A window whose role can't be read still counts as raw. That is how broken reads
            // show: raw grows while standard stays at zero.
            if (!role || *role != "AXScrollArea") ++counts.raw;
            if (role && *role == "AXWindow" && subrole &&
                WindowAdmission::windowKind(*role, *subrole) == WindowAdmission::WindowKind::standard)
                ++counts.standard;
        }
    }
    return counts;
}

AXClient::AXHealth AXClient::health(bool trusted, const SelfTestCounts& counts) {
    if (!trusted) return AXHealth::notTrusted;
    // With raw=4 and standard=0 the reads are judged broken; raw=0 is ok, because no windows means
    // no evidence.
    if (counts.raw >= 1 && counts.standard == 0) return AXHealth::readsBroken;
    return AXHealth::ok;
}

std::string AXClient::selfTestLine(bool trusted, const SelfTestCounts& counts, int osMajor) {
    std::string line = std::string("AXIsProcessTrusted=") + (trusted ? "true" : "false") +
                       " | windows raw=" + std::to_string(counts.raw) + " standard=" + std::to_string(counts.standard);
    // Same conditions and order as in health, so a change to one has to be made in both.
    if (!trusted)
        line += "  ⇒ not trusted — grant Kestrune in " + LaunchRequirements::accessibilityPane(osMajor);
    else if (counts.raw > 0 && counts.standard == 0)
        line += "  ⇒ AX reads BROKEN (windows present but role/subrole reads corrupted) — toggle Kestrune OFF then ON in " +
                LaunchRequirements::accessibilityPane(osMajor);
    return line;
}

void AXClient::logSelfTest() {
    const bool trusted = services_.accessibility.isProcessTrusted();
    const SelfTestCounts counts = selfTestWindowCounts();
    services_.logger.log(LogLevel::info,
                         "AX self-test: " + selfTestLine(trusted, counts, services_.processInfo.osVersion().major));
}

}  // namespace kestrune
