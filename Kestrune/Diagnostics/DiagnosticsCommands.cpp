/*
 * Runs short colon-separated texts against the live window manager: measurements, dumps and bench
 * tuning. The entry point holds the manager for the length of the call, adds an operation label
 * when labels are being taken, and passes the text to a chain of tests that returns at the first
 * match. Tuning values and bench switches live in the process context, so they outlast the command
 * that set them. A new shadow policy or a bench switch also has the layouts applied again.
 */
#include "Kestrune/Diagnostics/DiagnosticsCommands.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitchEffects.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"
#include "Kestrune/Diagnostics/MotionCalibrationPanel.hpp"
#include "Kestrune/Diagnostics/TileFrameMeter.hpp"
#include "Kestrune/Diagnostics/DiagnosticsDisplay.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Support/FiniteNumber.hpp"
#include "KestruneRules/Support/LogNumber.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace kestrune {

namespace {

// The pieces between colons, empty ones dropped.
std::vector<std::string_view> diagnosticsPieces(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them. "meter:5:run" gives
    // three pieces, and "a::b" gives two.
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        if (!piece.empty()) pieces.push_back(piece);
        // The last piece has no colon after it; stopping here also keeps npos out of the
        // arithmetic below.
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    return pieces;
}

void warnDiagnostics(WindowManager& manager, const std::string& line) {
    manager.context().logger().log(LogLevel::warn, line);
}

void infoDiagnostics(WindowManager& manager, const std::string& line) {
    manager.context().logger().log(LogLevel::info, line);
}

void benchCommand(std::string_view text, WindowManager& manager) {
    const auto pieces = diagnosticsPieces(text);
    if (pieces.size() != 3) return;
    const std::string_view name = pieces[1], value = pieces[2];
    BenchSwitches& switches = manager.context().benchSwitches();
    // Only the exact word "on" passes true; any other value, "true" or "ON" included, passes
    // false.
    if (!setBenchSwitch(switches, name, value == "on", manager)) {
        warnDiagnostics(manager, "diagnostics: unknown bench switch " + oneLineTitle(text));
        return;
    }
    infoDiagnostics(manager, "BENCH switch " + oneLineTitle(name) + "=" + oneLineTitle(value));
    // Reached only for a known switch name, so a refused command leaves the layouts alone.
    reapplyCurrentLayouts(manager);
}

// A timed measurement of the first display whose strips run across from x 0;
// seconds must be finite and above 0.
void meterCommand(std::string_view text, WindowManager& manager) {
    const auto pieces = diagnosticsPieces(text);
    // Unreadable seconds count as 0, which is refused.
    const double seconds = pieces.size() >= 3 ? finiteNumber(pieces[1]).value_or(0) : 0;
    const auto display = diagnosticsDisplay(manager.context().displayModel());
    // Passing this test also proves that pieces[2] exists, because seconds can be above 0 only
    // with three pieces or more.
    if (!(seconds > 0) || !display) {
        warnDiagnostics(manager, "diagnostics: bad meter command " + oneLineTitle(text));
        return;
    }
    ProcessContext& context = manager.context();
    const std::string label = oneLineTitle(pieces[2]);
    TileFrameMeter& meter = context.tileFrameMeter();
    // The meter is asked before it is started. Its refusal is reported as a result, at INFO,
    // unlike the malformed command above, which is a warning.
    if (const auto refused = meter.refusal(context.host(), label)) {
        reportDiagnosticsResult(context, *refused);
        return;
    }
    // The second value is the frame's height over its width, so 1600 by 1000 gives 0.625. A fourth
    // piece sets the flag whatever its text is. The callback holds the context by reference, so
    // the context must still exist when the measurement reports.
    meter.beginMeasurement(context.host(),
                           TileFrameMeter::Measurement{display->displayID,
                                                       display->frameFull.height() / display->frameFull.width(), label,
                                                       pieces.size() > 3, seconds, [&context](std::string line) {
                                                           reportDiagnosticsResult(context, std::move(line));
                                                       }});
}

void stackShadowCommand(std::string_view text, std::string_view argument, WindowManager& manager) {
    // Parsed in full before anything is stored, so a bad argument leaves the current policy in
    // place.
    const auto policy = StackLayout::ShadowPolicy::parse(argument);
    if (!policy) {
        warnDiagnostics(manager, "diagnostics: bad " + oneLineTitle(text) +
                                     " (want stackshadow:<outer>:<sibling|-1>[:clamp|noclamp] or :legacy)");
        return;
    }
    manager.context().benchTuning().stackShadow = *policy;
    // For the log only: the half gap takes precedence over a number, and a policy without a
    // sibling value shows the outer one.
    const std::string sibling = policy->halfGap ? "half-gap" : logNumberText(policy->sibling.value_or(policy->outer));
    infoDiagnostics(manager, "BENCH stackshadow outer=" + logNumberText(policy->outer) + " sibling=" + sibling +
                                 " clamp=" + (policy->clampCut ? "true" : "false"));
    // The new policy has to be stored before this loop, which lays out every current canvas again.
    for (auto& [canvas, display] : manager.currentCanvases())
        manager.applyLayout(*canvas, display, {}, false, true, std::nullopt);
}

}  // namespace

