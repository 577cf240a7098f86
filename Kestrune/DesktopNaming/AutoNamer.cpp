/*
 * Names desktops from the windows they hold, with an optional one-line summary. requestAutoName
 * starts a naming task on the main queue, which gathers one signal per window, lets decide derive
 * names in the background under a time limit, and hands them to applyAutoName. That stores a
 * rule-made name or starts a further task that asks the language model. Tasks keep only a weak
 * pointer to the window manager while they wait, and afterwards write only if
 * lastAutoNameSignature still holds their signature. Erasing or replacing that entry is therefore
 * how a pending result is dropped.
 */
#include "Kestrune/DesktopNaming/AutoNamer.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"
#include "Kestrune/DesktopNaming/DesktopLLMNamer.hpp"
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Kestrune/DesktopNaming/DiskProbe.hpp"
#include "Kestrune/DesktopNaming/NamerCleanup.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/DesktopNaming/AutoNameSignalSignature.hpp"
#include "KestruneRules/DesktopNaming/DesktopDigest.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameDeriver.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kestrune {

namespace {

// The rules' stand-in for the disk once it took too long: no folder is a project.
class NoProjectProbe final : public FileSystemProbing {
public:
    // With no anchor for any folder, the rules must name the desktop from the other evidence in
    // the signals.
    std::optional<ProjectAnchor> anchor(const std::string&) const override { return std::nullopt; }
};

// Both answers come from the same signals and probe. The derived one feeds the project and sticky
// resolution; the autoNamed one is what gets stored when neither a project nor the model supplies
// a name.
AutoNamer::Decisions decisionsWith(const std::vector<WindowSignal>& signals, const FileSystemProbing& probe,
                                   const DeriveConfig& config) {
    return {DesktopNameDeriver::derive(signals, probe, config), DesktopNameDeriver::autoName(signals, probe, config)};
}

// Two decimals for the log: 0.8 becomes "0.80" and 0.876 becomes "0.88".
std::string confidenceText(double confidence) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", confidence);
    return text;
}

// The names store is keyed by the decimal text of the space, so space 7 is found under "7".
std::string nameKey(SpaceId space) { return std::to_string(space); }

}  // namespace

// The first of the background result and the time limit to arrive; main thread only.
struct AutoNamer::DecisionRace {
    std::function<void(std::optional<Decisions>)> done;
    std::optional<WorkItem> limit;
    void finish(std::optional<Decisions> answer) {
        // An empty `done` means the race is already settled, so the later arrival is ignored.
        if (!done) return;
        if (limit) limit->cancel();
        // `done` is emptied before it is called, so a finish reached from inside the callback
        // finds nothing to call and the answer is given once.
        std::exchange(done, nullptr)(std::move(answer));
    }
};

AutoNamer::~AutoNamer() {
    // Only the naming tasks are in this map. The model tasks started by applyAutoName and describe
    // end by themselves when their weak manager pointer no longer locks.
    for (auto& [space, task] : autoNameHarvestTasks) task.cancel();
}

bool AutoNamer::autoNamingOn() const { return manager_.settings().boolSetting("desktops.auto-name", false); }

// The setting is tested first, so the host's model is not asked for its availability while the
// user has it turned off. applyAutoName and describe both choose their path by this answer.
bool AutoNamer::modelUsable() const {
    Host& host = manager_.context().host();
    return manager_.autoNameUsesLanguageModel() && host.processInfo().osVersion().major >= 26 &&
           host.languageModel().availability().available;
}

// Tells whether a result the user asked for still matches the desktop. A desktop that is gone
// counts as one without windows; since requestAutoName refuses explicit requests for empty
// desktops, its signature will not match the recorded one.
bool AutoNamer::isExplicitInputCurrent(SpaceId space, const HarvestInput& input) const {
    if (!input.explicit_) return false;
    const auto content = manager_.model.spaceContent.find(space);
    const std::vector<SwitcherWindow> none;
    const std::vector<SwitcherWindow>& windows = content == manager_.model.spaceContent.end() ? none : content->second.windows;
    return input.signature == autoNameSignature(windows, manager_.autoNameUsesLanguageModel());
}

