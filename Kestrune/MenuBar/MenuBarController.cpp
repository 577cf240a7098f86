/*
 * Runs the status bar button, with its strip of desktop tokens, its badge and the opening and
 * closing of the menu. installStatusItem connects the views and starts a poll; after that,
 * segments arrive through update and the header state through refreshHeaderState. The two meet in
 * lastIconState_, because a state that collapses the menu also empties the strip. The menu is
 * attached to the button for one opening and detached in menuDidClose, so that clicks in between
 * reach statusItemClicked and can select a token. Hover events show a desktop preview, which is
 * suppressed while the menu is open.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"

#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/Views/ViewSymbols.hpp"

#include <cmath>

namespace kestrune {

namespace {

// headerState is a function to be asked, so changes are found by polling. A poll that finds the
// same state ends early in refreshHeaderState.
constexpr double headerPollSeconds = 2.0;
constexpr double liveRefreshSeconds = 0.5;
constexpr double pausedStripAlpha = 0.45;
/// Left down, left up and left dragged.
constexpr std::uint64_t commandClickMask =
    (1ULL << eventType::leftMouseDown) | (1ULL << eventType::leftMouseUp) | (1ULL << 6);
// Must match the bit shifted by 6 in the mask above; otherwise drags would not arrive as this case
// and a dragged press would still open the menu.
constexpr std::uint32_t leftMouseDraggedType = 6;
constexpr const char* plainHeaderText = "Kestrune";

std::string stripLabel(const std::string& summary) { return "Kestrune \u2014 " + summary; }

/// The badge's symbol as an image, without an accessibility description.
std::shared_ptr<const DrawnImage> badgeSymbol(const std::string& name) {
    // Works on a copy, so clearing the description does not alter the image ViewSymbols handed
    // out. The name must be one that ViewSymbols can supply, since the result is dereferenced
    // directly.
    DrawnImage image = *ViewSymbols::image(name, 12, FontWeight::bold);
    image.accessibilityDescription.clear();
    return std::make_shared<const DrawnImage>(std::move(image));
}

}  // namespace

// Callbacks and the menu wait for installStatusItem, because weak_from_this gives an empty pointer
// while the constructor is still running.
MenuBarController::MenuBarController(Host& host, ViewCommits& commits, Logger& logger, const TextSystem& text,
                                     std::function<void()> terminate)
    : stripView(host, text), host_(host), logger_(logger), text_(text), terminate_(std::move(terminate)) {
    // A variable-length item of the system status bar; no button when the platform gives none.
    if (const auto item = host_.panels().createStatusItem())
        button_ = std::make_unique<StatusBarButton>(host_, commits, logger, text_, *item);
    quitItem = MenuItem::make("Quit Kestrune", "q");
}

// Timers and the event monitor are registered with the host, so they are ended here explicitly.
// The host is held by reference and must outlive the controller.
MenuBarController::~MenuBarController() {
    stateTimer_.cancel();
    liveTimer_.cancel();
    if (commandClickMonitor_) host_.graphics().removeMonitor(*commandClickMonitor_);
}

// Maps a state to a badge symbol and a text. A config error gets the same plain result as normal
// arranging, with no badge; the other three states each bring a symbol.
MenuBarController::HeaderPresentation MenuBarController::headerPresentation(const MenuHeaderState& state) {
    switch (state.kind) {
        case MenuHeaderState::Kind::needsSeparateSpaces:
            return {"exclamationmark.triangle.fill",
                    "Kestrune needs Separate Spaces for each display. Click for the fix."};
        case MenuHeaderState::Kind::needsPermission:
            return {"exclamationmark.triangle.fill", "Kestrune needs permission to move windows. Click for the fix."};
        case MenuHeaderState::Kind::configError: return {std::nullopt, plainHeaderText};
        case MenuHeaderState::Kind::paused:
            return {"pause.circle.fill", "Kestrune is paused. Windows are back under macOS."};
        case MenuHeaderState::Kind::arranging: break;
    }
    return {std::nullopt, plainHeaderText};
}

// Call it once, after the controller is owned by a shared_ptr. Without a button the strip setup is
// skipped, but the menu, the monitor and the poll are still set up.
void MenuBarController::installStatusItem() {
    std::weak_ptr<MenuBarController> weak = weak_from_this();
    StatusBarButton* button = button_.get();
    if (button) {
        button->setImage(glyphImage());
        button->setToolTip(plainHeaderText);
        // The strip stays hidden until update has tokens to show, and until then the button
        // carries the glyph.
        stripView.hidden = true;
        stripView.resizesWithButton = true;
        stripView.frame = button->bounds();
        stripView.onOpenMenu = [weak] {
            if (auto self = weak.lock(); self && self->button()) self->button()->setMenu(self->commandMenu);
        };
        stripView.onSelectDesktop = [weak](const std::string& uuid, std::int64_t index) {
            auto self = weak.lock();
            if (!self) return;
            self->preview.hide();
            if (self->onSelectDesktop) self->onSelectDesktop(uuid, index);
        };
        stripView.onSelectFullscreen = [weak](const std::string& uuid, SpaceId space) {
            auto self = weak.lock();
            if (!self) return;
            self->preview.hide();
            if (self->onSelectFullscreen) self->onSelectFullscreen(uuid, space);
        };
        stripView.onSelectWindow = [weak](SpaceId space, WindowNumber window) {
            auto self = weak.lock();
            if (!self) return;
            self->preview.hide();
            if (self->onSelectAppIconWindow) self->onSelectAppIconWindow(space, window);
        };
        stripView.onWidthChange = [weak](double width) {
            auto self = weak.lock();
            if (!self || !self->button()) return;
            // Rounding up keeps the content from being cut: a width of 41.2 gives a length of 42.
            // The frame is read afterwards because the bounds depend on the new length.
            self->button()->setLength(std::ceil(width));
            self->stripView.frame = self->button()->bounds();
        };
        stripView.onHoverToken = [weak](const MenuBarStripView::Hover& hover) {
            if (auto self = weak.lock()) self->hoverToken(hover);
        };
        preview.onHide = [weak] {
            if (auto self = weak.lock()) self->previewClosed();
        };
        preview.onJumpToWindow = [weak](SpaceId space, WindowNumber window) {
            if (auto self = weak.lock(); self && self->onJumpToWindow) self->onJumpToWindow(space, window);
        };
        // Taken over at this point, so windowPreview has to be set before installation.
        preview.windowPreview = windowPreview;
        stripView.superview = button;
        button->setStripView(&stripView);
    }
    buildMenu();
    if (button)
        button->action = [weak](const std::optional<PanelEvent>& currentEvent) {
            if (auto self = weak.lock()) self->statusItemClicked(currentEvent);
        };
    commandClickMonitor_ = host_.graphics().addGlobalMonitor(commandClickMask, [weak](const MonitorEvent& event) {
        if (auto self = weak.lock()) self->commandClick(event);
    });
    installBadge();
    stateTimer_ = host_.mainQueue().repeating(headerPollSeconds, [weak] {
        if (auto self = weak.lock()) self->refreshHeaderState();
    });
    // Presents the first state without waiting for the poll. It comes last because it draws on the
    // strip, the menu and the badge set up above.
    refreshHeaderState();
}

void MenuBarController::update(std::vector<MenuBarStrip::Segment> segments) {
    StatusBarButton* button = button_.get();
    if (!button) return;
    // Fetched on each call and compared along with the segments, so a changed icon setting redraws
    // the strip even when the desktops are the same.
    const auto icons = currentIconSettings ? currentIconSettings() : MenuBarStripView::IconSettings{};
    // The tokens and the summary follow from the segments alone: the same
    // segments rendered under the same header give the same groups and label.
    if (lastRenderedGroups_ && segments == lastSegments_ && icons == stripView.iconSettings) {
        if (!lastRenderedGroups_->empty()) preview.refresh();
        return;
    }
    lastSegments_ = std::move(segments);
    // While the header state collapses the menu, the groups stay empty and the strip is hidden.
    // The segments are stored all the same, so refreshHeaderState can render them once the state
    // clears.
    const bool blocking = lastIconState_ && lastIconState_->collapsesMenu();
    std::vector<std::vector<MenuBarStrip::Token>> groups;
    if (!blocking) groups = MenuBarStrip::tokens(lastSegments_);
    // Different segments can still produce equal tokens. Then the drawing is left alone and only
    // the spoken summary is compared and, if needed, replaced.
    if (lastRenderedGroups_ && *lastRenderedGroups_ == groups && icons == stripView.iconSettings) {
        if (groups.empty()) return;
        preview.refresh();
        std::string summary = MenuBarStrip::summary(lastSegments_);
        if (summary == lastRenderedSummary_) return;
        lastRenderedSummary_ = summary;
        button->setAccessibilityLabel(stripLabel(summary));
        return;
    }
    // This copy must be made before groups is moved into the strip below.
    lastRenderedGroups_ = groups;
    if (!groups.empty()) {
        const std::string summary = MenuBarStrip::summary(lastSegments_);
        lastRenderedSummary_ = summary;
        button->setImage(nullptr);
        stripView.update(std::move(groups), icons);
        stripView.hidden = false;
        preview.refresh();
        button->setToolTip(std::nullopt);
        button->setAccessibilityLabel(stripLabel(summary));
    } else {
        preview.hide();
        stripView.hidden = true;
        // Without an explicit length the item returns to sizing itself, since the width set for
        // the strip no longer applies.
        button->setLength(std::nullopt);
        button->setToolTip(plainHeaderText);
        lastRenderedSummary_.reset();
        button->setAccessibilityLabel(std::nullopt);
    }
    button->publishAccessibility();
    button->setNeedsDisplay();
    // Placed last because the strip's visibility and the button's length may both have changed
    // above.
    layoutBadge();
}

void MenuBarController::refreshHeaderState() {
    ++headerRefreshes_;
    if (!headerState) return;
    const MenuHeaderState state = headerState();
    // The menu's item set would be wrong: it closes.
    if (menuOpen_ && lastIconState_ && lastIconState_->collapsesMenu() != state.collapsesMenu() && button_)
        button_->presenter().cancelTracking();
    // Repeated polls end here. menuWillOpen clears lastIconState_ to get past this test and force
    // a full presentation.
    if (lastIconState_ == state) return;
    if (!lastIconState_ || lastIconState_->collapsesMenu() != state.collapsesMenu()) {
        // The new state must be stored before update runs, which reads it to decide whether the
        // strip is blocked. Resetting the rendered groups keeps update from returning early on
        // unchanged segments.
        lastIconState_ = state;
        lastRenderedGroups_.reset();
        update(lastSegments_);
    } else {
        lastIconState_ = state;
    }
    // Runs after update because both write the tooltip, and the header's text has to win.
    presentHeader(state);
}

void MenuBarController::presentHeader(const MenuHeaderState& state) {
    const HeaderPresentation presentation = headerPresentation(state);
    iconBadge.image = presentation.symbol ? badgeSymbol(*presentation.symbol) : nullptr;
    iconBadge.tint = state.collapsesMenu() ? menuBarColour::systemOrange : menuBarColour::label;
    const double alpha = state.kind == MenuHeaderState::Kind::paused ? pausedStripAlpha : 1.0;
    if (alpha != stripView.alphaValue) {
        stripView.alphaValue = alpha;
        stripView.setNeedsDisplay();
    }
    layoutBadge();
    StatusBarButton* button = button_.get();
    if (!button) return;
    button->setNeedsDisplay();
    const bool arranging = state.kind == MenuHeaderState::Kind::arranging;
    // While arranging with a visible strip there is no tooltip, so none covers the tokens' own
    // previews. A paused state keeps its text even when the strip is visible.
    button->setToolTip(arranging && !stripView.hidden ? std::nullopt : std::optional<std::string>(presentation.text));
    button->setAccessibilityValue(arranging ? std::nullopt : std::optional<std::string>(presentation.text));
}

// Applies the current chords to the existing items. Commands without an item are skipped, so
// before buildMenu only the counter changes.
void MenuBarController::refreshKeyEquivalents() {
    ++keyEquivalentRefreshes_;
    for (const CommandIdentity& command : CommandIdentity::all())
        if (const auto item = commandItems.find(command.id()); item != commandItems.end())
            applyKeyEquivalent(*item->second, command);
}

void MenuBarController::statusItemClicked(const std::optional<PanelEvent>& currentEvent) {
    StatusBarButton* button = button_.get();
    if (!button) return;
    const bool leftDown = currentEvent && currentEvent->kind == PanelEvent::Kind::leftDown;
    // A left press is offered to the strip first, and if a token takes it the menu stays closed.
    // This is skipped while a menu is attached or the strip is hidden.
    if (!button->menu() && leftDown && !stripView.hidden && stripView.handleClick(currentEvent)) return;
    // The menu must be attached before the press is replayed, or the button would run its action
    // again and not open the menu.
    button->setMenu(commandMenu);
    // The press again, so that the button pops the menu up.
    if (leftDown) button->mouseDown(*currentEvent);
    else if (currentEvent && currentEvent->kind == PanelEvent::Kind::rightDown) button->rightMouseDown(*currentEvent);
    else button->performClick();
}

// Opens the menu on a Command-click seen by the global monitor. A press with Command over the
// button arms it, a drag disarms it, and a release over the button opens the menu.
void MenuBarController::commandClick(const MonitorEvent& event) {
    StatusBarButton* button = button_.get();
    const auto over = [&] {
        if (!button || !std::isfinite(event.location.x) || !std::isfinite(event.location.y)) return false;
        const auto frame = button->windowFrame();
        if (!frame) return false;
        // The monitor's location is top-left; the frame bottom-left.
        const Point point{event.location.x, primaryScreenHeight(host_.workspace()) - event.location.y};
        return frame->contains(point);
    };
    switch (event.type) {
        case leftMouseDraggedType: commandClickStarted_ = false; break;
        case eventType::leftMouseUp: {
            const bool started = commandClickStarted_;
            // Cleared on every release, wherever it happens, so one press can open the menu at
            // most once.
            commandClickStarted_ = false;
            if (started && !menuOpen_ && over() && button) {
                button->setMenu(commandMenu);
                button->performClick();
            }
            break;
        }
        case eventType::leftMouseDown:
            commandClickStarted_ = (event.modifierFlags & modifierFlag::command) != 0 && over();
            break;
        default: break;
    }
}

// Brings the whole menu up to date before it appears. menuOpen_ is set first so that hover events
// are ignored from here on, and onMenuWillOpen runs before the header and box inputs are read.
void MenuBarController::menuWillOpen(Menu& menu) {
    if (&menu != commandMenu.get()) return;
    menuOpen_ = true;
    preview.hide();
    const bool scratch = settings && settings->labsScratchpadEnabled();
    if (scratchpadSeparator) scratchpadSeparator->setHidden(!scratch);
    using Kind = CommandIdentity::Kind;
    for (const CommandIdentity command : {CommandIdentity(Kind::toggleScratchpad), CommandIdentity(Kind::moveToScratchpad),
                                          CommandIdentity(Kind::cycleScratchpadBackdrop)})
        if (const auto item = commandItems.find(command.id()); item != commandItems.end())
            item->second->setHidden(!scratch);
    if (onMenuWillOpen) onMenuWillOpen();
    refreshDiagnosticsItem();
    // Always a full presentation, and the strip rendered anew.
    lastIconState_.reset();
    refreshHeaderState();
    if (boxInputs) {
        const MenuBox::Inputs inputs = boxInputs(true);
        box.reload(inputs);
        const bool collapses = inputs.header.collapsesMenu();
        // This shows or hides every list item, including displaysItem, so the display count must
        // be applied after it. With one display the item is hidden again, with two it stays.
        for (const auto& item : listItems) item->setHidden(collapses);
        if (!collapses && displaysItem) displaysItem->setHidden(inputs.displays < 2);
    }
    refreshGlideItem();
    rebuildTourItems(menu);
    std::weak_ptr<MenuBarController> weak = weak_from_this();
    // Ends any timer left from an earlier opening, so that only one live refresh runs.
    liveTimer_.cancel();
    liveTimer_ = host_.mainQueue().repeating(liveRefreshSeconds, [weak] {
        auto self = weak.lock();
        if (self && self->menuOpen_ && self->boxInputs) self->box.update(self->boxInputs(false));
    });
}

void MenuBarController::menuDidClose(Menu& menu) {
    if (&menu != commandMenu.get()) return;
    // Detaching the menu lets the next click reach the button's action, where the strip gets its
    // chance to handle it.
    if (button_) button_->setMenu(nullptr);
    menuOpen_ = false;
    liveTimer_.cancel();
    liveTimer_ = WorkItem{};
}

// Follows the pointer across the tokens. Leaving the strip schedules the hiding, while a
// fullscreen token hides the preview at once because no desktop preview is shown for it.
void MenuBarController::hoverToken(const MenuBarStripView::Hover& hover) {
    if (menuOpen_) return;
    if (!hover) {
        lastHover_.reset();
        preview.scheduleHide();
        return;
    }
    const MenuBarStrip::Token& token = hover->first;
    if (token.fullscreenSpaceID) {
        lastHover_.reset();
        preview.hide();
        return;
    }
    const std::pair<std::string, std::int64_t> key{token.displayUUID, token.index};
    // onStripHover fires once when the pointer enters a token, not for repeated events over the
    // same one. Leaving resets lastHover_, so coming back counts as a new entry.
    if (key != lastHover_) {
        lastHover_ = key;
        if (onStripHover) onStripHover();
    }
    if (!desktopPreview) return;
    const auto data = desktopPreview(key.first, key.second);
    if (!data) return;
    std::weak_ptr<MenuBarController> weak = weak_from_this();
    // The closure keeps its own copy of the key and asks desktopPreview again on each call, so it
    // can return newer data than the value passed first, or nullopt once the controller is gone.
    preview.show(
        *data,
        [weak, key]() -> std::optional<MenuBarDesktopPreviewData> {
            auto self = weak.lock();
            if (!self || !self->desktopPreview) return std::nullopt;
            return self->desktopPreview(key.first, key.second);
        },
        hover->second);
}

void MenuBarController::previewClosed() {
    // Without a previewed space there is nothing to undo, so a repeated hide ends here.
    if (!stripView.previewSpaceID) return;
    stripView.previewSpaceID.reset();
    if (stripView.iconSettings.showOn != AppIconsShowOnToken::hover) return;
    // The width is measured after previewSpaceID is cleared, so it no longer counts the previewed
    // desktop's icons. It is capped at maxWidth and passed through onWidthChange, which resizes
    // the button and the strip's frame.
    stripView.onWidthChange(std::min(stripView.layout().width, MenuBarStripView::maxWidth));
    stripView.rebuildAccessibility();
    stripView.setNeedsDisplay();
}

}  // namespace kestrune
