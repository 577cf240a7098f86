/*
 * Turns settings, displays and Spaces into one EWSnapshot and replaces the engine's whole snapshot
 * with it at each change. applyEnabled publishes, starts the tap thread on demand and sets the tap
 * state. The first thread start also installs the observers, which publish again when the screens
 * or the active Space change. What the engine's callbacks report comes back through postToMain and
 * reaches the controller through a weak pointer.
 */
#include "Kestrune/Pointer/EdgeWarpController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Pointer/WarpGate.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Workspace/Workspace.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace kestrune {

namespace {

// SLSSpaceGetType's answer for a native full-screen Space.
constexpr std::int32_t edgeWarpFullscreenSpaceType = 4;

std::string edgeWarpAxisText(Axis axis) { return axis.isHorizontal() ? "horizontal" : "vertical"; }

}  // namespace

// The callbacks are wired here and not in the constructor, because a weak pointer to the
// controller exists only once make_shared has returned.
std::shared_ptr<EdgeWarpController> EdgeWarpController::create(ProcessContext& context, Settings& settings,
                                                               WarpGate& gate) {
    auto controller = std::make_shared<EdgeWarpController>(Private{}, context, settings, gate);
    EdgeWarpEngine& engine = *controller->engine;
    std::weak_ptr<EdgeWarpController> weak = controller;
    engine.setOwner(weak);
    // Tap thread: the callbacks never hold the controller there.
    EdgeWarpEngine* tapEngine = &engine;
    // The raw engine pointer is enough, as the engine itself holds this callback; a shared one
    // would make the engine keep itself alive.
    engine.onDragCarry = [weak, tapEngine](DisplayId display, Point point) {
        tapEngine->postToMain([weak, display, point] {
            auto s = weak.lock();
            if (s && s->onCarryWindow) s->onCarryWindow(display, point);
        });
    };
    engine.onTapUnavailable = [weak, tapEngine] {
        tapEngine->postToMain([weak] {
            if (auto s = weak.lock()) s->thread_.clear();
        });
    };
    return controller;
}

// engine is built from the parameters because members are set up in the order of their
// declaration, and context_ comes after engine.
EdgeWarpController::EdgeWarpController(Private, ProcessContext& context, Settings& settings, WarpGate& warpGate)
    : gate(warpGate),
      engine(std::make_shared<EdgeWarpEngine>(context.host().graphics(), context.host().mainQueue(), context.logger(),
                                              context.host().processInfo(), warpGate)),
      context_(context),
      settings_(settings),
      thread_("kestrune.edgewarp.tap", "edge-warp: tap thread started") {}

EdgeWarpController::~EdgeWarpController() {
    // The tap stops seeing events before the engine's owner is gone.
    if (const auto tap = engine->tapRef.with([](const TapBox& box) { return box.tap; }))
        context_.host().graphics().releaseTap(*tap);
}

bool EdgeWarpController::configuredEnabled() const { return settings_.boolSetting("mouse.edge-warp.enabled", false); }

// A delay of 0.2 is used as it is, -2 and NaN become 0, and a missing or infinite value becomes
// 0.35. The test for infinity comes first, so minus infinity gives 0.35 too and not 0. Zero makes
// EdgeWarpEngine::arm warp at once.
double EdgeWarpController::warpDelay() const {
    const auto value = settings_.explicitNumber("mouse.edge-warp.delay");
    if (!value) return delayFallback;
    // The timer needs a finite delay.
    if (std::isinf(*value)) return delayFallback;
    if (std::isnan(*value) || *value < 0) return 0;
    return *value;
}

std::vector<std::string> EdgeWarpController::configuredOrder() const {
    auto read = ConfigKeyPath::get(settings_.config()->config, "mouse.edge-warp.order");
    // An order that was not set explicitly, or is no array of strings, counts as empty, and
    // ringOrder then sorts by x alone.
    if (!read || !read->explicit_) return {};
    return read->value.stringArrayValue().value_or(std::vector<std::string>{});
}

std::vector<DisplayId> EdgeWarpController::ringOrder(const std::vector<DisplayInfo>& displays) const {
    std::map<std::string, DisplayId> byUUID;
    for (const DisplayInfo& d : displays) byUUID.emplace(d.uuid, d.displayID);
    std::vector<DisplayId> ring;
    // Configured UUIDs without an attached display are passed over. With the order C, X, A and
    // displays C at x = -1920, A at 0 and B at 1920, the ring is C, A, B.
    for (const std::string& uuid : configuredOrder())
        if (const auto found = byUUID.find(uuid); found != byUUID.end()) ring.push_back(found->second);
    std::vector<const DisplayInfo*> rest;
    for (const DisplayInfo& d : displays)
        if (std::find(ring.begin(), ring.end(), d.displayID) == ring.end()) rest.push_back(&d);
    // By x whatever the warp axis.
    std::stable_sort(rest.begin(), rest.end(),
                     [](const DisplayInfo* a, const DisplayInfo* b) { return a->frameFull.minX() < b->frameFull.minX(); });
    for (const DisplayInfo* d : rest) ring.push_back(d->displayID);
    return ring;
}