// Compares signatures of the harvested evidence, not the window-list signatures kept in
// autoNameHarvestInputs; the two must not be mixed. A space without an entry has no latest result,
// so whatever is pending for it is dropped.
bool AutoNamer::isLatest(SpaceId space, std::int64_t signature) const {
    const auto last = lastAutoNameSignature.find(space);
    return last != lastAutoNameSignature.end() && last->second == signature;
}

// Explicit and automatic requests differ on an empty desktop: an explicit one returns without
// touching anything, while an automatic one goes on to clear the automatic name, summary and
// project.
void AutoNamer::requestAutoName(SpaceId space, bool explicitRequest) {
    const auto found = manager_.model.spaceContent.find(space);
    if (found == manager_.model.spaceContent.end()) return;
    const DesktopContent& content = found->second;
    const auto input = autoNameHarvestInputs.find(space);
    const auto task = autoNameHarvestTasks.find(space);
    const bool hasInput = input != autoNameHarvestInputs.end();
    const bool running = task != autoNameHarvestTasks.end();
    if (!explicitRequest) {
        // An explicit run is not replaced by an automatic one.
        if (hasInput && input->second.explicit_ && running) return;
    } else if (content.windows.empty()) {
        return;
    }

    const std::int64_t signature = autoNameSignature(content.windows, manager_.autoNameUsesLanguageModel());
    const double now = manager_.context().host().processInfo().uptime();
    const bool unchanged = !explicitRequest && hasInput && input->second.signature == signature;
    // An unchanged desktop is left alone while its task runs or until requestInterval has passed
    // since the last request. It is then harvested again, because evidence such as a page's URL
    // can change without altering a window ID or title.
    if (unchanged && (running || now - input->second.at < requestInterval)) return;

    // Cancelled before its map entry is replaced below, so the old task stops at its next check
    // and leaves the new entry alone.
    if (running) task->second.cancel();
    // A changed desktop's result is applied even when its evidence is the same.
    if (!unchanged) lastAutoNameSignature.erase(space);
    // Recorded for empty desktops too, so repeated automatic requests for one are also held back
    // by the interval.
    autoNameHarvestInputs[space] = {signature, now, explicitRequest};

    if (!content.windows.empty()) {
        // The task gets its own copy of the content, because the model's entry may change or
        // vanish while it waits. The window signature goes along so that it can detect this.
        Task<> run = naming(manager_.weak_from_this(), space, content, explicitRequest, signature);
        run.start(manager_.context().host().mainQueue());
        autoNameHarvestTasks[space] = std::move(run);
        return;
    }
    // From here on the desktop is empty: nothing is left to name, so what earlier automatic runs
    // produced is taken away.
    if (running) autoNameHarvestTasks.erase(space);
    setDesktopSummary(std::nullopt, space);
    desktopProject.erase(space);
    if (manager_.desktopNames) manager_.desktopNames->clearAutomaticName(space);
}

