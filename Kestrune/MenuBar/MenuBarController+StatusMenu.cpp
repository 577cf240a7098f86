/*
 * Assembles the item tree of commandMenu and routes its clicks back to the controller through weak
 * pointers, so a click that arrives after the controller is gone does nothing. buildMenu fills
 * commandItems, listItems, the glide submenu and boxTrailingSeparator, and the later refresh and
 * rebuild steps look these up instead of building the menu again. A click ends either in one of
 * the controller's std::function callbacks or in a config write by key path. The glide entry runs
 * the other way: glideMenuSeconds reads the config, glideMenuState derives titles and a checked
 * tag, and refreshGlideItem puts them on the items.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"

#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneControl/Config/NavigationGlideSpeed.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The status menu: built once at installation (the box, the glide choice,
// the command section with its submenus, Settings, help and Quit), its key
// equivalents from the current chords, the glide item's titles and checks,
// the tour entries rebuilt at each opening, and the box's row actions.

namespace kestrune {

namespace {

using MenuCommandKind = CommandIdentity::Kind;
using StatusCommandGroups = std::vector<std::vector<CommandIdentity>>;

// Stands in when the config holds no explicit, finite number for the glide time. It lies inside
// the range below, so clamping leaves it as it is.
constexpr double statusGlideDefaultSeconds = 0.22;
constexpr double statusGlideMinSeconds = 0.05;
constexpr double statusGlideMaxSeconds = 0.6;
constexpr const char* statusGlideSecondsKey = "scrolling.navigation-animation-seconds";
constexpr const char* desktopDockSettingsURL = "x-apple.systempreferences:com.apple.Desktop-Settings.extension";

// The iterator range turns each kind into a CommandIdentity in the order given, and that order
// becomes the order of the items in the submenu.
std::vector<CommandIdentity> statusCommands(std::initializer_list<MenuCommandKind> kinds) {
    return {kinds.begin(), kinds.end()};
}

/// "%.2f".
std::string statusTwoDecimals(double value) {
    char text[32];
    // snprintf stops at the buffer's size, so an overlong number would be cut and not overrun it.
    // A value of 0.22 gives "0.22", and 0.5 gives "0.50".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

/// A chord's four modifiers as NSEvent modifier flags.
std::uint64_t statusModifierMask(const KeyChord& chord) {
    const KeyModifiers set = chord.modifierSet();
    // The modifiers are mapped one by one because a chord and a menu item keep them in different
    // types. Command with Shift gives modifierFlag::command | modifierFlag::shift, and a chord
    // without modifiers gives 0.
    std::uint64_t mask = 0;
    if (set.intersection(KeyModifiers::command).rawValue) mask |= modifierFlag::command;
    if (set.intersection(KeyModifiers::option).rawValue) mask |= modifierFlag::option;
    if (set.intersection(KeyModifiers::control).rawValue) mask |= modifierFlag::control;
    if (set.intersection(KeyModifiers::shift).rawValue) mask |= modifierFlag::shift;
    return mask;
}

/// The item runs `member` of the controller while it exists.
template <class Member>
void statusMenuAction(MenuItem& item, const std::weak_ptr<MenuBarController>& weak, Member member) {
    // The closure must capture the weak pointer, not a shared one: the controller holds these
    // items, so a strong capture would form a cycle and neither would ever be freed.
    item.setAction(std::weak_ptr<const void>(weak), [weak, member](MenuItem& sender) {
        if (auto self = weak.lock()) member(*self, sender);
    });
}

/// The item calls the controller's callback `callback` when it is set.
void statusMenuCallback(MenuItem& item, const std::weak_ptr<MenuBarController>& weak,
                        std::function<void()> MenuBarController::* callback) {
    // The member pointer is followed at click time, so a callback assigned or replaced after the
    // menu is built still takes effect. The test matters because calling an empty std::function
    // throws.
    statusMenuAction(item, weak, [callback](MenuBarController& self, MenuItem&) {
        if (self.*callback) (self.*callback)();
    });
}

// Counts the bytes that are not UTF-8 continuation bytes, which have the form 10xxxxxx. The two
// bytes C3 A9 of "é" count as one, while "F5" counts as two.
std::size_t utf8CodePoints(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Gives the text a menu item uses as its key equivalent, or nullopt when the key has no
// single-character form. Keys without a printable label are listed by code; the rest go through
// the chord's own label.
std::optional<std::string> keyEquivalentString(std::uint32_t keyCode) {
    switch (keyCode) {
        case 36: return "\r";
        case 48: return "\t";
        case 49: return " ";
        case 51: return "\b";
        case 53: return "\x1b";
        // U+F700 to U+F703 are the private-use characters AppKit assigns to the up, down, left and
        // right arrow keys.
        case 123: return "\uF702";
        case 124: return "\uF703";
        case 125: return "\uF701";
        case 126: return "\uF700";
        default: break;
    }
    std::string label = KeyChord::keyLabel(keyCode);
    // A label of several characters cannot serve as a key equivalent, so one spelled "F5" would
    // yield nullopt, and applyKeyEquivalent then leaves the item without a shortcut.
    if (label.empty() || utf8CodePoints(label) != 1) return std::nullopt;
    // AppKit reads an uppercase key equivalent as including Shift, so "A" becomes "a" and Shift
    // travels in the modifier mask alone. Bytes from 0x80 up belong to a multibyte character and
    // are passed through, since changing them singly would break the encoding.
    std::transform(label.begin(), label.end(), label.begin(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    });
    return label;
}

// Reads the glide time for the menu. An absent, non-explicit, non-numeric or non-finite value
// leaves the default; anything else is clamped, so a configured 2.0 is shown as 0.6 and 0 as 0.05.
double glideMenuSeconds(const KestruneConfig& config) {
    double seconds = statusGlideDefaultSeconds;
    if (const auto read = ConfigKeyPath::get(config, statusGlideSecondsKey); read && read->explicit_)
        if (const auto value = read->value.doubleValue(); value && std::isfinite(*value)) seconds = *value;
    return std::clamp(seconds, statusGlideMinSeconds, statusGlideMaxSeconds);
}

// Computes what the glide item shows without touching any item. The tags are a contract with
// makeGlideItem and glideClicked: 0 is Instant, k + 1 is the preset at index k, and -1 is Custom.
GlideMenuState glideMenuState(bool glides, double seconds) {
    GlideMenuState state;
    state.seconds = seconds;
    const auto preset = NavigationGlideSpeed::preset(seconds);
    state.customTitle = "Custom (" + statusTwoDecimals(seconds) + " s)";
    // This depends on the time alone, not on whether gliding is on. With Instant chosen and a time
    // that fits no preset, Custom stays visible and can be picked again.
    state.customHidden = preset.has_value();
    if (!glides) {
        state.checkedTag = 0;
        state.title = "Moving Between Windows: Instant";
        return state;
    }
    if (!preset) {
        state.checkedTag = -1;
        state.title = "Moving Between Windows: Glide, Custom";
        return state;
    }
    const auto& presets = NavigationGlideSpeed::presets;
    const auto at = std::find_if(presets.begin(), presets.end(),
                                 [&](const NavigationGlideSpeed::Preset& p) { return p.name == preset->name; });
    // The position is found by name, so the names in presets must differ from each other. The
    // first preset gives 0 + 1 = 1, which keeps 0 free for Instant.
    state.checkedTag = static_cast<std::int64_t>(at - presets.begin()) + 1;
    state.title = "Moving Between Windows: Glide, " + std::string(preset->name);
    return state;
}

// Tells whether the plain item can be the alternate of the following one: same key, and a mask
// that differs by Control alone. Command+Option+1 pairs with Command+Option+Control+1. If the
// following chord already holds Control, adding it changes nothing and the two could not be told
// apart, so the answer is false. An empty key never pairs.
bool sendWindowAlternates(const std::string& followKey, std::uint64_t followMask, const std::string& plainKey,
                          std::uint64_t plainMask) {
    return !followKey.empty() && plainKey == followKey && (followMask & modifierFlag::control) == 0 &&
           plainMask == (followMask | modifierFlag::control);
}

// Needs a controller already owned by a shared_ptr; otherwise weak_from_this is empty and no
// action would ever fire. The addItem calls set the order on screen, and a second run would append
// the member items again.
void MenuBarController::buildMenu() {
    commandMenu->delegate = std::weak_ptr<MenuDelegate>(weak_from_this());
    // With automatic enabling, AppKit decides the enabled state of items itself and overrides
    // setEnabled, which rebuildTourItems relies on for its disabled entries.
    commandMenu->autoenablesItems = false;
    const std::weak_ptr<MenuBarController> weak = weak_from_this();

    diagnosticsItem->setHidden(true);
    diagnosticsSeparator->setHidden(true);
    // These two go in first so that they stand above the box whenever they are shown.
    commandMenu->addItem(diagnosticsItem);
    commandMenu->addItem(diagnosticsSeparator);

    box.accentColor = [weak] {
        const auto self = weak.lock();
        // The box may ask for a colour after the controller is gone, so a fixed system colour is
        // the fallback.
        return self ? self->systemAccentColor() : AccentColor::systemBlue;
    };
    Workspace& workspace = host_.workspace();
    box.appIcon = workspace.icon(workspace.currentApplication().pid);
    // The separator returned here is the anchor for later insertions: the glide item goes directly
    // before it and the tour entries directly after it.
    boxTrailingSeparator = box.install(*commandMenu, text_);
    const auto glide = makeGlideItem();
    // Inserting at the separator's own index pushes the separator down by one, so the glide item
    // becomes the last entry above it.
    if (const auto index = commandMenu->indexOf(*boxTrailingSeparator)) commandMenu->insertItem(glide, *index);
    wireBox();
    const CommandIdentity limelight(MenuCommandKind::toggleLimelight);
    // The box creates this item itself, so it bypasses makeCommandItem. Registering it here lets
    // refreshKeyEquivalents reach it; its click is handled through box.onLimelight.
    commandItems[limelight.id()] = box.limelightItem;
    applyKeyEquivalent(*box.limelightItem, limelight);

    // The entries are collected before they are added because the same list is kept as listItems,
    // which menuWillOpen hides as a whole when the header state collapses the menu.
    std::vector<std::shared_ptr<MenuItem>> section;
    for (const MenuCommandKind kind : {MenuCommandKind::toggleZoomOverview, MenuCommandKind::toggleInfiniteCanvas, MenuCommandKind::toggleSwitcher, MenuCommandKind::openJump})
        section.push_back(makeCommandItem(kind));
    section.push_back(MenuItem::separator());

    const auto submenuItem = [&](std::string title, const StatusCommandGroups& groups) {
        auto item = MenuItem::make(std::move(title));
        item->setSubmenu(makeSubmenu(groups));
        return item;
    };
    // Each inner list becomes a block set off by a separator. The scratchpad commands must stay a
    // group of their own with toggleScratchpad in front, since makeSubmenu finds the separator to
    // hide by that first command.
    section.push_back(submenuItem(
        "Window",
        {statusCommands({MenuCommandKind::moveWindowLeft, MenuCommandKind::moveWindowRight}),
         statusCommands({MenuCommandKind::shrinkWidth, MenuCommandKind::growWidth, MenuCommandKind::cycleSizePresetUp, MenuCommandKind::cycleSizePresetDown,
                         MenuCommandKind::cycleSizePresetNext, MenuCommandKind::toggleFullWidth}),
         statusCommands({MenuCommandKind::toggleFloat, MenuCommandKind::recallFloat, MenuCommandKind::cycleFloatSwitcher, MenuCommandKind::cycleFloatSwitcherPrev,
                         MenuCommandKind::stackLeft, MenuCommandKind::stackRight, MenuCommandKind::unstack}),
         statusCommands({MenuCommandKind::toggleScratchpad, MenuCommandKind::moveToScratchpad, MenuCommandKind::cycleScratchpadBackdrop}),
         statusCommands({MenuCommandKind::arrangeSelectedEvenly, MenuCommandKind::retile, MenuCommandKind::cycleCentering})}));
    section.push_back(submenuItem(
        "Strips (Vertical Lanes)",
        {statusCommands({MenuCommandKind::focusLaneUp, MenuCommandKind::focusLaneDown}),
         statusCommands({MenuCommandKind::moveWindowLaneUp, MenuCommandKind::moveWindowLaneDown}),
         statusCommands({MenuCommandKind::moveLaneUp, MenuCommandKind::moveLaneDown}),
         statusCommands({MenuCommandKind::cycleLanePresetUp, MenuCommandKind::cycleLanePresetDown, MenuCommandKind::cycleLanePresetNext,
                         MenuCommandKind::toggleFullHeightLane, MenuCommandKind::makeLaneFullHeight, MenuCommandKind::makeAllLanesFullHeight}),
         statusCommands({MenuCommandKind::laneJumpUp, MenuCommandKind::laneJumpDown})}));
    std::vector<CommandIdentity> gotoDesktops;
    // Both bounds belong to the range, hence the <= in the loop condition.
    for (std::int64_t n = CommandIdentity::spaceRange.lowerBound; n <= CommandIdentity::spaceRange.upperBound; ++n)
        gotoDesktops.push_back(CommandIdentity::gotoSpace(n));
    auto desktops = submenuItem("Desktops", {statusCommands({MenuCommandKind::prevSpace, MenuCommandKind::nextSpace, MenuCommandKind::newDesktop,
                                                             MenuCommandKind::closeDesktop, MenuCommandKind::jumpBackToDesktop}),
                                             gotoDesktops});
    // Naming the desktops is a callback and not a CommandIdentity, so it cannot go through
    // makeSubmenu and is appended afterwards with a separator of its own. submenuItem has set the
    // submenu by then, so the pointer is valid.
    desktops->submenu()->addItem(MenuItem::separator());
    statusMenuCallback(*nameAllDesktopsItem, weak, &MenuBarController::onNameAllDesktops);
    desktops->submenu()->addItem(nameAllDesktopsItem);
    section.push_back(std::move(desktops));
    section.push_back(makeSendWindowItem());
    std::vector<CommandIdentity> focusDisplays;
    for (std::int64_t n = CommandIdentity::monitorRange.lowerBound; n <= CommandIdentity::monitorRange.upperBound; ++n)
        focusDisplays.push_back(CommandIdentity::focusMonitor(n));
    // Held as a member, unlike the other submenu items, because menuWillOpen hides it when fewer
    // than two displays are present.
    displaysItem->setSubmenu(
        makeSubmenu({statusCommands({MenuCommandKind::focusMonitorLeft, MenuCommandKind::focusMonitorRight}), focusDisplays}));
    section.push_back(displaysItem);
    section.push_back(MenuItem::separator());
    // This loop has to come before the move below, which takes the items out of section.
    for (const auto& item : section) commandMenu->addItem(item);
    listItems = std::move(section);
    // The glide item is already in the menu beside the box. It joins listItems only so that it is
    // hidden and shown together with the command section.
    listItems.push_back(glideItem);

    statusMenuCallback(*preferencesItem, weak, &MenuBarController::onOpenPreferences);
    preferencesItem->setKeyEquivalentModifierMask(modifierFlag::command);
    commandMenu->addItem(preferencesItem);
    commandMenu->addItem(makeHelpItem());
    commandMenu->addItem(MenuItem::separator());

    quitItem->setAction(std::weak_ptr<const void>(weak), [weak](MenuItem&) {
        if (auto self = weak.lock(); self && self->terminate_) self->terminate_();
    });
    commandMenu->addItem(quitItem);
}

// Builds an item for a command and files it under the command's id. A second item for the same
// command would replace the first in commandItems, and only the newer one would follow later chord
// changes.
std::shared_ptr<MenuItem> MenuBarController::makeCommandItem(const CommandIdentity& command) {
    auto item = MenuItem::make(command.displayTitle());
    statusMenuAction(*item, weak_from_this(), [](MenuBarController& self, MenuItem& sender) { self.handle(sender); });
    // handle casts the stored object back to exactly CommandIdentity, so an object of any other
    // type here would make the click do nothing.
    item->setRepresentedObject(command);
    commandItems[command.id()] = item;
    applyKeyEquivalent(*item, command);
    return item;
}

// Shows the first effective chord of the command; further chords are not considered, even if the
// first has no single-character text. Without keybindings the chords come from the command-option
// preset with the arrow layout.
void MenuBarController::applyKeyEquivalent(MenuItem& item, const CommandIdentity& command) {
    const std::vector<KeyChord> chords =
        keybindings ? keybindings->effectiveChords(command)
                    : ChordPreset::chords(command.presetable(), command.hasDefaultChord(),
                                          ChordModifierBase::commandOption, ChordKeyLayout::arrows);
    if (!chords.empty()) {
        if (auto text = keyEquivalentString(chords.front().keyCode)) {
            item.setKeyEquivalent(std::move(*text));
            item.setKeyEquivalentModifierMask(statusModifierMask(chords.front()));
            return;
        }
    }
    // Text and mask are cleared together, so an item whose chord was removed does not keep its
    // former shortcut.
    item.setKeyEquivalent({});
    item.setKeyEquivalentModifierMask(0);
}

// Separators go between groups, so three groups get two. A group after the first gets its
// separator even when it is empty.
std::shared_ptr<Menu> MenuBarController::makeSubmenu(const std::vector<std::vector<CommandIdentity>>& groups) {
    auto menu = std::make_shared<Menu>();
    menu->autoenablesItems = false;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g > 0) {
            auto separator = MenuItem::separator();
            // The empty test must come first because front() on an empty vector is undefined. The
            // separator is remembered so that menuWillOpen can hide it along with the scratchpad
            // items.
            if (!groups[g].empty() && groups[g].front() == CommandIdentity(MenuCommandKind::toggleScratchpad))
                scratchpadSeparator = separator;
            menu->addItem(std::move(separator));
        }
        for (const CommandIdentity& command : groups[g]) menu->addItem(makeCommandItem(command));
    }
    return menu;
}

// Pairs each command that follows the window with the one that stays. Pairing goes by position in
// the two lists, so CommandIdentity::all() has to list both variants in the same relative order.
std::shared_ptr<MenuItem> MenuBarController::makeSendWindowItem() {
    std::vector<CommandIdentity> following;
    std::vector<CommandIdentity> plain;
    for (const CommandIdentity& command : CommandIdentity::all()) {
        const MenuCommandKind kind = command.kind();
        if (kind != MenuCommandKind::sendPrevSpace && kind != MenuCommandKind::sendNextSpace && kind != MenuCommandKind::sendToSpace) continue;
        (command.follow() ? following : plain).push_back(command);
    }
    auto menu = std::make_shared<Menu>();
    menu->autoenablesItems = false;
    std::vector<std::shared_ptr<MenuItem>> setAside;
    // The shorter list sets the number of pairs, which keeps both indexes in range.
    for (std::size_t i = 0; i < std::min(following.size(), plain.size()); ++i) {
        auto follow = makeCommandItem(following[i]);
        auto stay = makeCommandItem(plain[i]);
        menu->addItem(follow);
        // makeCommandItem has already applied the chords, so the comparison works on the keys as
        // the items will show them.
        if (sendWindowAlternates(follow->keyEquivalent(), follow->keyEquivalentModifierMask(), stay->keyEquivalent(),
                                 stay->keyEquivalentModifierMask())) {
            // AppKit swaps in an alternate only when it stands directly after its main item with
            // the same key and other modifiers, so it is added right here.
            stay->setAlternate(true);
            menu->addItem(std::move(stay));
        } else {
            setAside.push_back(std::move(stay));
        }
    }
    // Items that cannot be alternates are gathered at the end as ordinary entries, so they remain
    // reachable. The separator appears only if there are such items.
    if (!setAside.empty()) {
        menu->addItem(MenuItem::separator());
        for (auto& item : setAside) menu->addItem(std::move(item));
    }
    auto item = MenuItem::make("Send Window");
    item->setSubmenu(std::move(menu));
    return item;
}

std::shared_ptr<MenuItem> MenuBarController::makeGlideItem() {
    const std::weak_ptr<MenuBarController> weak = weak_from_this();
    const auto chosen = [](MenuBarController& self, MenuItem& sender) { self.glideClicked(sender); };
    auto menu = std::make_shared<Menu>();
    menu->autoenablesItems = false;
    auto instant = MenuItem::make("Instant");
    instant->setTag(0);
    instant->setToolTip("Show the next window at once.");
    statusMenuAction(*instant, weak, chosen);
    menu->addItem(std::move(instant));
    // The header is given no action, and refreshGlideItem uses that to skip it when setting check
    // marks.
    menu->addItem(MenuItem::sectionHeader("Glide"));
    for (std::size_t k = 0; k < NavigationGlideSpeed::presets.size(); ++k) {
        const auto& preset = NavigationGlideSpeed::presets[k];
        auto item = MenuItem::make(std::string(preset.name) + " (" + statusTwoDecimals(preset.seconds) + " s)");
        // The index is shifted by one because 0 means Instant; glideClicked subtracts it again to
        // find the preset.
        item->setTag(static_cast<std::int64_t>(k) + 1);
        item->setToolTip("Ease the Strip to the next window over " + logNumberText(preset.seconds) + " s.");
        statusMenuAction(*item, weak, chosen);
        menu->addItem(std::move(item));
    }
    // For this tag glideClicked writes only the mode, so choosing Custom keeps the time already in
    // the config.
    customGlideItem->setTag(-1);
    customGlideItem->setToolTip("The glide time set in the config file.");
    statusMenuAction(*customGlideItem, weak, chosen);
    menu->addItem(customGlideItem);
    glideItem->setSubmenu(std::move(menu));
    glideItem->setToolTip(
        "How the Strip moves when you go to another window with the keyboard. Also in Settings \u203A Layout.");
    return glideItem;
}

std::shared_ptr<MenuItem> MenuBarController::makeHelpItem() {
    const std::weak_ptr<MenuBarController> weak = weak_from_this();
    auto menu = std::make_shared<Menu>();
    menu->autoenablesItems = false;
    auto replay = MenuItem::make("Replay Tour");
    statusMenuCallback(*replay, weak, &MenuBarController::onReplayTour);
    menu->addItem(std::move(replay));
    statusMenuCallback(*whatsNewItem, weak, &MenuBarController::onShowWhatsNew);
    menu->addItem(whatsNewItem);
    // Tested once, while the menu is being built. The flag must therefore be set before
    // installStatusItem, or the update entry is not added.
    if (canCheckForUpdates) {
        statusMenuCallback(*checkUpdatesItem, weak, &MenuBarController::onCheckForUpdates);
        menu->addItem(checkUpdatesItem);
    }
    menu->addItem(MenuItem::separator());
    auto openFile = MenuItem::make("Open Config File");
    statusMenuAction(*openFile, weak, [](MenuBarController& self, MenuItem&) { self.openConfigFile(); });
    menu->addItem(std::move(openFile));
    statusMenuAction(*reloadConfigItem, weak, [](MenuBarController& self, MenuItem&) { self.reloadConfig(); });
    menu->addItem(reloadConfigItem);
    statusMenuCallback(*exportDiagnosticsItem, weak, &MenuBarController::onExportDiagnostics);
    menu->addItem(exportDiagnosticsItem);
    menu->addItem(MenuItem::separator());
    statusMenuCallback(*aboutItem, weak, &MenuBarController::onOpenAbout);
    menu->addItem(aboutItem);
    auto item = MenuItem::make("Help & Troubleshooting");
    item->setSubmenu(std::move(menu));
    return item;
}

// Does nothing until both the settings and their config exist, so callers need no test of their
// own and get no sign of a skipped write.
void MenuBarController::writeConfig(std::string_view key, const JSONValue& value) {
    if (settings && settings->config()) settings->config()->set(key, value);
}

// Changes made while the menu is closed need no update, since menuWillOpen reloads the box from
// fresh inputs at each opening.
void MenuBarController::updateBoxIfOpen() {
    if (menuOpen_ && boxInputs) box.update(boxInputs(false));
}

// Ends menu tracking and puts the action on the main queue, so it runs after the current click
// handler has returned. Without a button there is nothing to cancel, but the action is still
// queued.
void MenuBarController::afterMenuCloses(std::function<void()> action) {
    if (button_) button_->presenter().cancelTracking();
    host_.mainQueue().async(std::move(action));
}

void MenuBarController::wireBox() {
    const std::weak_ptr<MenuBarController> weak = weak_from_this();
    // Each row's work, then the box shows the live inputs.
    const auto row = [weak](auto work) {
        return [weak, work](auto... argument) {
            // The strong pointer is held for the whole call, so the controller cannot be destroyed
            // while the work or the box update is running.
            auto self = weak.lock();
            if (!self) return;
            work(*self, argument...);
            self->updateBoxIfOpen();
        };
    };
    box.onHeaderAction = row([weak](MenuBarController& self, const MenuHeaderState& state) {
        using HeaderKind = MenuHeaderState::Kind;
        switch (state.kind) {
            case HeaderKind::paused:
            case HeaderKind::arranging:
                if (self.onToggleTiling) self.onToggleTiling();
                break;
            case HeaderKind::configError:
                // The controller may be gone by the time the queue runs this, so the weak pointer
                // is locked again and self is not captured.
                self.afterMenuCloses([weak] {
                    if (auto later = weak.lock(); later && later->onOpenSettingsTab)
                        later->onOpenSettingsTab(PreferencesWindowController::Tab::advanced);
                });
                break;
            case HeaderKind::needsPermission:
                self.afterMenuCloses([weak] {
                    if (auto later = weak.lock(); later && later->onFixPermission) later->onFixPermission();
                });
                break;
            case HeaderKind::needsSeparateSpaces:
                self.afterMenuCloses([weak] {
                    if (auto later = weak.lock()) (void)later->host_.workspace().openURL(desktopDockSettingsURL);
                });
                break;
        }
        // Shows a changed state at once, where the poll could take up to two seconds to notice it.
        self.refreshHeaderState();
    });
    box.onMinimap = row([](MenuBarController& self, bool on) {
        if (self.onMinimapEnabled) self.onMinimapEnabled(on);
    });
    box.onMinimapMode = row([](MenuBarController& self, MinimapMenuMode mode) {
        const bool pinned = mode == MinimapMenuMode::pinned;
        // Pinned writes only this key and leaves both wake keys as they were. Peek writes false,
        // true, true to the three keys, and the remaining mode writes false to all of them.
        self.writeConfig("minimap.always-show", pinned);
        if (!pinned) {
            const bool peek = mode == MinimapMenuMode::peek;
            self.writeConfig("minimap.wake-on-navigation", peek);
            self.writeConfig("minimap.wake-on-external-focus", peek);
        }
        if (self.onSettingsChanged) self.onSettingsChanged();
    });
    box.onCentering = row([](MenuBarController& self, CenteringMode mode) {
        // A mode other than the two tested is written as "edge-packed".
        const char* value = mode == CenteringMode::alwaysCenter ? "always-center"
                            : mode == CenteringMode::fillToEdges ? "fill-to-edges"
                                                                 : "edge-packed";
        self.writeConfig("scrolling.centering", value);
        if (self.onSettingsChanged) self.onSettingsChanged();
    });
    box.onPlacement = row([](MenuBarController& self, StripPlacement::PlacementMode mode) {
        self.writeConfig("layout.new-window-placement",
                         mode == StripPlacement::PlacementMode::afterFocused ? "after-focused" : "end");
        if (self.onSettingsChanged) self.onSettingsChanged();
    });
    // Capturing row by reference is sound because this helper is used only within wireBox. The
    // handlers it returns hold their own copies of the weak pointer and the kind.
    const auto command = [&](MenuCommandKind kind) {
        return row([kind](MenuBarController& self) {
            if (self.onCommand) self.onCommand(CommandIdentity(kind));
        });
    };
    box.onFloat = command(MenuCommandKind::toggleFloat);
    box.onLimelight = command(MenuCommandKind::toggleLimelight);
    box.onOutline = command(MenuCommandKind::toggleBorder);
}

void MenuBarController::refreshGlideItem() {
    if (!settings || !settings->config()) return;
    const GlideMenuState state = glideMenuState(settings->navigationGlides(), glideMenuSeconds(settings->config()->config));
    customGlideItem->setTitle(state.customTitle);
    customGlideItem->setHidden(state.customHidden);
    // One tag decides the mark: every item with an action is set on or off, so the previous choice
    // loses its check. An unlisted time with gliding on gives -1 and marks Custom.
    if (const auto& menu = glideItem->submenu())
        for (const auto& item : menu->items())
            if (item->hasAction())
                item->setState(item->tag() == state.checkedTag ? MenuItemState::on : MenuItemState::off);
    glideItem->setTitle(state.title);
}

// Writes the choice to the config and then derives the menu from what the settings report, so the
// check marks do not depend on the clicked item.
void MenuBarController::glideClicked(const MenuItem& sender) {
    if (!settings || !settings->config()) return;
    const std::int64_t tag = sender.tag();
    writeConfig("scrolling.navigation-animation", tag != 0 ? "glide" : "instant");
    const auto& presets = NavigationGlideSpeed::presets;
    // Only preset tags carry a time: tag 2 writes the seconds of presets[1]. Instant leaves the
    // stored time alone, so it is still there when gliding is turned on again.
    if (tag > 0 && static_cast<std::size_t>(tag) <= presets.size())
        writeConfig(statusGlideSecondsKey, JSONValue::nonInteger(presets[static_cast<std::size_t>(tag) - 1].seconds));
    refreshGlideItem();
    const bool glides = settings->navigationGlides();
    // The log takes the mode and time read back after the writes, with the time clamped as in the
    // menu.
    logger_.log(LogLevel::info, std::string("menu: moving between windows = ") + (glides ? "glide" : "instant") + " " +
                                    logNumberText(glideMenuSeconds(settings->config()->config)) + "s");
}

void MenuBarController::rebuildTourItems(Menu& menu) {
    // The old entries go before any early return below, so an unset source or an empty list leaves
    // neither stale entries nor a lone separator behind.
    for (const auto& item : tourMenuItems) menu.removeItem(*item);
    tourMenuItems.clear();
    tourActions.clear();
    if (!tourItems) return;
    std::vector<TourMenuEntry> entries = tourItems();
    if (entries.empty()) return;
    const auto separatorAt = menu.indexOf(*boxTrailingSeparator);
    if (!separatorAt) return;
    // The entries start right after the box's separator. If that is at index 12, three entries
    // take 13, 14 and 15, and the closing separator goes to 16.
    const std::size_t position = *separatorAt + 1;
    const std::weak_ptr<MenuBarController> weak = weak_from_this();
    for (std::size_t j = 0; j < entries.size(); ++j) {
        auto item = MenuItem::make(entries[j].title);
        if (entries[j].enabled)
            statusMenuAction(*item, weak, [](MenuBarController& self, MenuItem& sender) { self.tourItemClicked(sender); });
        // The tag is the index into tourActions. An action is stored for disabled entries too,
        // which keeps the two in step.
        item->setTag(static_cast<std::int64_t>(j));
        item->setEnabled(entries[j].enabled);
        menu.insertItem(item, position + j);
        tourMenuItems.push_back(std::move(item));
        tourActions.push_back(std::move(entries[j].action));
    }
    auto separator = MenuItem::separator();
    menu.insertItem(separator, position + entries.size());
    tourMenuItems.push_back(std::move(separator));
}

void MenuBarController::handle(const MenuItem& sender) {
    // The pointer form of any_cast returns null on a different type where the reference form would
    // throw, so an item without a command is ignored.
    const auto* command = std::any_cast<CommandIdentity>(&sender.representedObject());
    if (command && onCommand) onCommand(*command);
}

void MenuBarController::tourItemClicked(const MenuItem& sender) {
    const std::int64_t tag = sender.tag();
    // The sign is tested before the cast, because a negative tag would turn into a huge unsigned
    // index.
    if (tag < 0 || static_cast<std::size_t>(tag) >= tourActions.size()) return;
    // A copy: the entry may rebuild the menu's tour items as it runs.
    const std::function<void()> action = tourActions[static_cast<std::size_t>(tag)];
    if (action) action();
}

}  // namespace kestrune