std::set<DisplayId> EdgeWarpController::fullscreenDisplays(const std::vector<DisplayInfo>& displays) {
    std::set<DisplayId> out;
    SkyLight& skyLight = context_.skyLight();
    for (const DisplayInfo& d : displays) {
        const auto space = skyLight.managedDisplayCurrentSpace(d.uuid);
        // A display whose current Space is unknown counts as not full-screen.
        if (!space) continue;
        if (skyLight.rawSpaceType(*space) == edgeWarpFullscreenSpaceType) out.insert(d.displayID);
    }
    return out;
}

void EdgeWarpController::pushSnapshot() {
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_.displayModel());
    const bool enabled = configuredEnabled();
    // With edge warp off the Spaces are not asked for, and the gate is handed an empty set.
    const std::set<DisplayId> fullscreen = enabled ? fullscreenDisplays(displays) : std::set<DisplayId>{};
    gate.setFullscreenDisplays(fullscreen);

    EWSnapshot snapshot;
    snapshot.enabled = enabled;
    snapshot.axis = settings_.edgeWarpAxis();
    snapshot.warpDelay = warpDelay();
    snapshot.debug = settings_.defaults()->boolForKey("edgeWarpDebug");
    snapshot.dragEnabled = settings_.boolSetting("mouse.edge-warp.drag-carries-window", false);
    snapshot.edgeScrollEnabled = settings_.boolSetting("mouse.edge-scroll.enabled", false);
    for (const DisplayInfo& d : displays) snapshot.displays.push_back({d.displayID, d.uuid, d.frameFull, d.mainAxis});
    const Axis axis = snapshot.axis;
    std::stable_sort(snapshot.displays.begin(), snapshot.displays.end(), [axis](const EWDisplay& a, const EWDisplay& b) {
        return axis.mainMin(a.frameFull) < axis.mainMin(b.frameFull);
    });
    snapshot.ring = ringOrder(displays);
    // Copied for the log line below, since the snapshot is moved from in the next step.
    const std::vector<DisplayId> ring = snapshot.ring;
    engine->snapshot.set(std::move(snapshot));
    updateTapEnabled(displays);
    if (!enabled) return;
    std::string ringText;
    for (const DisplayId id : ring) ringText += (ringText.empty() ? "" : "→") + std::to_string(id);
    std::string fullscreenText;
    for (const DisplayId id : fullscreen) fullscreenText += (fullscreenText.empty() ? "" : ", ") + std::to_string(id);
    context_.logger().log(LogLevel::info, "edge-warp: snapshot " + std::to_string(displays.size()) +
                                              " displays, ring=" + ringText + ", fullscreen=[" + fullscreenText + "]");
}

void EdgeWarpController::applyEnabled() {
    // The snapshot must be in place before the thread starts, as the engine's enabledAtCreation
    // reads its enabled flag from there.
    pushSnapshot();
    if (configuredEnabled()) startTapThread();
    updateTapEnabled();
}

void EdgeWarpController::updateTapEnabled(const std::optional<std::vector<DisplayInfo>>& displays) {
    const std::size_t count = displays ? displays->size() : DisplayInfo::all(context_.displayModel()).size();
    // One display is not enough, as a warp needs a second one to go to. The displays are counted
    // anew only when the caller gave no list.
    engine->setTapEnabled(!suspended && configuredEnabled() && count > 1);
}

void EdgeWarpController::startTapThread() {
    if (thread_.threadStarted()) return;
    installObservers();
    thread_.setStartLine("edge-warp: tap thread started (axis=" + edgeWarpAxisText(settings_.edgeWarpAxis()) + ")");
    thread_.start(context_.host().executors(), context_.logger(), engine);
}

void EdgeWarpController::installObservers() {
    std::weak_ptr<EdgeWarpController> weak = weak_from_this();
    // One callback serves both observers; a notification that comes after the controller is gone
    // does nothing.
    const auto republish = [weak](const WorkspaceNotification&) {
        if (auto self = weak.lock()) self->pushSnapshot();
    };
    Workspace& workspace = context_.host().workspace();
    // A subscription that exists is kept, so a second run does not publish twice for one
    // notification.
    if (!screenObserver_) screenObserver_ = workspace.observe(didChangeScreenParametersNotification, republish);
    if (!spaceObserver_) spaceObserver_ = workspace.observe(activeSpaceDidChangeNotification, republish);
}

}  // namespace kestrune