void AutoNamer::autoNameAllDesktops() {
    if (autoNamingOn()) {
        // While automatic naming is on, only desktops now shown are named. Harvests of the others
        // are stopped, except those the user asked for.
        std::set<SpaceId> current;
        for (const auto& [space, content] : manager_.model.spaceContent)
            if (content.isCurrent) current.insert(space);
        for (auto task = autoNameHarvestTasks.begin(); task != autoNameHarvestTasks.end();) {
            const SpaceId space = task->first;
            const auto input = autoNameHarvestInputs.find(space);
            const bool asked = input != autoNameHarvestInputs.end() && input->second.explicit_;
            if (current.count(space) || asked) {
                ++task;
                continue;
            }
            task->second.cancel();
            // erase returns the next entry, which keeps the loop's iterator valid.
            task = autoNameHarvestTasks.erase(task);
            // Without a recorded input the desktop counts as changed when it is shown again, so it
            // is named at once instead of waiting out the interval.
            autoNameHarvestInputs.erase(space);
            lastAutoNameSignature.erase(space);
        }
        for (SpaceId space : current) requestAutoName(space, false);
        return;
    }
    // Automatic naming is off: names, projects and summaries go, and so do the harvests, apart
    // from explicit ones whose windows are still the same.
    if (manager_.desktopNames) manager_.desktopNames->removeAutomaticNames();
    desktopProject.clear();
    if (!manager_.previews.desktopSummaries.empty()) {
        manager_.previews.desktopSummaries.clear();
        manager_.republishDesktopLabels();
    }
    std::set<SpaceId> kept;
    for (const auto& [space, input] : autoNameHarvestInputs)
        if (isExplicitInputCurrent(space, input)) kept.insert(space);
    // Dropping these entries also disarms model tasks already on their way, which find at their
    // isLatest check that they are no longer wanted. This matters because such tasks are not in
    // autoNameHarvestTasks and cannot be cancelled there.
    std::erase_if(lastAutoNameSignature, [&](const auto& entry) { return !kept.count(entry.first); });
    for (auto input = autoNameHarvestInputs.begin(); input != autoNameHarvestInputs.end();) {
        if (kept.count(input->first)) {
            ++input;
            continue;
        }
        if (const auto task = autoNameHarvestTasks.find(input->first); task != autoNameHarvestTasks.end()) {
            task->second.cancel();
            autoNameHarvestTasks.erase(task);
        }
        input = autoNameHarvestInputs.erase(input);
    }
}

// The running tasks need no look of their own: an input is recorded before its task is stored, and
// is removed only together with it or later.
std::set<SpaceId> AutoNamer::desktopsWithState() const {
    std::set<SpaceId> spaces;
    for (const auto& entry : lastAutoNameSignature) spaces.insert(entry.first);
    for (const auto& entry : desktopProject) spaces.insert(entry.first);
    for (const auto& entry : manager_.previews.desktopSummaries) spaces.insert(entry.first);
    for (const auto& entry : autoNameHarvestInputs) spaces.insert(entry.first);
    return spaces;
}

void AutoNamer::forgetDesktop(SpaceId space) {
    manager_.previews.desktopSummaries.erase(space);
    desktopProject.erase(space);
    // With the signature gone, a model answer that arrives later cannot bring state back for this
    // desktop.
    lastAutoNameSignature.erase(space);
    if (const auto task = autoNameHarvestTasks.find(space); task != autoNameHarvestTasks.end()) {
        task->second.cancel();
        autoNameHarvestTasks.erase(task);
    }
    autoNameHarvestInputs.erase(space);
    if (manager_.desktopNames) manager_.desktopNames->clearAutomaticName(space);
}

// No summary and an empty one mean the same: remove what is stored. The labels are republished
// only when the stored text really changes, so repeated runs with the same result cost nothing.
void AutoNamer::setDesktopSummary(const std::optional<std::string>& summary, SpaceId space) {
    std::map<SpaceId, std::string>& summaries = manager_.previews.desktopSummaries;
    const auto stored = summaries.find(space);
    if (!summary || summary->empty()) {
        if (stored == summaries.end()) return;
        summaries.erase(stored);
    } else {
        if (stored != summaries.end() && stored->second == *summary) return;
        summaries[space] = *summary;
    }
    manager_.republishDesktopLabels();
}

void AutoNamer::storeAutoName(std::string_view name, const std::string& reason, SpaceId space, bool explicitRequest) {
    // The name reaches labels and the log: no control character may start a line there.
    const std::string clean(WhiteSpace::trimmed(NamerCleanup::withoutControls(name)));
    // A name made only of white space or control characters is empty by now; it is dropped and the
    // stored name stays.
    if (clean.empty() || !manager_.desktopNames) return;
    // The source records who asked, not what made the name: a rule-made name is also stored as
    // `ai` when the run was automatic.
    const DesktopNameSource source = explicitRequest ? DesktopNameSource::suggestion : DesktopNameSource::ai;
    std::optional<DesktopName> stored;
    if (const auto found = manager_.desktopNames->names().find(nameKey(space));
        found != manager_.desktopNames->names().end())
        stored = found->second;
    // The source is compared along with the text, and a redundant name is neither logged nor
    // written.
    if (DesktopName::isRedundant(clean, source, stored)) return;
    manager_.context().logger().log(LogLevel::info, "auto-name space " + std::to_string(space) + ": '" + clean +
                                                        "' [" + reason + "]" +
                                                        (explicitRequest ? " (suggestion)" : ""));
    manager_.desktopNames->setName(clean, space, source);
}

