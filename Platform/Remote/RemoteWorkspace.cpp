#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

std::vector<RunningApp> RemoteWorkspace::runningApplications() {
    return link_.call(std::vector<RunningApp>{}, "wk.runningApplications");
}
std::optional<RunningApp> RemoteWorkspace::frontmostApplication() {
    return link_.call(std::optional<RunningApp>{}, "wk.frontmostApplication");
}
std::optional<RunningApp> RemoteWorkspace::application(Pid pid) {
    return link_.call(std::optional<RunningApp>{}, "wk.application", pid);
}
RunningApp RemoteWorkspace::currentApplication() { return link_.call(RunningApp{}, "wk.currentApplication"); }
bool RemoteWorkspace::activate(Pid pid, std::uint32_t options) { return link_.call(false, "wk.activate", pid, options); }
bool RemoteWorkspace::hide(Pid pid) { return link_.call(false, "wk.hide", pid); }
bool RemoteWorkspace::unhide(Pid pid) { return link_.call(false, "wk.unhide", pid); }
bool RemoteWorkspace::openURL(const std::string& url) { return link_.call(false, "wk.openURL", url); }
void RemoteWorkspace::revealInFileBrowser(std::vector<std::string> paths) {
    link_.call(nullptr, "wk.revealInFileBrowser", paths);
}
std::optional<std::string> RemoteWorkspace::pasteboardString() {
    return link_.call(std::optional<std::string>{}, "wk.pasteboardString");
}
void RemoteWorkspace::clearPasteboard() { link_.call(nullptr, "wk.clearPasteboard"); }
bool RemoteWorkspace::setPasteboardString(const std::string& text) {
    return link_.call(false, "wk.setPasteboardString", text);
}
std::int64_t RemoteWorkspace::pasteboardChangeCount() {
    return link_.call(std::int64_t{0}, "wk.pasteboardChangeCount");
}
bool RemoteWorkspace::terminate(Pid pid) { return link_.call(false, "wk.terminate", pid); }
void RemoteWorkspace::setActivationPolicy(ActivationPolicy policy) {
    link_.call(nullptr, "wk.setActivationPolicy", policy);
}

WorkspaceSubscription RemoteWorkspace::observe(std::string_view name, Observer observer) {
    auto number = link_.call(std::uint64_t{0}, "wk.observe", name, false);
    if (number == 0) return {};
    observers_[number] = std::move(observer);
    return WorkspaceSubscription([this, number] {
        observers_.erase(number);
        link_.call(nullptr, "wk.unobserve", number);
    });
}

// The daemon delivers it to this client's observers, which it keeps for us.
void RemoteWorkspace::post(const std::string& name) { link_.call(nullptr, "wk.post", name); }

WorkspaceSubscription RemoteWorkspace::observeDistributed(std::string_view name, DistributedObserver observer) {
    auto number = link_.call(std::uint64_t{0}, "wk.observe", name, true);
    if (number == 0) return {};
    distributedObservers_[number] = std::move(observer);
    return WorkspaceSubscription([this, number] {
        distributedObservers_.erase(number);
        link_.call(nullptr, "wk.unobserve", number);
    });
}

void RemoteWorkspace::postDistributed(const std::string& name, const std::optional<std::string>& object) {
    link_.call(nullptr, "wk.postDistributed", name, object);
}

std::vector<Screen> RemoteWorkspace::screens() { return link_.call(std::vector<Screen>{}, "wk.screens"); }
std::optional<Screen> RemoteWorkspace::mainScreen() { return link_.call(std::optional<Screen>{}, "wk.mainScreen"); }
bool RemoteWorkspace::screensHaveSeparateSpaces() { return link_.call(true, "wk.screensHaveSeparateSpaces"); }
bool RemoteWorkspace::accessibilityDisplayShouldIncreaseContrast() {
    return link_.call(false, "wk.accessibilityDisplayShouldIncreaseContrast");
}
Appearance RemoteWorkspace::appearance() { return link_.call(Appearance{}, "wk.appearance"); }
std::optional<Image> RemoteWorkspace::icon(Pid pid) { return link_.call(std::optional<Image>{}, "wk.icon", pid); }
std::optional<Image> RemoteWorkspace::iconForFile(const std::string& path) {
    return link_.call(std::optional<Image>{}, "wk.iconForFile", path);
}
std::optional<std::string> RemoteWorkspace::urlForBundleIdentifier(const std::string& bundleIdentifier) {
    return link_.call(std::optional<std::string>{}, "wk.urlForBundleIdentifier", bundleIdentifier);
}
std::optional<std::string> RemoteWorkspace::bundleInfoString(const std::string& bundleURL, const std::string& key) {
    return link_.call(std::optional<std::string>{}, "wk.bundleInfoString", bundleURL, key);
}

void RemoteWorkspace::notify(const Json& arguments, bool distributed) {
    if (distributed) {
        auto [number, note] = decodeArguments<std::uint64_t, DistributedNotification>(arguments);
        if (auto found = distributedObservers_.find(number); found != distributedObservers_.end()) found->second(note);
    } else {
        auto [number, note] = decodeArguments<std::uint64_t, WorkspaceNotification>(arguments);
        if (auto found = observers_.find(number); found != observers_.end()) found->second(note);
    }
}

}  // namespace kestrune::remote
