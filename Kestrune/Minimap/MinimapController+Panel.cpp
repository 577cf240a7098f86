/*
 * Builds a display's minimap panel and gives it its size and place. makeSlot pairs a new model
 * with the panel, hosting view and root view from makePanel, whose closures carry window events in
 * and model changes back to the hosting view. layoutPanel looks up the display's screen, sizes the
 * panel for it, picks an origin and clamps it; clampToDisplay repeats the clamp after later window
 * moves. Without a context no panel is made, and the other steps return early or hand back
 * defaults.
 */
#include "Kestrune/Minimap/MinimapController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Minimap/MinimapHostingView.hpp"
#include "Kestrune/MinimapView/MinimapTitleMeasure.hpp"
#include "Kestrune/MinimapView/MinimapView.hpp"
#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/Shell/AppIconWindowMenu.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Minimap/ScrollPanel.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Minimap/MinimapPlacement.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

// Collection behaviour: can join all Spaces, transient, ignored by window
// cycling, full-screen auxiliary.
constexpr std::uint32_t minimapCollection = 329;
// NSWindow.Level.floating.
constexpr std::int32_t minimapPanelLevel = 3;

}  // namespace

// Each fraction of the screen is held between a floor and a ceiling. On a 1440 by 900 screen a
// rail is 122.4 wide and 450 high, and a horizontal panel 792 wide; a 2560-wide screen would ask
// for 1408 and gets 1000. contentHeight counts only for an expanded horizontal panel, where 60
// gives a height of 114.
Size MinimapController::panelSize(Axis axis, bool collapsed, double contentHeight, const Rect& screen) {
    if (axis == Axis::vertical) {
        const double width = std::min(std::max(screen.width() * 0.085, 112.0), 150.0);
        const double height = collapsed ? 88 : std::min(std::max(screen.height() * 0.5, 360.0), 900.0);
        return {width, height};
    }
    const double width = std::min(std::max(screen.width() * 0.55, 360.0), 1000.0);
    return {width, collapsed ? 40 : contentHeight + 54};
}