// Looks the category up once per bundle identifier. A bundle without a category, or an app without
// a bundle URL, is cached as empty text, which is turned back into no value on return, so the
// bundle is not read again for every window.
std::optional<std::string> AutoNamer::applicationCategoryType(const RunningApp& app) {
    if (!app.bundleIdentifier || app.bundleIdentifier->empty()) return std::nullopt;
    auto cached = appCategoryUTICache.find(*app.bundleIdentifier);
    if (cached == appCategoryUTICache.end()) {
        std::optional<std::string> read;
        if (app.bundleURL)
            read = manager_.context().host().workspace().bundleInfoString(*app.bundleURL, "LSApplicationCategoryType");
        cached = appCategoryUTICache.emplace(*app.bundleIdentifier, read.value_or("")).first;
    }
    if (cached->second.empty()) return std::nullopt;
    return cached->second;
}

// Does the part of a harvest that needs no waiting. For a native window the returned signal is
// complete; for a browser or another app showing web content, readsPage tells the caller to go on
// with readPage.
AutoNamer::HarvestStart AutoNamer::startHarvest(ProcessContext& context, const SwitcherWindow& window,
                                                const std::optional<std::string>& uti) {
    HarvestStart start;
    WindowSignal& signal = start.signal;
    if (window.app.bundleIdentifier) signal.bundleID = *window.app.bundleIdentifier;
    signal.appName = window.appName;
    signal.category = appCategoryOf(signal.bundleID, uti);
    std::string stable = DesktopNameSafety::stableTitle(window.title);
    if (signal.category == AppCategory::browsing)
        stable = DesktopNameSafety::strippingBrowserChrome(stable, window.appName);
    // A title without content leaves the signal's title unset, so the placeholder does not become
    // evidence for a name.
    if (!stable.empty() && stable != "(untitled)") signal.title = std::move(stable);

    const bool webContent = signal.category == AppCategory::browsing ||
                            std::find(webContentBundleIDs.begin(), webContentBundleIDs.end(),
                                      std::string_view(signal.bundleID)) != webContentBundleIDs.end();
    AXClient& ax = context.axClient();
    if (!webContent) {
        if (window.element) signal.documentPath = ax.documentFilePath(*window.element);
        return start;
    }
    // Asked for before the page is read, since readPage takes its URL and tabs from the
    // accessibility tree.
    ax.enableManualAccessibility(window.app.pid);
    // Without an accessibility element there is no page to read, and the signal goes on with the
    // app, category and title alone.
    start.readsPage = window.element.has_value();
    return start;
}

Task<std::optional<WindowSignal>> AutoNamer::readPage(ProcessContext& context, AXElement window,
                                                      WindowSignal signal) {
    std::optional<AXClient::BrowserPage> page = co_await context.axClient().browserPageInfo(window);
    // No value means the page could not be read, as opposed to a signal with little in it. naming
    // gives up its whole run on that instead of naming the desktop from partial evidence.
    if (!page) co_return std::nullopt;
    signal.webURL = std::move(page->url);
    signal.tabTitles = std::move(page->tabTitles);
    co_return std::move(signal);
}

// The same two steps as one turn of the loop in naming, for a single window. No value means either
// cancelled or unreadable.
Task<std::optional<WindowSignal>> AutoNamer::harvestWindowSignal(ProcessContext& context, SwitcherWindow window,
                                                                 std::optional<std::string> uti) {
    if (co_await task::isCancelled()) co_return std::nullopt;
    HarvestStart start = startHarvest(context, window, uti);
    if (!start.readsPage) co_return std::move(start.signal);
    // readsPage is set only when the window has an element, so the dereference holds.
    co_return co_await readPage(context, *window.element, std::move(start.signal));
}

