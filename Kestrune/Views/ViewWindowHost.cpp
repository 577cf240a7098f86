/*
 * Runs one window whose content is a view tree, from creating its panel to closing it. Panel
 * events enter through `handle`, which offers them in a fixed order to the main menu, the focus
 * chain, the text selection, the tree and the controller. Each build calls the owner's function
 * with the kept environment, then adds the selection and the focus ring to the result, so a change
 * to either shows only after another build. Layout and pointer positions are in content
 * coordinates, and `contentOffset_` converts between those and the window's own.
 */
#include "Kestrune/Views/ViewWindowHost.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/PanelScrollEvent.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Platform/Workspace/Workspace.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <cairo.h>

namespace kestrune {

namespace {

// `options` is a copy, so a forced appearance does not reach the caller's options.
PanelId makeWindow(ProcessContext& context, PanelOptions options, std::optional<bool> forcedDark) {
    if (forcedDark) options.appearance = *forcedDark ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua";
    return context.host().panels().create(options);
}

/// The enabled item of the main menu that answers the key as its
/// equivalent: the same key (its characters without modifiers, either case;
/// an upper-case equivalent holds Shift) with exactly its Command, Shift,
/// Option and Control; none when no item does.
const MenuItemDescription* mainMenuItemFor(const std::vector<MenuItemDescription>& items, const PanelEvent& event) {
    // Other flags in the event, such as Caps Lock, are masked out before the comparison and cannot
    // prevent a match.
    constexpr std::uint64_t menuModifiers =
        modifierFlag::command | modifierFlag::shift | modifierFlag::option | modifierFlag::control;
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    if (!event.charactersIgnoringModifiers || event.charactersIgnoringModifiers->empty()) return nullptr;
    const std::string key = lower(*event.charactersIgnoringModifiers);
    const std::uint64_t held = event.modifierFlags & menuModifiers;
    // Depth first, in menu order: the first match wins. A hidden or disabled item is passed over
    // together with its whole submenu.
    for (const MenuItemDescription& item : items) {
        if (item.hidden || item.separator || !item.enabled) continue;
        if (!item.submenu.empty())
            if (const auto* found = mainMenuItemFor(item.submenu, event)) return found;
        if (item.keyEquivalent.empty() || lower(item.keyEquivalent) != key) continue;
        // An equivalent "Z" with a Command mask becomes Command and Shift, so Command-Z alone does
        // not match it and the search goes on to an item whose equivalent is "z". The comparison
        // is exact: a modifier too many fails as one too few does.
        std::uint64_t mask = item.keyEquivalentModifierMask & menuModifiers;
        if (item.keyEquivalent.size() == 1 && item.keyEquivalent[0] >= 'A' && item.keyEquivalent[0] <= 'Z')
            mask |= modifierFlag::shift;
        if (mask == held) return &item;
    }
    return nullptr;
}

ViewEnvironment windowEnvironment(ProcessContext& context, std::optional<bool> forcedDark) {
    ViewEnvironment environment = ViewEnvironment::read(context.host());
    if (forcedDark) environment.dark = *forcedDark;
    return environment;
}

}  // namespace

// The members are initialised in the order the header declares them, and some need earlier ones:
// the content host takes `panel_`, and the focus chain takes `view_`. Keep that order when adding
// or moving fields. The first layout comes last, once the callbacks it may use are set.
ViewWindowHost::ViewWindowHost(ProcessContext& context, PanelOptions options, Build build, std::optional<bool> forcedDark)
    : context_(context),
      build_(std::move(build)),
      forcedDark_(forcedDark),
      environment_(windowEnvironment(context, forcedDark)),
      panel_(makeWindow(context, options, forcedDark)),
      view_(context.textSystem(), [&queue = context.host().mainQueue()] { return queue.now(); }),
      content_(context.viewCommits(), context.logger(), panel_,
               [this](cairo_t* cr) {
                   cairo_translate(cr, contentOffset_.x, contentOffset_.y);
                   view_.draw(cr);
               }),
      focus_(view_, &context.host().mainQueue()),
      selection_(context.textSystem()) {
    movableByBackground_ = options.movableByBackground;
    Host& host = context.host();
    focus_.attachToWindow();
    focus_.setWindowKey(host.panels().isKey(panel_));
    content_.setAnimating([this] { return view_.isAnimating(); });
    // The tree reports damage in content coordinates, while the drawing above is shifted by
    // `contentOffset_`; the rectangles need the same shift or the wrong pixels would be handed
    // over.
    content_.setDamage([this] {
        auto damage = view_.takeDamage();
        if (damage)
            for (Rect& rect : *damage) rect.origin = toWindow(rect.origin);
        return damage;
    });
    // Screen y grows upwards and the tree's grows downwards. With a content rect at (100, 200) and
    // 300 high, the local point (10, 20) becomes (110, 500 - 20) = (110, 480).
    view_.toScreen = [this](Point local) {
        const Rect content = context_.host().panels().contentRect(panel_);
        return Point{content.origin.x + local.x, content.maxY() - local.y};
    };
    view_.subscribe = [&host](const std::string& name, ViewObservation::Center center, std::function<void()> action) {
        if (center == ViewObservation::Center::defaultCenter) {
            NotificationCenter& notes = host.notificationCenter();
            const NotificationCenter::Token token = notes.addObserver(name, std::move(action));
            // The pointer is null but its deleter still runs when the last copy goes, which ends
            // the observation. The caller must keep the result for as long as it wants the
            // notifications.
            return std::shared_ptr<void>(nullptr, [&notes, token](void*) { notes.removeObserver(token); });
        }
        return std::static_pointer_cast<void>(std::make_shared<WorkspaceSubscription>(
            host.workspace().observe(name, [action = std::move(action)](const WorkspaceNotification&) { action(); })));
    };
    Panels& panels = host.panels();
    panels.setTracking(panel_, trackingOptions);
    // The callbacks below hold a weak pointer to a small cell with this host's address, which
    // `self_` owns. One that is called after the host is gone finds nothing to lock and does
    // nothing.
    std::weak_ptr<ViewWindowHost*> weak = self_;
    // Focus moved by the program, not by an event of the window: the ring follows on the next turn.
    focus_.onFocusMoved = [weak, &queue = host.mainQueue()] {
        queue.async([weak] {
            if (const auto self = weak.lock()) (*self)->moveFocusRing();
        });
    };
    panels.setEventHandler(panel_, [weak](const PanelEvent& event) {
        const auto self = weak.lock();
        return self && (*self)->handle(event);
    });
    // The display options are read again when they change; the window's own appearance stays.
    displayOptions_ = host.workspace().observe(accessibilityDisplayOptionsDidChangeNotification,
                                               [weak](const WorkspaceNotification&) {
                                                   const auto self = weak.lock();
                                                   if (!self) return;
                                                   ViewWindowHost& window = **self;
                                                   window.environment_ = windowEnvironment(window.context_, window.forcedDark_);
                                                   window.rebuild();
                                               });
    const WindowNumber number = panels.windowNumber(panel_);
    resized_ = host.workspace().observe(windowDidResizeNotification, [weak, number](const WorkspaceNotification& note) {
        // The notification is observed for the workspace as a whole, so resizes of other windows
        // arrive here too.
        if (note.window != number) return;
        if (const auto self = weak.lock()) (*self)->layOutAcrossWindow();
    });
    layOutAcrossWindow();
}

ViewWindowHost::~ViewWindowHost() {
    Panels& panels = context_.host().panels();
    // The handler goes first: `self_` is still alive during this destructor, so an event sent by
    // the closing would otherwise reach a host being torn down.
    panels.setEventHandler(panel_, {});
    panels.close(panel_);
}

WindowNumber ViewWindowHost::windowNumber() const { return context_.host().panels().windowNumber(panel_); }

void ViewWindowHost::layOutAcrossWindow() {
    Panels& panels = context_.host().panels();
    const Rect frame = panels.frame(panel_);
    const Rect content = panels.contentRect(panel_);
    const Size size = content.size;
    // Both rects have y growing upwards, so the top edges are compared. A frame whose top is at
    // 328 over content whose top is at 300 gives an offset of 28, the height of the title bar.
    const Point offset{content.minX() - frame.minX(), frame.maxY() - content.maxY()};
    // A move of the window changes neither value and costs no build. The initial size of -1 by -1
    // matches no real window, so the first call always gets past this.
    if (size == laidOutSize_ && offset == contentOffset_) return;
    contentOffset_ = offset;
    laidOutSize_ = size;
    // The root fills the window: across its width, and down its height unless it fixes its own.
    view_.setRoot(
        [this, height = size.height] {
            // The height is captured by value and stays that of this layout, while the environment
            // is read through `this`; later rebuilds thus see a new environment but need a new
            // layout for a new height.
            ViewNode root = build_(environment_);
            if (!root.fixedHeight) root.fixedHeight = height;
            selection_.decorate(root, ViewPalette::of(environment_).selectedTextBackground);
            focus_.addFocusRing(root, withOpacity(ViewPalette::of(environment_).accent, 0.5));
            return root;
        },
        size.width);
    // The focus chain can follow only a tree that is already built, so the ring just added may
    // belong to the old place; a second build then moves it.
    focus_.follow();
    if (focus_.ringMoved()) view_.rebuild();
    content_.invalidate();
}

// Does nothing while the ring is where it belongs, so it can be called after any event without
// causing a build.
void ViewWindowHost::moveFocusRing() {
    if (!focus_.ringMoved()) return;
    view_.rebuild();
    content_.invalidateChanged();
}

// The given environment lasts until the accessibility display options next change, when the
// system's is read again.
void ViewWindowHost::setEnvironment(ViewEnvironment environment) {
    environment_ = std::move(environment);
    rebuild();
}

void ViewWindowHost::rebuild() {
    view_.rebuild();
    focus_.follow();
    // The focus that moved in this build takes its ring along.
    if (focus_.ringMoved()) view_.rebuild();
    content_.invalidateChanged();
}

// Measures a tree built just for this, without ring or selection. If the window already has the
// fitting size and offset, the layout returns early and the tree on show is not built again; after
// a change of model, call `rebuild` too. The size returned leaves out the title bar.
Size ViewWindowHost::fitToContent(Size proposal) {
    const Size fitted = ViewLayout::fittedSize(build_(environment_), proposal, context_.textSystem());
    // The simulated window's frame is what setContentSize sizes; a title bar lies within it.
    Panels& panels = context_.host().panels();
    // A frame 328 high with content 300 high has a bar of 28, so a tree fitted at 240 asks for
    // 268.
    const double bar = panels.frame(panel_).height() - panels.contentRect(panel_).height();
    panels.setContentSize(panel_, Size{fitted.width, fitted.height + bar});
    layOutAcrossWindow();
    return fitted;
}

void ViewWindowHost::resizeContent(Size size) {
    Panels& panels = context_.host().panels();
    const double bar = panels.frame(panel_).height() - panels.contentRect(panel_).height();
    panels.setContentSize(panel_, Size{size.width, size.height + bar});
    layOutAcrossWindow();
}

bool ViewWindowHost::tellController(const PanelEvent& event) {
    const std::weak_ptr<ViewWindowHost*> alive = self_;
    if (onWindowEvent) {
        // Called through a copy: the controller may let the window go from within the call, which
        // would destroy the function while it runs.
        auto tell = onWindowEvent;
        tell(event);
    }
    return !alive.expired();
}

void ViewWindowHost::runMenuAction(const std::string& action) {
    // Copy and Select All reach the window's selectable text; the rest have no responder here.
    if (action == "copy:") {
        // The pasteboard is cleared only when there is something to put on it, so Copy with
        // nothing selected leaves its contents alone.
        if (const auto selected = selection_.selectedText()) {
            Workspace& workspace = context_.host().workspace();
            workspace.clearPasteboard();
            (void)workspace.setPasteboardString(*selected);
        }
    } else if (action == "selectAll:" && selection_.selectAll()) {
        // The selection's background is part of the built tree, so it takes a build to appear.
        rebuild();
    }
}

void ViewWindowHost::showMenu(const ViewMenu& menu, Point screen) {
    if (menu.items.empty()) return;
    const std::weak_ptr<ViewWindowHost*> alive = self_;
    // Gives no path when the menu is dismissed without a choice. The tree is built again in either
    // case.
    if (const auto chosen = context_.host().panels().popUpMenuPath(menu.description(), screen)) menu.runChoice(*chosen);
    if (alive.expired()) return;
    rebuild();
}

// The order of the steps is the order of precedence, and most of them return once an event is
// taken. False comes back only for a key that neither the menu nor a control took and for a scroll
// the tree did not use; a pointer event counts as taken even where nothing lies under it.
bool ViewWindowHost::handle(const PanelEvent& event) {
    using Kind = PanelEvent::Kind;
    switch (event.kind) {
        case Kind::keyDown:
        case Kind::keyUp:
        case Kind::keyEquivalent:
        case Kind::cancelOperation: {
            // The main menu's key equivalents come before any control of the window.
            if (event.kind == Kind::keyEquivalent)
                if (const auto menu = context_.host().panels().mainMenu())
                    if (const MenuItemDescription* item = mainMenuItemFor(menu->items, event)) {
                        // A matching item uses up the key even when its action is one that
                        // `runMenuAction` ignores.
                        runMenuAction(item->action);
                        return true;
                    }
            const std::weak_ptr<ViewWindowHost*> alive = self_;
            if (focus_.handleKey(event)) {
                if (!alive.expired()) {
                    moveFocusRing();
                    content_.invalidateChanged();
                }
                return true;
            }
            // A key no control took is the controller's (a shortcut of its own, or nothing).
            tellController(event);
            // Still false after the controller has heard the key, as its callback gives no answer.
            return false;
        }
        case Kind::scrollWheel: {
            // Event positions count from the window's bottom edge. In a window 328 high with an
            // offset of 28, y = 200 is 328 - 200 = 128 from the top, and 100 within the content.
            const double height = context_.host().panels().frame(panel_).height();
            const PanelScrollEvent scroll{toContent({event.location.x, height - event.location.y}),
                                          event.scrollingDeltaX, event.scrollingDeltaY,
                                          event.hasPreciseScrollingDeltas};
            const bool took = view_.scroll(scroll);
            content_.invalidateChanged();
            return took;
        }
        case Kind::becameKey:
        case Kind::resignedKey:
            focus_.setWindowKey(event.kind == Kind::becameKey);
            moveFocusRing();
            // Leaves the switch instead of returning, so that the controller hears of the key
            // status below.
            break;
        default: break;
    }
    auto pointer = viewPointerEvent(event, context_.host().panels().frame(panel_).height());
    if (pointer) pointer->location = toContent(pointer->location);
    if (!pointer) {
        tellController(event);
        return true;
    }
    // The window's background: a press where no control lies drags the window.
    if (movableByBackground_) {
        Panels& panels = context_.host().panels();
        if (pointer->kind == PanelPointerEvent::Kind::leftDown) {
            // Each new press starts afresh, so a drag whose release never arrived cannot carry on.
            backgroundDrag_.reset();
            bool onControl = false;
            for (const PlacedNode* hit : view_.hitNodes(pointer->location)) {
                // Every node under the pointer counts, not just the topmost: a plain label inside
                // a button must not let the window be dragged. A new kind of interactive node has
                // to be added to this list.
                const ViewNode& node = *hit->node;
                onControl = onControl || node.onTap || node.onTapAt || node.drag || node.popUpMenu || node.focusable ||
                            node.selectable || node.onDoubleTap || node.contextMenu || node.dragsWindow;
            }
            if (!onControl) backgroundDrag_ = BackgroundDrag{event.screenLocation, panels.frame(panel_).origin};
        } else if (backgroundDrag_ && pointer->kind == PanelPointerEvent::Kind::leftDragged) {
            const Rect frame = panels.frame(panel_);
            // The distance is taken from where the press began, in screen points, as positions
            // within the window shift while it moves. With the origin at (100, 100) and a press at
            // (400, 300), a pointer at (430, 290) puts the origin at (130, 90).
            panels.setFrame(panel_,
                            Rect{backgroundDrag_->origin.x + event.screenLocation.x - backgroundDrag_->start.x,
                                 backgroundDrag_->origin.y + event.screenLocation.y - backgroundDrag_->start.y,
                                 frame.width(), frame.height()},
                            true);
            return true;
        } else if (backgroundDrag_ && pointer->kind == PanelPointerEvent::Kind::leftUp) {
            // No return here: the tree was given the press, so it gets the release as well.
            backgroundDrag_.reset();
        }
    }
    const std::weak_ptr<ViewWindowHost*> alive = self_;
    // Comes before the focus chain and the tree, neither of which hears a press, drag or release
    // the selection takes.
    if (selection_.handle(*pointer, view_)) {
        // A selectable text pressed takes the keyboard focus from the control that had it.
        if (pointer->kind == PanelPointerEvent::Kind::leftDown) focus_.focus(std::nullopt);
        if (!alive.expired()) rebuild();
        return true;
    }
    // The focus settles before the tree acts on the press, so an action run by the tree finds it
    // already moved.
    if (pointer->kind == PanelPointerEvent::Kind::leftDown) focus_.pressed(pointer->location);
    if (alive.expired()) return true;
    const auto menu = view_.handle(*pointer);
    if (alive.expired()) return true;
    focus_.follow();
    moveFocusRing();
    content_.invalidateChanged();
    // Comes last because it waits for the user's choice; focus, ring and changed pixels are dealt
    // with before the menu opens.
    if (menu) showMenu(*menu, event.screenLocation);
    return true;
}

}  // namespace kestrune
