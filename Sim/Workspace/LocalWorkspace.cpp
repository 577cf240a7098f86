/*
 * Answers one client's workspace requests from the World's state and hands its operations on to
 * the World. A request opens a PlatformCall under its own name, asks it for a fault where one can
 * change the outcome, reads or changes the World, and finishes the call with a text of the result.
 * Texts that take work to build are made only when the call is journalled. Subscriptions keep a
 * reference to the World and a token, so the World has to outlive them.
 */
#include "Sim/Workspace/LocalWorkspace.hpp"

#include "Sim/World/LineText.hpp"

#include <utility>
#include <cctype>

namespace kestrune::sim {

namespace {

// A screen that lost its number to a fault shows "-" instead, so the frame stays the second part
// of the text.
std::string screenText(const Screen& screen) {
    return (screen.number ? std::to_string(*screen.number) : std::string("-")) + " " + rectText(screen.frame);
}

}  // namespace

// An application without a bundle identifier reads "pid 812 -".
std::string runningAppText(const std::optional<RunningApp>& app) {
    if (!app) return "absent";
    return "pid " + std::to_string(app->pid) + " " + (app->bundleIdentifier ? quotedText(*app->bundleIdentifier) : "-");
}

// The pid is taken as it stands in the setup, so the one the World hands out for 0 has to be
// filled in before this.
LocalWorkspace::LocalWorkspace(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

// The result may be an application that has quit, with `terminated` set. Callers that want only
// live ones test for that themselves, as application() and icon() do.
std::optional<RunningApp> LocalWorkspace::runningApp(Pid pid) const {
    auto entry = world_.applicationEntry(pid);
    // A client that ended is not running; an application that quit says so.
    if (entry && entry->terminated && !world_.app(pid)) return std::nullopt;
    return entry;
}

std::vector<RunningApp> LocalWorkspace::runningApplications() {
    PlatformCall call(world_, caller_, "workspace.runningApplications", {});
    std::vector<RunningApp> answer;
    // Keeps the World's order and passes over pids that runningApp has nothing for, so the answer
    // can be shorter than the order.
    for (Pid pid : world_.workspaceOrder())
        if (auto app = runningApp(pid)) answer.push_back(std::move(*app));
    if (call.journalled()) call.finish(std::to_string(answer.size()) + " applications");
    return answer;
}

std::optional<RunningApp> LocalWorkspace::frontmostApplication() {
    PlatformCall call(world_, caller_, "workspace.frontmostApplication", noFields);
    std::optional<RunningApp> answer;
    // No frontmost pid and a frontmost pid that runningApp does not find give the same absent
    // answer.
    if (auto pid = world_.state().frontmost) answer = runningApp(*pid);
    if (call.journalled()) call.finish(runningAppText(answer));
    return answer;
}

std::optional<RunningApp> LocalWorkspace::application(Pid pid) {
    // The pid is put into the fault subject only when there are faults to match it, which spares
    // the strings on the usual path.
    PlatformCall call(world_, caller_, "workspace.application",
                      world_.faults().empty() ? FaultSubject{} : FaultSubject{{"app", std::to_string(pid)}});
    auto answer = runningApp(pid);
    // An application that has quit is absent here, though runningApp still returns it.
    if (answer && answer->terminated) answer.reset();
    // The pid is handed over at the end rather than at the start, so its text too is made only for
    // the journal.
    if (call.journalled()) call.finish({std::to_string(pid)}, runningAppText(answer));
    return answer;
}

RunningApp LocalWorkspace::currentApplication() {
    PlatformCall call(world_, caller_, "workspace.currentApplication", {});
    // The client gets an answer even when the World has no running entry for it: its own pid, with
    // the other fields at their defaults.
    RunningApp answer;
    answer.pid = caller_.pid;
    if (auto own = runningApp(caller_.pid)) answer = *own;
    if (call.journalled()) call.finish(runningAppText(answer));
    return answer;
}

bool LocalWorkspace::activate(Pid pid, std::uint32_t options) {
    PlatformCall call(world_, caller_, "workspace.activate", {{"app", std::to_string(pid)}},
                      {std::to_string(pid), std::to_string(options)});
    // The fault is asked first, so an error answers false and the World is not touched. The
    // options are journalled but have no effect on the activation.
    const bool answer = !call.hit(FaultEffectKind::error) && world_.activate(pid);
    call.finish(answer ? "true" : "false");
    return answer;
}

bool LocalWorkspace::hide(Pid pid) {
    PlatformCall call(world_, caller_, "workspace.hide", {{"app", std::to_string(pid)}}, {std::to_string(pid)});
    // As in activate, an error fault stops the call before the World hides anything.
    const bool answer = !call.hit(FaultEffectKind::error) && world_.hide(pid);
    call.finish(answer ? "true" : "false");
    return answer;
}

bool LocalWorkspace::unhide(Pid pid) {
    PlatformCall call(world_, caller_, "workspace.unhide", {{"app", std::to_string(pid)}}, {std::to_string(pid)});
    // False can come from the fault or from the World; the client cannot tell which.
    const bool answer = !call.hit(FaultEffectKind::error) && world_.unhide(pid);
    call.finish(answer ? "true" : "false");
    return answer;
}

bool LocalWorkspace::terminate(Pid pid) {
    PlatformCall call(world_, caller_, "workspace.terminate", {{"app", std::to_string(pid)}}, {std::to_string(pid)});
    // With an error fault quit is not called, so the application stays as it was.
    const bool answer = !call.hit(FaultEffectKind::error) && world_.quit(pid);
    call.finish(answer ? "true" : "false");
    return answer;
}

bool LocalWorkspace::openURL(const std::string& url) {
    // NSURL(string:) of a text without a scheme opens nothing and is recorded nowhere.
    const std::size_t colon = url.find(':');
    const bool schemed = colon != std::string::npos && colon > 0 &&
                         std::isalpha(static_cast<unsigned char>(url[0])) &&
                         url.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") >= colon;
    if (!schemed) return false;
    PlatformCall call(world_, caller_, "workspace.openURL", {{"url", url}}, {url});
    const bool answer = !call.hit(FaultEffectKind::refuse);
    // A refused URL is journalled with "false" but does not join the opened ones.
    if (answer) world_.state().openedURLs.push_back(url);
    call.finish(answer ? "true" : "false");
    return answer;
}

void LocalWorkspace::revealInFileBrowser(std::vector<std::string> paths) {
    std::vector<JournalValue> arguments;
    // Quoted before the call is made, because the call takes its arguments when it is constructed.
    for (const auto& path : paths) arguments.emplace_back(quotedText(path));
    PlatformCall call(world_, caller_, "workspace.revealInFileBrowser", {}, std::move(arguments));
    call.finish("done");
}

std::optional<std::string> LocalWorkspace::pasteboardString() {
    PlatformCall call(world_, caller_, "workspace.pasteboardString", noFields);
    std::optional<std::string> answer;
    // To the client a null fault looks the same as a pasteboard without a string.
    if (!call.hit(FaultEffectKind::null)) answer = world_.pasteboard();
    if (call.journalled()) call.finish(answer ? quotedText(*answer) : std::string("none"));
    return answer;
}

void LocalWorkspace::clearPasteboard() {
    PlatformCall call(world_, caller_, "workspace.clearPasteboard", noFields);
    world_.clearPasteboard();
    call.finish("cleared");
}

bool LocalWorkspace::setPasteboardString(const std::string& text) {
    PlatformCall call(world_, caller_, "workspace.setPasteboardString", {}, {quotedText(text)});
    const bool answer = !call.hit(FaultEffectKind::refuse);
    // Text and count change together or not at all. The count rises even when the same text is set
    // again, so a client that watches the count sees each successful write.
    if (answer) {
        world_.state().pasteboard = text;
        ++world_.state().pasteboardChangeCount;
    }
    call.finish(answer ? "true" : "false");
    return answer;
}

std::int64_t LocalWorkspace::pasteboardChangeCount() {
    PlatformCall call(world_, caller_, "workspace.pasteboardChangeCount", noFields);
    const std::int64_t answer = world_.pasteboardChangeCount();
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

void LocalWorkspace::setActivationPolicy(ActivationPolicy policy) {
    // Null stands for a number outside the three policies. It is tested twice below: the journal
    // then says "unknown", and the World is not asked to change the entry.
    const char* text = policy == ActivationPolicy::regular      ? "regular"
                       : policy == ActivationPolicy::accessory  ? "accessory"
                       : policy == ActivationPolicy::prohibited ? "prohibited"
                                                                : nullptr;
    PlatformCall call(world_, caller_, "workspace.setActivationPolicy", {}, {std::string(text ? text : "unknown")});
    // A peer may send any number; only the three policies change the entry.
    const bool changed = text && world_.setClientActivationPolicy(caller_.pid, policy);
    call.finish(changed ? "set" : "ignored");
}

WorkspaceSubscription LocalWorkspace::observe(std::string_view name, Observer observer) {
    PlatformCall call(world_, caller_, "workspace.observe", {}, {quotedText(name)});
    // Notifications of these four names carry a window number and no application; those of other
    // names carry an application, if there is one, and no window. The two go through different
    // registrations in the World.
    if (name == windowDidBecomeKeyNotification || name == windowDidMoveNotification ||
        name == windowDidResizeNotification || name == applicationDidUpdateNotification) {
        const auto token = world_.addOwnWindowObserver(
            caller_.pid, std::string(name), [observer = std::move(observer)](const std::string& noteName, WindowNumber window) {
                observer(WorkspaceNotification{noteName, std::nullopt, window});
            });
        call.finish("subscribed");
        // Captures the World and the token but not this object, so the subscription may outlive
        // the workspace. Tokens of both registrations in this method are given back through the
        // same removal.
        return WorkspaceSubscription([&world = world_, token] { world.removeWorkspaceObserver(token); });
    }
    // The application as it was when posted, so an ended one is named and says so.
    const auto token = world_.addWorkspaceObserver(
        caller_.pid, std::string(name),
        [observer = std::move(observer)](const std::string& noteName, const std::optional<RunningApp>& app) {
            observer(WorkspaceNotification{noteName, app, std::nullopt});
        });
    call.finish("subscribed");
    return WorkspaceSubscription([&world = world_, token] { world.removeWorkspaceObserver(token); });
}

void LocalWorkspace::post(const std::string& name) {
    PlatformCall call(world_, caller_, "workspace.post", {}, {quotedText(name)});
    // Addressed to this client's pid, whereas postDistributed names no receiver.
    world_.postToClient(caller_.pid, name);
    call.finish("posted");
}

// A "workspace.screenNumber" fault takes "NSScreenNumber" out of the
// matching display's device description.
Screen LocalWorkspace::screen(PlatformCall& call, const DisplayState& display) const {
    Screen out;
    out.number = display.id;
    // Tested first so that the subject's strings are not built for each display on every call.
    if (world_.faults().armedFor("workspace.screenNumber")) {
        const FaultSubject subject{{"pid", std::to_string(caller_.pid)},
                                   {"bundle", caller_.bundle},
                                   {"display", std::to_string(display.id)}};
        if (auto effect = world_.faults().hit("workspace.screenNumber", subject, world_.now())) {
            call.noteFault(effect->text() + " " + std::to_string(display.id) + " NSScreenNumber");
            // An effect of any kind takes the number out, and the rest of the screen is filled in
            // as usual.
            out.number.reset();
        }
    }
    // Both rectangles go through the same flip, so the visible frame can still be compared with
    // the whole frame.
    out.frame = world_.flipped(display.frame);
    out.visibleFrame = world_.flipped(world_.visibleFrame(display));
    out.backingScaleFactor = display.scale;
    out.maximumFramesPerSecond = display.fps;
    out.localizedName = display.name;
    return out;
}

std::vector<Screen> LocalWorkspace::screens() {
    PlatformCall call(world_, caller_, "workspace.screens", noFields);
    std::vector<Screen> answer;
    // The null fault: a machine without any screen.
    if (!call.hit(FaultEffectKind::null))
        for (const auto& display : world_.state().displays) answer.push_back(screen(call, display));
    if (call.journalled()) {
        std::string text = "[";
        for (const Screen& each : answer) {
            // The text begins as "[", so a length above 1 means a screen is already in it and a
            // comma is due. No screens give "[]".
            if (text.size() > 1) text += ", ";
            text += screenText(each);
        }
        call.finish(text + "]");
    }
    return answer;
}

// The main screen is the primary display's (choice: the World has no key
// window to follow yet).
std::optional<Screen> LocalWorkspace::mainScreen() {
    PlatformCall call(world_, caller_, "workspace.mainScreen", {});
    std::optional<Screen> answer;
    // The emptiness test has to come first: front() of an empty list is undefined. Without
    // displays the fault is not asked either.
    if (!world_.state().displays.empty() && !call.hit(FaultEffectKind::null))
        answer = screen(call, world_.state().displays.front());
    if (call.journalled()) call.finish(answer ? screenText(*answer) : "absent");
    return answer;
}

bool LocalWorkspace::accessibilityDisplayShouldIncreaseContrast() {
    PlatformCall call(world_, caller_, "workspace.accessibilityDisplayShouldIncreaseContrast", {});
    const bool answer = world_.state().appearance.increaseContrast;
    call.finish(answer ? "true" : "false");
    return answer;
}

Appearance LocalWorkspace::appearance() {
    PlatformCall call(world_, caller_, "workspace.appearance", {});
    const Appearance answer = world_.state().appearance;
    if (call.journalled()) {
        // Settings that are off leave no word, while the accent is always written: a dark look
        // with reduced motion reads "dark reduce-motion accent " and then the three colour parts,
        // split by commas.
        std::string text = answer.dark ? "dark" : "light";
        if (answer.reduceMotion) text += " reduce-motion";
        if (answer.reduceTransparency) text += " reduce-transparency";
        if (answer.increaseContrast) text += " increase-contrast";
        text += " accent " + numberText(answer.accent.red) + "," + numberText(answer.accent.green) + "," +
                numberText(answer.accent.blue);
        call.finish(text);
    }
    return answer;
}

bool LocalWorkspace::screensHaveSeparateSpaces() {
    PlatformCall call(world_, caller_, "workspace.screensHaveSeparateSpaces", {});
    const bool answer = world_.state().separateSpaces;
    call.finish(answer ? "true" : "false");
    return answer;
}

WorkspaceSubscription LocalWorkspace::observeDistributed(std::string_view name, DistributedObserver observer) {
    PlatformCall call(world_, caller_, "workspace.observeDistributed", {}, {quotedText(name)});
    // The object stays optional on its way to the observer, so a notification without one differs
    // from one with an empty text.
    const auto token = world_.addDistributedObserver(
        caller_.pid, std::string(name),
        [observer = std::move(observer)](const std::string& noteName, const std::optional<std::string>& object) {
            observer(DistributedNotification{noteName, object});
        });
    call.finish("subscribed");
    // Distributed observers have a removal of their own, and their tokens go there rather than to
    // removeWorkspaceObserver. As in observe, only the World has to outlive the subscription.
    return WorkspaceSubscription([&world = world_, token] { world.removeDistributedObserver(token); });
}

void LocalWorkspace::postDistributed(const std::string& name, const std::optional<std::string>& object) {
    // An absent object is written as a bare nil, which keeps it apart from an object whose text is
    // "nil", since that one is quoted.
    PlatformCall call(world_, caller_, "workspace.postDistributed", {},
                      {quotedText(name), object ? quotedText(*object) : std::string("nil")});
    world_.postDistributed(name, object);
    call.finish("posted");
}

namespace {

// Gives the size alone, as in "image 64x64", which keeps the pixels out of the journal.
std::string journalIconText(const Image& image) {
    return "image " + std::to_string(image.pixelWidth) + "x" + std::to_string(image.pixelHeight);
}

}  // namespace

std::optional<Image> LocalWorkspace::icon(Pid pid) {
    PlatformCall call(world_, caller_, "workspace.icon", {{"app", std::to_string(pid)}}, {std::to_string(pid)});
    std::optional<Image> answer;
    const auto app = runningApp(pid);
    // The application is tested before the fault, so a pid that is not running is absent without
    // the fault being asked. One that has quit is still found by runningApp, hence the second
    // test.
    if (app && !app->terminated && !call.hit(FaultEffectKind::null)) answer = world_.iconOf(pid);
    if (call.journalled()) call.finish(answer ? journalIconText(*answer) : "absent");
    return answer;
}

std::optional<Image> LocalWorkspace::iconForFile(const std::string& path) {
    PlatformCall call(world_, caller_, "workspace.iconForFile", {{"path", path}}, {quotedText(path)});
    std::optional<Image> answer;
    // The fault is asked before the path is looked up, so it applies to paths that belong to no
    // application as well.
    if (!call.hit(FaultEffectKind::null))
        if (const auto owner = world_.appAtBundleURL(path)) answer = world_.iconOf(*owner);
    if (call.journalled()) call.finish(answer ? journalIconText(*answer) : "absent");
    return answer;
}

std::optional<std::string> LocalWorkspace::urlForBundleIdentifier(const std::string& bundleIdentifier) {
    // The identifier looked for goes under "target"; in the subject that screen() builds, "bundle"
    // is the caller's own.
    PlatformCall call(world_, caller_, "workspace.urlForBundleIdentifier", {{"target", bundleIdentifier}},
                      {quotedText(bundleIdentifier)});
    std::optional<std::string> answer;
    if (!call.hit(FaultEffectKind::null)) answer = world_.bundleURLForIdentifier(bundleIdentifier);
    if (call.journalled()) call.finish(answer ? quotedText(*answer) : "absent");
    return answer;
}

std::optional<std::string> LocalWorkspace::bundleInfoString(const std::string& bundleURL, const std::string& key) {
    PlatformCall call(world_, caller_, "workspace.bundleInfoString", {{"path", bundleURL}},
                      {quotedText(bundleURL), quotedText(key)});
    std::optional<std::string> answer;
    // The key is compared first, so other keys are absent without the fault being asked. A value
    // of the wrong type is also given as absent, because the answer can hold only a string.
    // std::as_const picks the const overload of app(), as this only reads.
    if (key == "LSApplicationCategoryType" && !call.hit(FaultEffectKind::wrongType))
        if (const auto owner = world_.appAtBundleURL(bundleURL))
            if (const AppState* app = std::as_const(world_).app(*owner)) answer = app->categoryType;
    if (call.journalled()) call.finish(answer ? quotedText(*answer) : "absent");
    return answer;
}

}  // namespace kestrune::sim