AutoNamer::Decisions AutoNamer::decideWithoutDisk(const std::vector<WindowSignal>& signals, const std::string& home) {
    return decisionsWith(signals, NoProjectProbe{}, DeriveConfig::defaultFor(home));
}

// Derives the names on the background executor, because looking for projects touches the disk and
// a slow volume would stall the main thread. If diskProbeLimit passes first, the names are derived
// again here without the disk.
Task<AutoNamer::Decisions> AutoNamer::decide(ProcessContext& context, SpaceId space,
                                             std::vector<WindowSignal> signals) {
    Host& host = context.host();
    const std::string home = host.processInfo().environment().homeDirectory();
    MainQueue& queue = host.mainQueue();
    Executor& background = host.executors().background();
    // The background work gets its own copies and holds nothing of the main thread's.
    auto records = std::make_shared<const std::vector<WindowSignal>>(signals);
    auto race = std::make_shared<DecisionRace>();
    std::function<void(std::function<void(std::optional<Decisions>)>)> start =
        [&](std::function<void(std::optional<Decisions>)> done) {
            race->done = std::move(done);
            // Both contestants hold the race weakly. This coroutine owns it, so an answer arriving
            // after the coroutine has ended finds nothing to settle.
            std::weak_ptr<DecisionRace> weak = race;
            race->limit = queue.after(diskProbeLimit, [weak] {
                if (auto held = weak.lock()) held->finish(std::nullopt);
            });
            // The time limit does not interrupt this work: a slow probe runs to its end and only
            // its answer is ignored.
            background.post([weak, records, home, &queue] {
                Decisions decisions = decisionsWith(*records, DiskProbe{}, DeriveConfig::defaultFor(home));
                // The result goes back through the main queue, because DecisionRace has no lock
                // and must be settled on that thread.
                queue.async([weak, decisions = std::move(decisions)]() mutable {
                    if (auto held = weak.lock()) held->finish(std::move(decisions));
                });
            });
        };
    const std::optional<std::optional<Decisions>> answer = co_await task::reply<std::optional<Decisions>>(start);
    // Both levels must hold a value: the inner one is empty when the time limit won the race.
    if (answer && *answer) co_return std::move(**answer);
    context.logger().log(LogLevel::info, "auto-name space " + std::to_string(space) + ": disk probe timed out");
    co_return decideWithoutDisk(signals, home);
}

