/*
 * Builds the delegate and the objects it owns. The constructor creates what is needed from the
 * start, settings and the window manager first, because later objects are built from them. The
 * control server, the overview tap, the edge controllers, the menu bar and the updater are made by
 * their accessors on the first call and then kept. Those accessors test and fill a plain pointer
 * without a lock, so they must all be called from one thread.
 */
#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessArguments.hpp"
#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/Shell/AppIconWindowMenu.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

namespace {

// Runs once for each of the two const members it feeds, which have to be set at initialisation and
// cannot be assigned in the constructor's body.
RecoverOnlyArguments delegateRecoveryArguments(ProcessContext& context) {
    return recoverOnlyArguments(context.host().processInfo().environment().arguments());
}

/// The router's bundle entries from the main bundle; the built-in ones when
/// the bundle names neither.
ControlRouter::BundleInfo delegateRouterBundle(const MainBundle& bundle) {
    // A missing key gives nullopt, while a present value of a type not tested here gives a default
    // JSONValue. The difference matters below: such a key still counts as named and prevents the
    // built-in fallback.
    const auto entry = [&bundle](const char* key) -> std::optional<JSONValue> {
        auto value = bundle.infoValue(key);
        if (!value) return std::nullopt;
        if (const std::string* text = value->asString()) return JSONValue(*text);
        if (const std::int64_t* number = value->asInteger()) return JSONValue(*number);
        if (const bool* flag = value->asBool()) return JSONValue(*flag);
        if (const double* real = value->asReal()) return JSONValue(*real);
        return JSONValue();
    };
    ControlRouter::BundleInfo info{entry("CFBundleShortVersionString"), entry("CFBundleVersion")};
    // The fallback replaces both entries or neither. With CFBundleVersion "42" and no short
    // version, the result keeps "42" and leaves the short version empty.
    if (!info.shortVersion && !info.buildVersion) return ControlRouter::defaultBundle();
    return info;
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create(AppDelegateServices services) {
    return std::make_shared<AppDelegate>(Private{}, std::move(services));
}

// Members are initialised in their declared order, not the order written here, and recoverOnly and
// deadPID are declared before context_. They therefore read services.context, since context_ is
// not yet bound at that point. weak_from_this() is still empty throughout the constructor, so
// callbacks needing a weak delegate must be set later.
AppDelegate::AppDelegate(Private, AppDelegateServices services)
    : recoverOnly(delegateRecoveryArguments(services.context).recoverOnly),
      deadPID(delegateRecoveryArguments(services.context).deadPID),
      context_(services.context),
      application_(services.application),
      steps_(std::make_shared<StepRecorder>(std::move(services.onStep))),
      spawn_(std::move(services.spawn)) {
    Host& host = context_.host();
    // The shared settings and the configuration store come first: the window
    // manager reads them from its first line.
    settings = std::make_unique<Settings>(context_.sharedConfigStore(), host.defaults().userDefaults().standard());
    windowManager = WindowManager::create(context_, *settings);
    hotkeys = std::make_unique<HotkeyManager>(context_);
    controlRouter = std::make_unique<ControlRouter>(context_.logger(), delegateRouterBundle(host.processInfo().bundle()));
    // Counts only when the file sets it to true, whatever the default.
    lastAutoNameSetting = settings->boolSetting("desktops.auto-name", false);
    appNap.apply(*settings, host.processInfo());
    rules = RulesStore::create(context_.sharedConfigStore());
    keybindings = KeybindingStore::create(context_.sharedConfigStore());
    // The one store of the process: the manager made it, reading the defaults once.
    desktopNames = windowManager->desktopNames;
    chordScroll = ChordScrollController::create(context_, *settings);
    chordDrag = ChordDragInput::create(context_, *settings);
    // Captures the recorder by shared pointer and not the delegate, so the callback stays valid
    // even if the controller outlives the delegate.
    chordDrag->onStep = [steps = steps_](const std::string& text) { steps->note(text); };
    launchRequirements = std::make_unique<LaunchRequirementsController>(context_, settings->defaults());
    controlEvents = std::make_unique<ControlEventLog>(context_);
    onboardingBackdrop = std::make_shared<OnboardingBackdrop>(context_);
    bridge = std::make_unique<CommandBridge>();
    diagnostics = std::make_unique<DiagnosticsExport>(context_);
    // The export is the delegate's own, so it never outlives it.
    diagnostics->willPresentModal = [this] { noteModalWillPresent(); };
    missionControlLabels = std::make_shared<MissionControlLabelOverlay>(context_);
    limelightController = std::make_shared<LimelightController>(context_);
    border = std::make_shared<BorderController>(context_);
    onboardingBackdrop->onStep = [steps = steps_](const std::string& text) { steps->note(text); };
    whatsNewStore = std::make_unique<WhatsNewStore>(settings->defaults(), host.processInfo().bundle(), context_.logger());
    whatsNew = std::make_shared<WhatsNewWindowController>(host.panels(), host.workspace());
    switcher = SwitcherController::make(&context_);
    minimap = std::make_shared<MinimapController>(context_);
    desktopSwitchOverlay = std::make_shared<DesktopSwitchOverlayController>(context_);
    preview = std::make_shared<WindowPreviewPopoverController>();
    ghostKeys = std::make_shared<GhostKeysController>(context_);
    ghostKeys->onStep = [steps = steps_](const std::string& text) { steps->note(text); };
}

// Members go in reverse order of declaration: the lazily made ones before the eager ones, settings
// last. The control server is thus destroyed before the router it was given by reference, and
// settings outlasts the members built from it.
AppDelegate::~AppDelegate() = default;

// The environment is read once, on the first call, so later changes do not reach the server. The
// variables are only gathered here, with no choice made between them.
ControlServer& AppDelegate::controlServer() {
    if (!controlServer_) {
        // The process's own environment as its Host gives it.
        const ProcessEnvironment& environment = context_.host().processInfo().environment();
        ControlPaths::Environment paths;
        paths.kestruneSocket = environment.variable("KESTRUNE_SOCKET");
        paths.kestruneConfig = environment.variable("KESTRUNE_CONFIG");
        paths.xdgDataHome = environment.variable("XDG_DATA_HOME");
        paths.xdgConfigHome = environment.variable("XDG_CONFIG_HOME");
        paths.home = environment.homeDirectory();
        controlServer_ =
            std::make_unique<ControlServer>(*controlRouter, context_.host().mainQueue(), context_.logger(), paths);
    }
    return *controlServer_;
}

JQX246PhysicalOverviewTap& AppDelegate::physicalOverviewTap() {
    if (!physicalOverviewTap_) physicalOverviewTap_ = JQX246PhysicalOverviewTap::create(*windowManager);
    return *physicalOverviewTap_;
}

EdgeWarpController& AppDelegate::edgeWarp() {
    if (!edgeWarp_) edgeWarp_ = EdgeWarpController::create(context_, *settings, windowManager->warpGate());
    return *edgeWarp_;
}

EdgeScrollController& AppDelegate::edgeScroll() {
    if (!edgeScroll_) {
        edgeScroll_ = std::make_unique<EdgeScrollController>(context_, *settings, windowManager->warpGate());
    }
    return *edgeScroll_;
}

MenuBarController& AppDelegate::menuBar() {
    if (!menuBar_) {
        // Capturing this reference by reference binds to the application object itself, not to the
        // local name, so the closure stays valid after the accessor returns and does not depend on
        // the delegate.
        ApplicationProcess& application = application_;
        menuBar_ = std::make_shared<MenuBarController>(context_.host(), context_.viewCommits(), context_.logger(),
                                                       context_.textSystem(), [&application] { application.terminate(); });
        menuBar_->preview.attach(context_);
        // Unlike the neighbouring callbacks this one captures the delegate, so it must not be
        // called once the delegate has gone. It looks at settings afresh on each call, and a null
        // pointer gives default icon settings.
        menuBar_->currentIconSettings = [this] {
            return settings ? MenuBarStripView::IconSettings::current(*settings) : MenuBarStripView::IconSettings{};
        };
        ProcessContext& context = context_;
        menuBar_->stripView.appIcon = [&context](const AppIconWindow& window, bool mono) {
            return context.appIconCache().icon(window, mono);
        };
        menuBar_->stripView.popUpWindowMenu = [&context](const std::vector<AppIconWindow>& windows,
                                                         std::function<void(std::uint32_t)> select, Point location) {
            AppIconWindowMenu::popUp(context, windows, std::move(select), location);
        };
    }
    return *menuBar_;
}

UpdaterController& AppDelegate::updater() {
    if (!updater_) updater_ = UpdaterController::create(context_.host(), context_.logger());
    return *updater_;
}

// Assembled anew for each caller; it dereferences settings, so it must not be called before the
// constructor has created them.
TweakServices AppDelegate::tweakServices() {
    return TweakServices{*settings, context_.host().defaults(), context_.host().processInfo(), context_.logger()};
}

double AppDelegate::uptime() const { return context_.host().processInfo().uptime(); }

}  // namespace kestrune