MinimapController::MadePanel MinimapController::makePanel(const std::shared_ptr<MinimapModel>& model) {
    if (!context_) return {};
    PanelOptions options;
    options.frame = Rect{0, 0, 600, 104};
    options.nonActivating = true;
    options.level = minimapPanelLevel;
    options.opaque = false;
    options.hasShadow = true;
    options.floating = true;
    options.becomesKeyOnlyIfNeeded = true;
    options.hidesOnDeactivate = false;
    options.movableByBackground = false;
    options.collection = minimapCollection;
    options.appearance = "NSAppearanceNameDarkAqua";
    options.acceptsMouseMoved = true;
    auto panel = std::make_shared<ScrollPanel>(context_->host().panels(), options);
    context_->skyLight().enableCursorInBackground();

    Host& host = context_->host();
    auto view = std::make_shared<MinimapView>(*model, readEnvironment(), &context_->logger());
    // The init-captures here bind to the services themselves, not to the local host, so the
    // closures stay valid after makePanel returns. The services have to outlive the view.
    view->mouseLocation = [&graphics = host.graphics()] { return graphics.mouseLocationBottomLeft(); };
    view->modifierFlags = [&graphics = host.graphics()] { return graphics.modifierFlags(); };
    view->settings = std::make_shared<Settings>(context_->sharedConfigStore(), host.defaults().userDefaults().standard());
    view->hostPanel = panel->id();
    view->readLanePointer = [&host](const LaneDragPointer& pointer) {
        return pointer.location(host.panels(), host.graphics(), primaryScreenHeight(host.workspace()));
    };
    // One measurer is made on first use and lent to each view as a plain pointer, so the
    // controller has to outlive the views' use of it.
    if (!titleMeasure_) titleMeasure_ = std::make_unique<MinimapTitleMeasure>(context_->textSystem());
    view->titleMeasure = titleMeasure_.get();
    view->iconFor = [&icons = context_->appIconCache()](const std::string& bundleID) {
        AppIconWindow window;
        window.appKey = bundleID;
        return icons.icon(window, false);
    };
    view->appIcon = [&icons = context_->appIconCache()](const AppIconWindow& window, bool mono) {
        return icons.icon(window, mono);
    };
    view->processIcon = [&workspace = host.workspace()](Pid pid) { return workspace.icon(pid); };
    view->clock = [&info = host.processInfo()] { return info.wallClock(); };
    view->dateFormat = SnoozeDateFormat{host.processInfo().timeZone(), host.processInfo().locale()};
    view->popUpWindowMenu = [context = context_, &graphics = host.graphics()](
                                const std::vector<AppIconWindow>& windows, std::function<void(std::uint32_t)> select) {
        AppIconWindowMenu::popUp(*context, windows, std::move(select), graphics.mouseLocationBottomLeft());
    };
    auto hosting = std::make_shared<MinimapHostingView>(context_->viewCommits(), context_->logger(),
                                                        context_->textSystem(), panel->id(),
                                                        [view](Size size) { return view->body(size); });
    hosting->host().onPreferences = [view](const ViewPreferences& preferences, bool initial) {
        return view->preferencesChanged(preferences, initial);
    };
    hosting->model = model;
    hosting->updateTrackingAreas();
    // The callbacks are looked up when a dialog opens, not now, so they may be set after the panel
    // is made. With none set the answer is nullopt. The plain this means the controller must still
    // exist by then.
    view->stripMenuDialogs.askText = [this](const AlertDescription& alert, const std::string& text,
                                            const std::string& placeholder) -> std::optional<std::string> {
        if (!callbacks.askStripText) return std::nullopt;
        return callbacks.askStripText(alert, text, placeholder);
    };
    view->stripMenuDialogs.pickIcon = [this](const std::string& current) -> std::optional<std::string> {
        if (!callbacks.pickStripIcon) return std::nullopt;
        return callbacks.pickStripIcon(current);
    };
    // Weak, because the hosting view's body closure already owns the view; a strong pointer back
    // would keep both alive for good.
    view->popUpMenu = [weak = std::weak_ptr<MinimapHostingView>(hosting)](ViewMenu menu) {
        if (const auto held = weak.lock()) held->popUpMenu(std::move(menu));
    };
    // The content host hears every published change, and rebuilds once at the commit point.
    std::weak_ptr<MinimapHostingView> weakHosting = hosting;
    const auto willChange = [weakHosting] {
        if (const auto held = weakHosting.lock()) held->modelWillChange();
    };
    // The model and its desktop pills keep separate listener lists, so the same closure goes into
    // both.
    model->willChange.push_back(willChange);
    model->desktopPills.willChange.push_back(willChange);
    panel->onEvent = [weakHosting](const PanelEvent& event) {
        const auto held = weakHosting.lock();
        return held && held->handle(event);
    };
    return {std::move(panel), std::move(hosting), std::move(view)};
}

// The environment is read once and handed to each slot that has its views. It has to be stored
// before modelWillChange, so that the rebuild this leads to finds the new values.
void MinimapController::appearanceChanged() {
    const MinimapViewEnvironment environment = readEnvironment();
    for (const auto& [display, slot] : slots_) {
        if (!slot->root || !slot->view) continue;
        slot->root->environment = environment;
        slot->view->modelWillChange();
    }
}

MinimapViewEnvironment MinimapController::readEnvironment() {
    MinimapViewEnvironment environment;
    if (!context_) return environment;
    Host& host = context_->host();
    const Appearance appearance = host.workspace().appearance();
    environment.osMajor = host.processInfo().osVersion().major;
    environment.reduceMotion = appearance.reduceMotion;
    environment.reduceTransparency = appearance.reduceTransparency;
    environment.increasedContrast = appearance.increaseContrast;
    environment.accent = AccentColor([accent = appearance.accent] { return accent; });
    return environment;
}