// Runs on the main queue in three stages: collect a signal from each window, check that the result
// is still wanted, then decide and apply. Because other work runs during each wait, the manager is
// locked anew and the conditions are checked again afterwards.
Task<> AutoNamer::naming(std::weak_ptr<WindowManager> weak, SpaceId space, DesktopContent content,
                         bool explicitRequest, std::int64_t contentSignature) {
    std::vector<WindowSignal> signals;
    for (const SwitcherWindow& window : content.windows) {
        if (co_await task::isCancelled()) co_return;
        auto manager = weak.lock();
        if (!manager) co_return;
        ProcessContext& context = manager->context();
        std::optional<std::string> uti = manager->autoNamer().applicationCategoryType(window.app);
        // Let go before the page read, so a waiting task does not keep the window manager alive.
        manager.reset();
        // Most windows need no wait: their evidence is had in this turn.
        HarvestStart start = startHarvest(context, window, uti);
        std::optional<WindowSignal> signal;
        if (start.readsPage)
            signal = co_await readPage(context, *window.element, std::move(start.signal));
        else
            signal = std::move(start.signal);
        if (!signal) {
            // A page that could not be read: this run names nothing; the next request tries again.
            const bool cancelled = co_await task::isCancelled();
            // The entry is erased only when this task was not cancelled. Whoever cancels a task
            // removes or replaces its entry, so erasing here could remove the newer task of the
            // same desktop. The cancelled exits below leave the map alone for the same reason.
            if (auto held = weak.lock(); held && !cancelled) held->autoNamer().autoNameHarvestTasks.erase(space);
            co_return;
        }
        signals.push_back(std::move(*signal));
        // Gives other work on the main queue a turn between windows, so a desktop with many of
        // them does not hold it throughout.
        co_await task::yield();
    }
    if (co_await task::isCancelled()) co_return;
    auto manager = weak.lock();
    if (!manager) co_return;
    AutoNamer& namer = manager->autoNamer();

    // The setting may have been turned off during the harvest; a request by the user does not
    // depend on it.
    if (!explicitRequest && !namer.autoNamingOn()) {
        namer.autoNameHarvestTasks.erase(space);
        co_return;
    }
    // The desktop changed while the task ran, or is no longer shown: a newer request takes over.
    const auto current = manager->model.spaceContent.find(space);
    const std::int64_t signature = autoNameSignalSignature(signals, manager->autoNameUsesLanguageModel());
    // An explicit run is spared two of these tests: it may name a desktop that is not shown, and
    // it is carried out even when the evidence equals that of the last run. A changed window list
    // ends either kind.
    if (current == manager->model.spaceContent.end() || (!explicitRequest && !current->second.isCurrent) ||
        autoNameSignature(current->second.windows, manager->autoNameUsesLanguageModel()) != contentSignature ||
        (!explicitRequest && namer.isLatest(space, signature))) {
        namer.autoNameHarvestTasks.erase(space);
        co_return;
    }
    // Claims the desktop for this evidence before the next wait: pending model tasks with a
    // different signature now fail their isLatest check.
    namer.lastAutoNameSignature[space] = signature;
    ProcessContext& context = manager->context();
    manager.reset();

    Decisions decisions = co_await decide(context, space, signals);
    if (co_await task::isCancelled()) co_return;
    manager = weak.lock();
    if (!manager) co_return;
    AutoNamer& after = manager->autoNamer();
    // The signature may have been erased or replaced during the decision. The result is then
    // dropped, but the finished task still leaves the map below.
    if (after.isLatest(space, signature) && (explicitRequest || after.autoNamingOn())) {
        after.applyAutoName(space, signals, signature, explicitRequest, decisions);
        // setDesktopSummary republishes only when a summary changes, so a run that changed just
        // the name needs this call.
        manager->republishDesktopLabels();
    }
    after.autoNameHarvestTasks.erase(space);
}

// Chooses between three outcomes: a project found now, a project remembered from an earlier run,
// or no project. The first two settle the name here and leave only the summary to the model; in
// the third the model may also choose the name.
void AutoNamer::applyAutoName(SpaceId space, const std::vector<WindowSignal>& signals, std::int64_t signature,
                              bool explicitRequest, const Decisions& decisions) {
    std::set<std::string> bundles;
    std::set<std::string> appNames;
    for (const WindowSignal& signal : signals) {
        bundles.insert(signal.bundleID);
        appNames.insert(signal.appName);
    }
    std::optional<RememberedProject> remembered;
    if (const auto found = desktopProject.find(space); found != desktopProject.end()) remembered = found->second;
    // The set of apps now on the desktop goes in with the remembered project, so the rules can
    // weigh whether the old name still fits.
    const StickyResolution resolution =
        DesktopNameDeriver::resolveSticky(decisions.derived, remembered, bundles);

    if (const auto* project = std::get_if<StickyResolution::UseProject>(&resolution.value)) {
        // Remembered so that a later run which finds no project itself can still resolve to this
        // one.
        desktopProject[space] = project->project;
        storeAutoName(project->project.name, "project(det)", space, explicitRequest);
        describe(space, signals, project->project.name, signature, explicitRequest);
        return;
    }
    if (const auto* sticky = std::get_if<StickyResolution::UseSticky>(&resolution.value)) {
        storeAutoName(sticky->name, "project(sticky)", space, explicitRequest);
        describe(space, signals, sticky->name, signature, explicitRequest);
        return;
    }
    // Neither a new nor a remembered project applies, so the old one is forgotten and cannot stick
    // in the next run.
    desktopProject.erase(space);
    if (modelUsable()) {
        std::optional<std::string> ruleName;
        if (!decisions.derived.name.empty()) ruleName = decisions.derived.name;
        // The rule-made decision travels with the task as its fallback, so the desktop still gets
        // a name if the model gives no answer.
        modelNaming(manager_.weak_from_this(), space, DesktopDigest::build(signals, ruleName), std::move(appNames),
                    decisions.autoNamed, signature, explicitRequest)
            .start(manager_.context().host().mainQueue());
        return;
    }
    // Summaries come from the model alone; one left from an earlier run would no longer describe
    // this desktop.
    setDesktopSummary(std::nullopt, space);
    storeAutoName(decisions.autoNamed.name, std::string(rawValue(decisions.autoNamed.kind)), space, explicitRequest);
}

