#pragma once

// The operations each facade lets faults hit. A facade added later declares
// its own here and adds it to allFaultOperations().

#include "Sim/Faults/FaultRecord.hpp"

#include <vector>

namespace kestrune::sim {

/// "process.uptime", "process.wallClock", "process.osVersion", "process.ownPid",
/// "process.environment", "process.homeDirectory", "process.arguments",
/// "process.bootSessionUUID" (`missing`: unreadable; `value`: the buffer's
/// text, cut at 64 bytes), "process.processStamp" (`missing` or `short`:
/// the kernel's answer is short; matches the "target" pid), "process.signalZero"
/// (`value`: "exists", "noSuchProcess" or "otherError"; matches the "target"
/// pid), "process.newUUID",
/// "process.beginActivity", "process.endActivity", "process.launchTool"
/// (match "path" and the first "argument"; `error` or `value` (a text)
/// refuses it with a description), "process.runTool" (match "path"; `value`
/// {"status": N, "stderr": T} is the run's answer, `error` a failed launch)
/// and the login item's "login.status"
/// (`value`: a status), "login.register" (`value`: a status to register into,
/// or a failure text; `error`) and "login.unregister" (`error`, `value`).
std::vector<FaultOperation> processInfoFaultOperations();
/// "defaults.value", "defaults.keys", "defaults.synchronize" (another
/// application's domain, or a store's synchronize) and "defaults.save" (a
/// store saving a domain).
std::vector<FaultOperation> defaultsFaultOperations();
/// "ax.*": one per Accessibility call. Besides the caller's "pid" and "bundle",
/// records match the target "app" (its pid), "window" (its number), "element"
/// (its id) and the "attribute", "action" or "notification" named.
/// Registrations answer `error` (-25204, -25207, -25209) and register nothing;
/// an observer is refused with `error`; remote tokens go `missing`, take
/// `latency`, or come one byte `short`.
std::vector<FaultOperation> accessibilityFaultOperations();

/// "workspace.*": every Workspace call; activate, hide, unhide and terminate refused
/// with `error`, no main screen with `null`.
std::vector<FaultOperation> workspaceFaultOperations();
/// "graphics.*": every Graphics call; window lists and descriptions `null` or
/// `notArray`; "graphics.windowListEntry" takes one key ("kCGWindowNumber",
/// "kCGWindowLayer", "kCGWindowBounds", "kCGWindowIsOnscreen" (a shown
/// window then reads as off screen), or "X", "Y", "Width", "Height" of the
/// bounds) out of matching windows' entries; "graphics.windowOnScreen"
/// `value:true` or `value:false` forces a window's on-screen flag in window
/// lists and descriptions; a `null` display UUID; a
/// display list failing with `error`; no session dictionary with `missing`;
/// a refused monitor ("graphics.addMonitor" `null`, match "scope" "global" or
/// "local").
std::vector<FaultOperation> graphicsFaultOperations();

/// "ws.*": every WindowServer call (`latency`; `null`, `notArray` or `value`
/// for answers, `error` for statuses, `refuse` for setters), and the parts of
/// answers and events: "ws.managedSpace" (one Space entry of the managed
/// display spaces: `missing`, `duplicate`), "ws.managedSpaceKey" (one key of a
/// display or Space entry: `missing`, `wrongType`, `value`) and "ws.event"
/// (one event to one client: `drop`, `duplicate`, `short`); "panel.cgEvent"
/// `drop` takes the window-server event from under a panel's mouse event
/// (matching the panel's "window" number); "panel.createStatusItem" `null`
/// makes a status item without a button, "panel.statusItemFrame" `null`
/// (matching its "item") answers an item's frame as if it had no window.
std::vector<FaultOperation> windowServerFaultOperations();

/// "bridge.*": the runtime's answers ("bridge.classExists" `missing`,
/// "bridge.instanceMethodEncoding" `missing` or `value` (another encoding)),
/// regions (`error`, `null`: no region), init answering nil ("bridge.init"
/// `null`), synchronous performs (`refuse`, a result `null`, `value` or
/// `wrongType`) and asynchronous ones (`drop`, `delay`). Records match
/// "class" and "selector" (the init message's).
std::vector<FaultOperation> bridgeFaultOperations();
/// "hk.*": every HotKeys call; a registration fails with `error` (its status)
/// or succeeds without a reference (`null`). "hk.event" (match "key",
/// "modifiers", "signature" as four characters, "kind" 5 or 6, and the
/// receiver's "pid" and "bundle") drops an event, repeats it, takes its id
/// away (`missing`) or holds it back (`latency`, so it arrives older).
std::vector<FaultOperation> hotKeysFaultOperations();
/// "tis.*": no current layout (`null`); layout data absent (`missing`), one
/// byte under 40 (`short`) or of a given length (`value`); a translation
/// failing (`error`), empty (`missing`) or giving a text (`value`, such as a
/// control character); another keyboard type (`value`).
std::vector<FaultOperation> keyboardLayoutsFaultOperations();

/// "displayLink.*": a nil link ("displayLink.create" `null`), a dropped frame
/// ("displayLink.tick" `drop`), another frame duration ("displayLink.refreshPeriod"
/// `value`); records match the "display" number.
std::vector<FaultOperation> displayLinkFaultOperations();

/// "capture.*": a failed request (`error`, described with its code), no
/// answer (`null`, an error too), a slower answer (`latency`); a window left
/// out of the shareable content or listed twice ("capture.shareableWindow"
/// `drop`, `duplicate`, matching the "window" number); a display left out
/// ("capture.shareableDisplay" `drop`); a stream's steps failing or slower
/// ("capture.stream.*"), and its frames damaged ("capture.stream.frame"
/// `value`: "incomplete", "noAttachments", "noStatus", "noImage", "noBase",
/// "noDisplayTime").
std::vector<FaultOperation> captureFaultOperations();
/// The on-device language model: "languageModel.availability" `value` (a
/// reason: unavailable for it), "languageModel.respond" `error` (the session
/// throws the generation error of that number: 1 exceededContextWindowSize,
/// 2 assetsUnavailable, 3 guardrailViolation, 4 unsupportedGuide,
/// 5 unsupportedLanguageOrLocale, 6 decodingFailure, 7 rateLimited,
/// 8 concurrentRequests, 9 refusal), `latency`, `value` (a text answered as
/// the content, which decodes into nothing) and `drop` (no answer ever).
std::vector<FaultOperation> languageModelFaultOperations();

std::vector<FaultOperation> allFaultOperations();

}  // namespace kestrune::sim
