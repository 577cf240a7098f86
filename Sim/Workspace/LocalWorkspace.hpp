#pragma once

// Workspace of a client on a World: running applications from the World's
// lifecycle state, its operations behind activate, hide and unhide, and
// screens from its displays. Calls are journalled and can be hit by the
// "workspace.*" faults.

#include "Platform/Workspace/Workspace.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalWorkspace final : public Workspace {
public:
    LocalWorkspace(World& world, const ClientSetup& setup);

    std::vector<RunningApp> runningApplications() override;
    std::optional<RunningApp> frontmostApplication() override;
    std::optional<RunningApp> application(Pid pid) override;
    RunningApp currentApplication() override;
    bool activate(Pid pid, std::uint32_t options = 0) override;
    bool hide(Pid pid) override;
    bool unhide(Pid pid) override;
    /// Quits the application as a user's quit would.
    bool terminate(Pid pid) override;
    bool openURL(const std::string& url) override;
    /// Journalled with the paths; nothing else.
    void revealInFileBrowser(std::vector<std::string> paths) override;
    /// The World's pasteboard (World::pasteboard).
    std::optional<std::string> pasteboardString() override;
    void clearPasteboard() override;
    bool setPasteboardString(const std::string& text) override;
    std::int64_t pasteboardChangeCount() override;
    /// Changes this client's entry; a value outside the three policies is ignored.
    void setActivationPolicy(ActivationPolicy policy) override;
    WorkspaceSubscription observe(std::string_view name, Observer observer) override;
    void post(const std::string& name) override;
    WorkspaceSubscription observeDistributed(std::string_view name, DistributedObserver observer) override;
    void postDistributed(const std::string& name, const std::optional<std::string>& object) override;
    std::vector<Screen> screens() override;
    std::optional<Screen> mainScreen() override;
    bool screensHaveSeparateSpaces() override;
    bool accessibilityDisplayShouldIncreaseContrast() override;
    Appearance appearance() override;
    /// The application's icon (World::iconOf), running or not; absent for a pid
    /// that is not running.
    std::optional<Image> icon(Pid pid) override;
    /// The icon of the application whose bundle is at `path`; absent for any other path.
    std::optional<Image> iconForFile(const std::string& path) override;
    std::optional<std::string> urlForBundleIdentifier(const std::string& bundleIdentifier) override;
    /// "LSApplicationCategoryType" of the application whose bundle is at
    /// `bundleURL`: the scenario's `categoryType`; every other key is absent.
    std::optional<std::string> bundleInfoString(const std::string& bundleURL, const std::string& key) override;

private:
    /// The application or client with this pid as the World has it now.
    std::optional<RunningApp> runningApp(Pid pid) const;
    Screen screen(PlatformCall& call, const DisplayState& display) const;

    World& world_;
    Caller caller_;
};

/// "pid 812 "com.example.editor"", or "absent", for the journal.
std::string runningAppText(const std::optional<RunningApp>& app);

}  // namespace kestrune::sim