// Checks the shape first and converts second: "+12" gives 12 and "-5" gives -5, while "+", "1.5"
// and " 7" give nothing.
std::optional<std::int64_t> diagnosticsInteger(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Testing the digits after one sign also turns down "+-5", which would otherwise read as -5
    // once the plus is removed. It guarantees as well that the text is not empty when its front is
    // read below.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // from_chars takes a minus but no plus.
    if (text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits, such as 9223372036854775808, has the right shape but fails
    // here.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void reportDiagnosticsResult(ProcessContext& context, std::string text) {
    Logger& logger = context.logger();
    // The text moves into the block, so the caller's string may go at once. The logger is held by
    // reference and must still exist when the main queue runs the block.
    context.host().mainQueue().async(
        [&logger, text = std::move(text)] { logger.log(LogLevel::info, text); });
}

void runDiagnosticsCommand(std::string_view text, const std::weak_ptr<WindowManager>& manager) {
    // The strong reference keeps the manager alive until the command returns, even if its other
    // owners let go meanwhile.
    const auto live = manager.lock();
    if (!live) return;
    MainThreadOperationLabels& labels = live->context().operationLabels();
    std::optional<OperationLabelScope> label;
    // The scope sits in an optional outside the if, so the label lasts through the command, and
    // its text is built only when labels are taken.
    if (labels.taking()) label.emplace(labels, "probe:" + std::string(text));
    performDiagnosticsCommand(text, *live);
}

void performDiagnosticsCommand(std::string_view text, WindowManager& manager) {
    BenchTuning& tuning = manager.context().benchTuning();
    // Gives what follows the prefix, possibly nothing: "glidemax:" yields an empty argument, which
    // is different from no match.
    const auto argument = [&](std::string_view prefix) -> std::optional<std::string_view> {
        if (!text.starts_with(prefix)) return std::nullopt;
        return text.substr(prefix.size());
    };
    if (text.starts_with("meter:")) {
        meterCommand(text, manager);
        return;
    }
    if (text == "calib") {
        showMotionCalibration(manager.context());
        return;
    }
    if (text == "hud-on" || text == "hud-off") {
        manager.context().frameMeterHUD().setEnabled(text == "hud-on");
        return;
    }
    if (text == "previews") {
        manager.logPreviewCoverage();
        return;
    }
    if (text == "scratchpad") {
        manager.scratchpadDump();
        return;
    }
    if (const auto value = argument("glidemax:")) {
        // Negative and unreadable values both become 0, so "glidemax:-3" and "glidemax:x" store
        // the same. There is no upper limit.
        tuning.glideMax = std::max<std::int64_t>(0, diagnosticsInteger(*value).value_or(0));
        infoDiagnostics(manager, "BENCH glidemax=" + std::to_string(tuning.glideMax) + " pt");
        return;
    }
    if (const auto value = argument("glidephase:")) {
        const auto phase = diagnosticsInteger(*value);
        // Unreadable text clears the override here instead of storing 0, and the log then says
        // "auto". "glidephase:9000" stores 8000. Clamping before the cast keeps a negative number
        // from wrapping to a huge unsigned one.
        tuning.glidePhase =
            phase ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(std::clamp<std::int64_t>(*phase, 0, 8000)))
                  : std::nullopt;
        infoDiagnostics(manager, "BENCH glidephase=" +
                                     (tuning.glidePhase ? std::to_string(*tuning.glidePhase) : std::string("auto")) +
                                     " us");
        return;
    }
    if (const auto value = argument("stackshadow:")) {
        stackShadowCommand(text, *value, manager);
        return;
    }
    if (const auto value = argument("zoomchromestep:")) {
        // "zoomchromestep:500" stores 400; unreadable or negative input stores 0.
        tuning.zoomChromeStep = std::clamp(finiteNumber(*value).value_or(0), 0.0, 400.0);
        infoDiagnostics(manager, "BENCH zoomchromestep=" + logNumberText(tuning.zoomChromeStep) + " pt");
        return;
    }
    if (const auto value = argument("hostglide:")) {
        // "hostglide:2500" stores 1000. The line logged below shows the glide worked out from the
        // tuning and the settings together, not the number typed.
        tuning.hostGlideOverride = std::clamp<std::int64_t>(diagnosticsInteger(*value).value_or(0), 0, 1000);
        infoDiagnostics(manager, "BENCH hostglide=" +
                                     std::to_string(navigationGlideMilliseconds(tuning, manager.settings())) + " ms");
        return;
    }
    if (text.starts_with("bench:")) {
        benchCommand(text, manager);
        return;
    }
    warnDiagnostics(manager, "diagnostics: unknown command " + oneLineTitle(text));
}

}  // namespace kestrune