std::shared_ptr<MinimapController::Slot> MinimapController::makeSlot(const std::string& displayUUID) {
    auto model = std::make_shared<MinimapModel>();
    MadePanel made = makePanel(model);
    auto slot = std::make_shared<Slot>(made.panel, model, displayUUID);
    slot->view = std::move(made.view);
    slot->root = std::move(made.root);
    // A panel exists only when there was a context, so this test also covers the use of context_
    // below.
    if (slot->panel) {
        // The slot is its panel's delegate: a move keeps the panel on its display.
        std::weak_ptr<Slot> weak = slot;
        // Kept by value, so moves of other windows are turned away without locking the slot. The
        // slot is captured weakly because it holds this observation itself, in moved_.
        const WindowNumber number = slot->panel->windowNumber();
        slot->moved_ = context_->host().workspace().observe(windowDidMoveNotification,
                                                            [weak, number](const WorkspaceNotification& note) {
                                                                if (note.window != number) return;
                                                                if (auto held = weak.lock()) held->clampToDisplay();
                                                            });
    }
    return slot;
}

// Goes from UUID to display ID and from there to the workspace's screen. An unknown UUID, or an ID
// that no screen carries, falls back to the first screen, so nullopt means there is no context or
// no screen at all.
std::optional<Rect> MinimapController::screenFrame(const std::string& displayUUID) const {
    if (!context_) return std::nullopt;
    std::optional<DisplayId> id;
    for (const DisplayInfo& display : DisplayInfo::all(context_->displayModel()))
        if (display.uuid == displayUUID) {
            id = display.displayID;
            break;
        }
    const std::vector<Screen> screens = context_->host().workspace().screens();
    if (screens.empty()) return std::nullopt;
    if (id)
        for (const Screen& screen : screens)
            if (screen.number == id) return screen.frame;
    return screens.front().frame;
}

// Places the panel afresh: at the saved anchor if there is a usable one, else at the default
// origin. It needs a panel, a context and a screen, and changes nothing when one is missing.
void MinimapController::layoutPanel(Slot& slot, const std::string& displayUUID) {
    if (!slot.panel || !context_) return;
    const auto screen = screenFrame(displayUUID);
    if (!screen) return;
    const MinimapModel& model = *slot.model;
    const bool rail = model.state().axis == Axis::vertical;
    // The size comes first because the origin is the bottom-left corner: with a saved top edge at
    // 800 and a height of 114, the origin's y is 686.
    const Size size = panelSize(model.state().axis, model.collapsed(), model.state().panelContentHeight(), *screen);
    const Settings settings(context_->sharedConfigStore(), context_->host().defaults().userDefaults().standard());
    std::optional<Point> origin;
    // A saved anchor is the panel's top-left corner; one off the screen is passed over and kept.
    if (const auto anchor = settings.minimapAnchor(slot.uuid);
        anchor && MinimapPlacement::anchorIsOnScreen(*anchor, *screen))
        origin = Point{anchor->x, anchor->y - size.height};
    if (!origin) {
        std::vector<Rect> others;
        for (const Screen& other : context_->host().workspace().screens())
            if (!(other.frame == *screen)) others.push_back(other.frame);
        origin = MinimapPlacement::defaultOrigin(rail, *screen, size, edgeInset, others);
    }
    // A saved anchor is clamped as well: its corner can lie on the screen while the panel, at its
    // present size, reaches past the edge.
    origin = MinimapPlacement::clamp(*origin, size, *screen);
    slot.panel->setFrame(Rect{*origin, size}, true);
    slot.panelSize = size;
    // avoidFocusedWindow would otherwise send the panel back to a spot from before this layout.
    slot.homeOrigin.reset();
    slot.lastDisplayFrame = *screen;
    if (slot.view) slot.view->setSize(size);
}

// Runs on each move notification for the panel's window, including one caused by its own setFrame.
// The one-point tolerance lets that second pass return, since the frame is clamped by then.
void MinimapController::Slot::clampToDisplay() {
    if (!panel) return;
    const Rect frame = panel->frame();
    const Point clamped = MinimapPlacement::clamp(frame.origin, frame.size, displayFrame);
    if (std::abs(clamped.x - frame.origin.x) < 1 && std::abs(clamped.y - frame.origin.y) < 1) return;
    panel->setFrame(Rect{clamped, frame.size}, true);
    panelSize = frame.size;
}

}  // namespace kestrune