// Called once the name is stored, to add a summary for it. Without a usable model the old summary
// is removed, since it may belong to an earlier name.
void AutoNamer::describe(SpaceId space, const std::vector<WindowSignal>& signals, const std::string& name,
                         std::int64_t signature, bool explicitRequest) {
    if (!modelUsable()) {
        setDesktopSummary(std::nullopt, space);
        return;
    }
    describing(manager_.weak_from_this(), space, DesktopDigest::build(signals, name), signature, explicitRequest)
        .start(manager_.context().host().mainQueue());
}

Task<> AutoNamer::modelNaming(std::weak_ptr<WindowManager> weak, SpaceId space, std::string prompt,
                              std::set<std::string> appNames, DesktopNameDecision fallback, std::int64_t signature,
                              bool explicitRequest) {
    auto manager = weak.lock();
    if (!manager) co_return;
    ProcessContext& context = manager->context();
    manager.reset();
    std::optional<DesktopLLMNamer::Suggestion> answer;
    // Below major version 26 the model is not called; `answer` stays empty and the fallback name
    // is stored below.
    if (context.host().processInfo().osVersion().major >= 26) {
        DesktopLLMNamer namer(context);
        answer = co_await namer.suggest(std::move(prompt), std::move(appNames));
    }
    manager = weak.lock();
    if (!manager) co_return;
    AutoNamer& after = manager->autoNamer();
    // The model may take long. By now a newer run may own the desktop, or it may have been
    // forgotten, and then this answer must not overwrite anything.
    if (!after.isLatest(space, signature)) co_return;
    if (!explicitRequest && !after.autoNamingOn()) co_return;
    // The setting is read again: if the model was turned off during the wait, its answer is
    // discarded in favour of the rule-made name.
    if (!answer || !manager->autoNameUsesLanguageModel()) {
        after.setDesktopSummary(std::nullopt, space);
        after.storeAutoName(fallback.name, std::string(rawValue(fallback.kind)), space, explicitRequest);
        co_return;
    }
    after.setDesktopSummary(answer->description, space);
    // The log's reason joins the kind and the confidence: kind "x" with 0.8 gives "llm-x(0.80)".
    after.storeAutoName(answer->name, "llm-" + answer->kind + "(" + confidenceText(answer->confidence) + ")", space,
                        explicitRequest);
}

// Writes only the summary, as the name was stored before this task began. Each early return
// therefore leaves the name in place.
Task<> AutoNamer::describing(std::weak_ptr<WindowManager> weak, SpaceId space, std::string prompt,
                             std::int64_t signature, bool explicitRequest) {
    auto manager = weak.lock();
    if (!manager) co_return;
    ProcessContext& context = manager->context();
    manager.reset();
    DesktopLLMNamer namer(context);
    const std::optional<std::string> description = co_await namer.describe(std::move(prompt));
    manager = weak.lock();
    if (!manager) co_return;
    AutoNamer& after = manager->autoNamer();
    if (!after.isLatest(space, signature)) co_return;
    if (!explicitRequest && !after.autoNamingOn()) co_return;
    if (!manager->autoNameUsesLanguageModel()) co_return;
    // When the model returned no description, this clears the summary of an earlier run.
    after.setDesktopSummary(description, space);
}

}  // namespace kestrune
