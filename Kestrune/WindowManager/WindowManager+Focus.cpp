#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <algorithm>

namespace kestrune {

namespace {

// How long a focus report of the window just focused still counts as ours.
constexpr double intentEchoSeconds = 0.35;
// How long a replaced raise that had not completed may still echo.
constexpr double unfinishedEchoSeconds = 3.6;
constexpr std::size_t supersededEchoLimit = 8;

}  // namespace

void WindowManager::noteFocusIntent(WindowNumber window, Pid pid, bool raising) {
    const double now = context_.host().processInfo().uptime();
    const auto [outgoing, outgoingPID] = outgoingFocus();
    if (raising) {
        supersedeFocusIntent(now);
        focus.focusPinGeneration += 1;
        FocusRaiseIntent intent;
        intent.windowID = window;
        intent.pid = pid;
        intent.generation = focus.focusPinGeneration;
        intent.raisedAt = now;
        intent.outgoingFocus = outgoing;
        intent.outgoingPID = outgoingPID;
        focus.focusRaiseIntent = intent;
    } else {
        focus.supersededFocusEchoes.clear();
        focus.focusPinGeneration += 1;
        focus.focusRaiseIntent.reset();
    }
    context_.focusRaiseWorker().cancel();
    // Even a focus only recorded gives its window a short echo window.
    focus.raiseEcho = FocusEchoStamp{window, pid, now + intentEchoSeconds};
}

void WindowManager::supersedeFocusIntent(double now) {
    const auto& intent = focus.focusRaiseIntent;
    const auto& echo = focus.raiseEcho;
    if (!intent || !intent->submitted || intent->generation != focus.focusPinGeneration || !echo ||
        !(now < echo->until))
        return;
    auto& echoes = focus.supersededFocusEchoes;
    std::erase_if(echoes, [&](const SupersededFocusEcho& entry) { return entry.stamp.until <= now; });
    const double lasts = intent->completed ? intentEchoSeconds : unfinishedEchoSeconds;
    echoes.push_back(SupersededFocusEcho{FocusEchoStamp{echo->windowID, echo->pid, std::min(now + lasts, echo->until)}});
    if (echoes.size() > supersededEchoLimit)
        echoes.erase(echoes.begin(), echoes.begin() + static_cast<std::ptrdiff_t>(echoes.size() - supersededEchoLimit));
}

void WindowManager::clearFocusIntent(bool awaitRaise) {
    focus.focusPinGeneration += 1;
    focus.focusRaiseIntent.reset();
    focus.raiseEcho.reset();
    focus.supersededFocusEchoes.clear();
    FocusRaiseWorker& worker = context_.focusRaiseWorker();
    worker.cancel();
    // The cancel dropped the latest completion: this only waits until no
    // older raise still touches the application.
    if (awaitRaise) worker.wait(worker.latestID());
}

const FocusRaiseIntent* WindowManager::currentFocusIntent() const {
    const auto& intent = focus.focusRaiseIntent;
    return intent && intent->generation == focus.focusPinGeneration ? &*intent : nullptr;
}

namespace {

// Whether an event of one of `types` happened after uptime `since`, asked in order.
bool inputAfter(Host& host, double since, std::initializer_list<std::uint32_t> types) {
    Graphics& graphics = host.graphics();
    const double now = host.processInfo().uptime();
    for (const std::uint32_t type : types)
        if (now - graphics.secondsSinceLastEvent(EventSourceState::combinedSessionState, type) > since) return true;
    return false;
}

}  // namespace

bool WindowManager::userInputSince(double since) {
    return inputAfter(context_.host(), since,
                      {eventType::keyDown, eventType::leftMouseDown, eventType::rightMouseDown,
                       eventType::otherMouseDown});
}

bool WindowManager::mouseDownSince(double since) {
    return inputAfter(context_.host(), since,
                      {eventType::leftMouseDown, eventType::rightMouseDown, eventType::otherMouseDown});
}

}  // namespace kestrune
