/*
 * Builds the services that one process shares and connects them to each other. The constructor
 * makes the logger, the configuration store and the window-server objects in dependency order;
 * most other services are made by their accessor at the first call and then kept. Accessors may
 * set off one another: asking for the frame-write services also makes the Accessibility client and
 * the recovery store. The lazy checks take no lock, so they depend on being called from one
 * thread; the trace queue alone uses a once flag.
 */
#include "Kestrune/App/ProcessContext.hpp"

#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/Diagnostics/FrameMeterHUD.hpp"

#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Platform/Process/SessionEpoch.hpp"

#include <algorithm>
#include <deque>
#include <string>

namespace kestrune {

namespace {

// Besides returning the logger's options, this fills in options.sessionLog when the caller left it
// empty. The constructor relies on that when it dereferences the same field for sessionLog_.
LoggerOptions loggerOptions(Host& host, ProcessContextOptions& options) {
    ProcessInfo& info = host.processInfo();
    const ProcessEnvironment& environment = info.environment();
    LoggerOptions out;
    // A copy stays with the context for the diagnostics export.
    if (!options.sessionLog) options.sessionLog = SessionLogSettings::forLaunch(environment.arguments());
    out.sessionLog = options.sessionLog;
    out.stderrFD = options.stderrFD;
    // The clock holds a reference to the Host's process info, so the Host must outlive the logger.
    out.clock = [&info] { return info.wallClock(); };
    // The lookup hands out C strings; they live until the switches are read.
    std::deque<std::string> values;
    // Each returned pointer must stay good while later names are looked up. A deque does not move
    // its elements when it grows at the end; a vector could, and short strings stored inside their
    // objects would then leave earlier pointers dangling.
    out.switches = DevLogSwitches::fromEnvironment([&](const char* name) -> const char* {
        auto value = environment.variable(name);
        if (!value) return nullptr;
        return values.emplace_back(std::move(*value)).c_str();
    });
    return out;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// So logger_ must stay declared before sessionLog_, because building its options settles
// options.sessionLog, and before navTrace_ and benchLatency_, which dereference it. configStore_
// and the other pointers set in the body are still null while this list runs.
ProcessContext::ProcessContext(Host& host, ProcessContextOptions options)
    : host_(host),
      logger_(std::make_unique<Logger>(loggerOptions(host, options))),
      sessionLog_(*options.sessionLog),
      navTrace_(benchSwitches_,
                NavTraceServices{[&info = host.processInfo()] {
                                     // Seconds become whole nanoseconds: 1.5 gives 1500000000. The
                                     // clamp to zero matters because converting a negative double
                                     // to an unsigned integer is undefined.
                                     return static_cast<std::uint64_t>(std::max(0.0, info.uptime()) * 1e9);
                                 },
                                 [&queue = host.mainQueue()] { return queue.isCurrent(); },
                                 [this](std::function<void()> work) { postNavTraceLine(std::move(work)); },
                                 [this](const std::string& line) { logger_->log(LogLevel::info, line); },
                                 logger_->devLogEnabled()}),
      operationLabels_(benchSwitches_, host.mainQueue()),
      benchLatency_(benchSwitches_, host.mainQueue(), host.processInfo(), *logger_),
      stackTrace_(host.processInfo(), host.sync(), "KESTRUNE_STACK_TRACE") {
    ProcessInfo& info = host.processInfo();
    titlePatternOverruns_ = std::make_unique<TitlePatternOverrunLog>(*logger_);
    configStore_ = ConfigStore::create(ConfigStoreServices{host.mainQueue(), *logger_, host.notificationCenter(),
                                                           info.environment(), [&info] { return info.wallClock(); }});
    displayModel_ = std::make_unique<DisplayModel>(host, configStore_);
    skyLight_ = std::make_unique<SkyLight>(SkyLightServices{
        host.windowServer(), host.graphics(), host.workspace(), host.sync(), host.mainQueue(), *logger_,
        TimedCallServices{benchSwitches_, navTrace_, operationLabels_, info, host.mainQueue()}});
    // The Space mover finds the hidden perform function through it, from any thread.
    axPrivate_ = std::make_unique<AXPrivate>(AXPrivateServices{host.accessibility(), host.windowServer(), info});
    // Dereferences axPrivate_ and skyLight_, so both have to be made above this line.
    spaceMover_ = std::make_unique<SpaceMover>(SpaceMoverServices{
        host.bridge(), host.windowServer(), *axPrivate_, *skyLight_, host.sync(), info, *logger_, benchLatency_,
        TimedCallServices{benchSwitches_, navTrace_, operationLabels_, info, host.mainQueue()}, host.graphics(),
        host.executors(), host.defaults(), host.mainQueue()});
}

// Callers that arrive together wait in call_once until the first has made the thread, so
// navTraceQueue_ is set by the time any of them posts. Work then runs on that thread and not on
// the caller's.
void ProcessContext::postNavTraceLine(std::function<void()> work) {
    // Made on the first line, so a process that never traces starts no thread.
    std::call_once(navTraceQueueOnce_, [this] {
        const std::string bundle =
            host_.workspace().currentApplication().bundleIdentifier.value_or("org.kestrune.Kestrune");
        navTraceQueue_ = host_.executors().spawnThread(bundle + ".navtrace", 0);
    });
    navTraceQueue_->post(std::move(work));
}

MainThreadWatchdog& ProcessContext::mainThreadWatchdog() {
    if (!mainThreadWatchdog_) {
        const std::string bundle =
            host_.workspace().currentApplication().bundleIdentifier.value_or("org.kestrune.Kestrune");
        mainThreadWatchdog_ = std::make_unique<MainThreadWatchdog>(MainThreadWatchdogServices{
            benchSwitches_, operationLabels_, navTrace_, host_.mainQueue(), host_.processInfo(), host_.executors(),
            host_.stackSampler(), *logger_, bundle + ".watchdog"});
    }
    return *mainThreadWatchdog_;
}

FocusRaiseWorker& ProcessContext::focusRaiseWorker() {
    if (!focusRaiseWorker_) {
        // The queue is labelled with the application's bundle identifier.
        const std::string bundle =
            host_.workspace().currentApplication().bundleIdentifier.value_or("org.kestrune.Kestrune");
        // The null test is not synchronised, so the first call must have finished before other
        // threads ask for the worker.
        focusRaiseWorker_ = std::make_unique<FocusRaiseWorker>(FocusRaiseServices{
            host_.accessibility(), host_.processInfo(), host_.mainQueue(), host_.sync(), host_.executors(),
            bundle + ".focus-raise"});
    }
    return *focusRaiseWorker_;
}

AXClient& ProcessContext::axClient() {
    if (!axClient_)
        axClient_ = std::make_unique<AXClient>(AXClientServices{host_.accessibility(), host_.workspace(),
                                                                host_.graphics(), host_.processInfo(),
                                                                host_.mainQueue(), *logger_, *configStore_,
                                                                benchSwitches_, navTrace_, operationLabels_});
    return *axClient_;
}

AXPrivate& ProcessContext::axPrivate() { return *axPrivate_; }

// The first call reads the levels through axClient() and so makes the client too if nothing has
// yet.
const FloatWindowLevels& ProcessContext::floatWindowLevels() {
    if (!floatWindowLevels_) floatWindowLevels_ = FloatWindowLevels::read(axClient().windowLevels(), host_.graphics());
    return *floatWindowLevels_;
}

std::string ProcessContext::currentSessionEpoch() {
    // The qualified name is needed: inside the class, the plain name would find this member and
    // not the free function that takes the identifiers.
    return kestrune::currentSessionEpoch(SessionIdentifiers::read(host_.processInfo(), host_.graphics()));
}

// Every function in the probe captures this context, so a copy must not be called after the
// context is gone. Nothing is read here; each platform read happens when its function is called.
RecoveryIdentityProbe ProcessContext::recoveryIdentityProbe() {
    RecoveryIdentityProbe probe;
    probe.sessionEpoch = [this] { return currentSessionEpoch(); };
    probe.processStamp = [this](Pid pid) { return host_.processInfo().processStamp(pid); };
    probe.remoteToken = [this](const AXElement& element) -> std::optional<Bytes> {
        const auto token = axPrivate().axRemoteTokenCreate(element);
        if (!token) return std::nullopt;
        return Bytes(token->begin(), token->end());
    };
    probe.elementForToken = [this](const Bytes& bytes) -> std::optional<AXElement> {
        RemoteToken token;
        // std::copy does not check its destination, so bytes of another length are refused before
        // they could overrun the token or leave part of it unfilled.
        if (bytes.size() != token.size()) return std::nullopt;
        std::copy(bytes.begin(), bytes.end(), token.begin());
        return axPrivate().axCreateWithRemoteToken(token);
    };
    probe.windowNumber = [this](const AXElement& element) {
        // A named local, so the bracket lasts until the window number has been read; an unnamed
        // temporary would end at its own semicolon.
        AXClient::TimeoutBracket bracket(host_.accessibility(), element, AXClient::processTimeout);
        return axWindowNumber(host_.accessibility(), element);
    };
    probe.launchDate = [this](Pid pid) -> std::optional<RecoveryIdentityProbe::Date> {
        auto app = host_.workspace().application(pid);
        // With no application for the pid there is no date to report, and the caller gets none
        // instead of an error.
        if (!app) return std::nullopt;
        return app->launchDate;
    };
    return probe;
}

BrightnessLedgerStore& ProcessContext::brightnessLedgerStore() {
    if (!brightnessLedgerStore_) {
        brightnessLedgerStore_ = std::make_unique<BrightnessLedgerStore>(*this);
        // Published only after the store is fully built and owned, so a thread calling
        // brightnessLedgerStoreIfMade() sees either null or a finished object.
        brightnessLedgerStoreMade_.store(brightnessLedgerStore_.get());
    }
    return *brightnessLedgerStore_;
}

WindowFrameRecovery& ProcessContext::windowFrameRecovery() {
    if (!windowFrameRecovery_)
        windowFrameRecovery_ = std::make_unique<WindowFrameRecovery>(
            host_.defaults().userDefaults().standard(), *logger_, recoveryIdentityProbe());
    return *windowFrameRecovery_;
}

// The braced list is evaluated from left to right: the client is made first, then the recovery
// store, if either is still missing.
FrameWriteServices ProcessContext::frameWriteServices() {
    return FrameWriteServices{axClient(),   host_.accessibility(), host_.processInfo(), *logger_,
                              windowFrameRecovery(), phaseTimes_,  frameWriteState_};
}

}  // namespace kestrune

namespace kestrune {

const std::set<WindowNumber>& ProcessContext::jqx246FixtureIDs() {
    if (!jqx246FixtureIDs_) {
        const ProcessEnvironment& environment = host_.processInfo().environment();
        const auto text = environment.variable("KESTRUNE_JQX246_FIXTURE_IDS");
        // Both the enabled probe and the variable are required; otherwise the set is empty. The
        // empty set is stored as well, and the optional around it tells "none" from "not read
        // yet", so the environment is read once.
        jqx246FixtureIDs_ = JQX246MissionControlCurtain::probeEnabled(environment) && text
                                ? JQX246MissionControlCurtain::parseFixtureIDs(*text)
                                : std::set<WindowNumber>{};
    }
    return *jqx246FixtureIDs_;
}

}  // namespace kestrune

namespace kestrune {

FrameMeterHUD& ProcessContext::frameMeterHUD() {
    if (!frameMeterHUD_) frameMeterHUD_ = std::make_shared<FrameMeterHUD>(*this);
    return *frameMeterHUD_;
}

bool ProcessContext::bridgeEnabled() {
    // The optional keeps a false answer too, so a disabled bridge is not looked up again.
    if (!bridgeEnabled_) bridgeEnabled_ = CommandBridge::enabled(host_.processInfo().environment());
    return *bridgeEnabled_;
}

ActionNotePanel& ProcessContext::actionNotePanel() {
    if (!actionNotePanel_) {
        actionNotePanel_ = std::make_shared<ActionNotePanel>(*this);
        // Runs once, after make_shared has returned and the member is set. The panel therefore
        // already has its shared owner, which it would not have inside its own constructor, and a
        // call back into this accessor would find the same panel.
        actionNotePanel_->observe();
    }
    return *actionNotePanel_;
}

}  // namespace kestrune
