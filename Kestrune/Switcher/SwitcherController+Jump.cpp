/*
 * Makes the jump labels, matches typed keys against them, and holds back the ending until the keys
 * are up. buildJumpMap freezes the targets and label entries, rebuildJumpSequence narrows the
 * entries to the keys usable now, handleJumpKey advances the sequence, and publishJumpState copies
 * the outcome to the model. jumpDown holds the codes of the keys still down. While it is not
 * empty, an ending waits in pendingReleaseAction, pendingJumpCancel or pendingJumpID, and
 * jumpKeyReleased takes up the first one set, in that order.
 */
#include "Kestrune/Switcher/SwitcherController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "KestruneRules/Pointer/ChordScroll.hpp"
#include "KestruneRules/Switcher/SpatialJump.hpp"

#include <algorithm>
#include <string>

// Jump-label mode: when the switcher opens every window gets a label of keys
// laid out like its desktop's lanes (other desktops' windows their desktop's
// digit first, full-screen and unplaced ones "0"); a typed label moves the
// cursor at once and commits its window once every key is up, after checking
// the window is still the one labelled.

namespace kestrune {
namespace {

// Virtual key codes, which name positions on the keyboard: F and J are matched by place, whatever
// letters the layout puts there.
constexpr std::uint16_t jumpKeyF = 3;
constexpr std::uint16_t jumpKeyJ = 38;
constexpr std::uint16_t jumpKeyReturn = 36;
constexpr std::uint16_t jumpKeyEnter = 76;
constexpr std::uint16_t jumpKeyTab = 48;
constexpr std::uint16_t jumpKeyDelete = 51;
constexpr std::uint16_t jumpKeyEscape = 53;
constexpr std::uint16_t jumpKeyLeft = 123;
constexpr std::uint16_t jumpKeyRight = 124;
constexpr std::uint16_t jumpKeyDown = 125;
constexpr std::uint16_t jumpKeyUp = 126;

const std::string jumpNoMatch = "No matching hint";
const std::string jumpGone = "Window is no longer available";
const std::string jumpIdentityChanged = "Window identity changed";
const std::string jumpUnavailable = "Unavailable";
const std::string jumpSomeUnavailable = "Some Jump hints unavailable for this keyboard layout";
const std::string jumpNoLayout = "Keyboard layout unavailable";

// An event's device-independent modifier flags as Carbon bits.
KeyModifiers jumpEventModifiers(std::uint64_t flags) {
    // Bits other than these four, such as Caps Lock, are left out, so the equality tests in
    // handleJumpKey are not upset by them. For example, 0x120000 becomes Shift with Command.
    KeyModifiers modifiers;
    if (flags & 0x20000) modifiers.rawValue |= KeyModifiers::shiftBit;
    if (flags & 0x40000) modifiers.rawValue |= KeyModifiers::controlBit;
    if (flags & 0x80000) modifiers.rawValue |= KeyModifiers::optionBit;
    if (flags & 0x100000) modifiers.rawValue |= KeyModifiers::commandBit;
    return modifiers;
}

}  // namespace

// Read from the settings on each call, so a changed setting takes effect at the next key. Without
// a context it is Option.
KeyModifiers SwitcherController::jumpModifierSet() const {
    if (!context_) return KeyModifiers::option;
    const Settings settings(context_->sharedConfigStore(), context_->host().defaults().userDefaults().standard());
    return ChordScroll::zoomModifiers(settings.chordScrollBase(), settings.chordScrollZoomModifier());
}

// Empty when no keyboard was read; otherwise the slots left after jumpOccupied has been consulted
// about chords with the quick-jump modifiers.
std::set<int> SwitcherController::jumpUsableKeys() const {
    if (!jumpKeyboard) return {};
    return jumpKeyboard->availableSlots(jumpOccupied, jumpModifierSet());
}

// Leaves jumpKeyboard empty on failure. Glyphs are kept from one show to the next and reused only
// while both the layout and the keyboard type are the same.
void SwitcherController::readJumpKeyboard() {
    jumpKeyboard = std::nullopt;
    if (!context_) return;
    KeyboardLayouts& layouts = context_->host().keyboardLayouts();
    const auto layout = layouts.currentLayout();
    const std::uint32_t type = layout ? layouts.keyboardType() : 0;
    if (layout && jumpGlyphsRead_ && jumpGlyphsRead_->layout == *layout && jumpGlyphsRead_->keyboardType == type) {
        jumpKeyboard = jumpGlyphsRead_->keyboard;
        return;
    }
    // Cleared before the new read, so a failed read cannot leave glyphs of an earlier layout
    // behind.
    jumpGlyphsRead_ = std::nullopt;
    QuickJumpKeyboard keyboard;
    if (!layout || !keyboard.readCurrent(layouts)) return;
    jumpGlyphsRead_ = JumpGlyphsRead{*layout, type, keyboard};
    jumpKeyboard = std::move(keyboard);
}

// Not a plain query: it first removes from jumpDown the codes the system reports as up, then tells
// whether any remain. Without a context the recorded key events alone decide.
bool SwitcherController::jumpKeysHeld() {
    // A key let go while another application had the keyboard never sends its key-up here.
    if (context_) {
        Graphics& graphics = context_->host().graphics();
        std::erase_if(jumpDown, [&](std::uint16_t code) {
            return !graphics.keyState(EventSourceState::combinedSessionState, code);
        });
    }
    return !jumpDown.empty();
}

// Joins the tokens into the text shown on a card or as the typed prefix. A direct key is shown by
// its glyph in the current layout, or as "?" when the layout has none for it.
std::string SwitcherController::jumpLabelText(const std::vector<SwitcherJump::Token>& tokens) const {
    std::string text;
    for (const SwitcherJump::Token& token : tokens) {
        if (const auto* digit = std::get_if<SwitcherJump::Digit>(&token)) {
            text += digit->text;
            continue;
        }
        // The token holds a slot number, an index into SpatialJump::keyCodes, and the glyph is
        // then looked up by that key code.
        const int key = std::get<SwitcherJump::Direct>(token).key;
        std::string glyph = "?";
        if (jumpKeyboard && key >= 0 && key < static_cast<int>(SpatialJump::keyCodes.size()))
            if (const auto found = jumpKeyboard->glyphs.find(
                    static_cast<std::uint32_t>(SpatialJump::keyCodes[static_cast<std::size_t>(key)]));
                found != jumpKeyboard->glyphs.end())
                glyph = found->second;
        text += glyph;
    }
    return text;
}

// Freezes what commitJump will compare against, sorts the windows into banks with a shared prefix
// each, and builds the label entries. An empty displayUUID means that no desktop counts as the
// current one, so each gets its number as prefix.
void SwitcherController::buildJumpMap(const std::string& displayUUID, std::optional<SpaceId> space) {
    readJumpKeyboard();
    frozenJumpTargets.clear();
    // The last show's nodes, and their texts' storage, take the copies.
    for (const SwitcherTarget& target : model.targets) {
        if (spareFrozenTargets_.empty()) {
            frozenJumpTargets.emplace(target.window.windowID, target);
            continue;
        }
        // Extracting a node allows its key to be changed, and assigning to the old value lets its
        // strings keep their buffers.
        auto node = spareFrozenTargets_.extract(spareFrozenTargets_.begin());
        node.key() = target.window.windowID;
        node.mapped() = target;
        // A repeated window keeps its first target, as emplace would.
        (void)frozenJumpTargets.insert(std::move(node));
    }
    spareFrozenTargets_.clear();
    frozenJumpUtilities.clear();
    for (const SwitcherTarget& target : model.targets) {
        if (!target.window.isUtility || !utilityJumpTargets) continue;
        // The callback answers for a whole display; only the entry for this window is kept, for
        // commitJump to test later.
        auto utilities = utilityJumpTargets(target.display);
        if (auto found = utilities.find(target.window.windowID); found != utilities.end())
            frozenJumpUtilities.emplace(target.window.windowID, std::move(found->second));
    }
    JumpMapInputs inputs;
    inputs.usable = jumpUsableKeys();
    std::set<std::string> prefixes;
    std::vector<std::uint32_t> leftover;
    for (const SwitcherMonitor& monitor : model.snapshot().monitors) {
        for (const SwitcherDesktop& desktop : monitor.desktops) {
            std::vector<std::uint32_t> ids;
            for (const SwitcherWindow& window : desktop.windows) ids.push_back(window.windowID);
            for (const SwitcherWindow& window : desktop.minimized) ids.push_back(window.windowID);
            std::string prefix;
            // With desktops 1 and 2 and the switcher opened on 1, the windows of 1 get labels
            // without a prefix and those of 2 start with "2".
            if (displayUUID.empty() || monitor.display.uuid != displayUUID || desktop.spaceID != space)
                prefix = std::to_string(desktop.index);
            // A desktop numbered like an earlier one could never be typed: its windows go to "0".
            if (desktop.isFullscreen || (!prefix.empty() && !prefixes.insert(prefix).second)) {
                // Two displays that each have a desktop 2 would share a prefix; the first one met
                // keeps "2", and the windows of the second join the bank "0".
                leftover.insert(leftover.end(), ids.begin(), ids.end());
                continue;
            }
            std::vector<std::vector<std::uint32_t>> lanes;
            if (const auto found = model.lanes.find(desktop.spaceID); found != model.lanes.end() && !found->second.empty()) {
                const std::set<std::uint32_t> listed(ids.begin(), ids.end());
                for (const SwitcherLane& lane : found->second) {
                    std::vector<std::uint32_t> members;
                    for (const WindowNumber window : lane.windowIDs)
                        if (listed.contains(window)) members.push_back(window);
                    // A lane with no listed window is still added, so the lanes after it keep
                    // their row.
                    lanes.push_back(std::move(members));
                }
            } else {
                // Without known lanes the desktop counts as one lane of its windows that do not
                // float.
                std::vector<std::uint32_t> members;
                for (const SwitcherWindow& window : desktop.windows)
                    if (!model.floatingIDs.contains(window.windowID)) members.push_back(window.windowID);
                lanes.push_back(std::move(members));
            }
            std::set<std::uint32_t> inLane;
            for (const auto& lane : lanes) inLane.insert(lane.begin(), lane.end());
            // What no lane took: minimized and floating windows here, plus any that the model's
            // lanes leave out.
            std::vector<std::uint32_t> auxiliary;
            for (const std::uint32_t id : ids)
                if (!inLane.contains(id)) auxiliary.push_back(id);
            inputs.banks.push_back(JumpMapInputs::Bank{std::move(prefix), std::move(lanes), std::move(auxiliary)});
        }
        for (const SwitcherWindow& window : monitor.unplaced) leftover.push_back(window.windowID);
    }
    // This bank is added even when it is empty.
    inputs.banks.push_back(JumpMapInputs::Bank{"0", {std::move(leftover)}, {}});
    // The labels are a function of these alone: a show over the same windows labels them as the last one did.
    if (!jumpMapMade_ || jumpMapMade_->inputs != inputs) {
        std::vector<SwitcherJump::Bank> banks;
        banks.reserve(inputs.banks.size());
        for (const JumpMapInputs::Bank& bank : inputs.banks)
            banks.push_back(SwitcherJump::Bank{bank.prefix, SpatialJump::map(bank.lanes, bank.auxiliary, inputs.usable)});
        // The banks already hold copies of the prefixes and finished maps, so the inputs can be
        // moved into the cache for the next comparison.
        jumpMapMade_ = JumpMapMade{std::move(inputs), SwitcherJump::entries(banks)};
    }
    frozenJumpEntries = jumpMapMade_->entries;
    rebuildJumpSequence();
}

// Works from frozenJumpEntries without changing them, so a later call can bring back labels whose
// keys have become usable again. The new sequence starts with nothing typed.
void SwitcherController::rebuildJumpSequence() {
    if (!jumpKeyboard) readJumpKeyboard();
    const std::set<int> usable = jumpUsableKeys();
    std::vector<SwitcherJump::Entry> entries = SwitcherJump::available(frozenJumpEntries, usable);
    // Fewer entries than were frozen means some labels cannot be typed now; the message for a
    // missing layout takes precedence over this one.
    const bool dropped = entries.size() != frozenJumpEntries.size();
    jumpSequence = SwitcherJump::Sequence(std::move(entries));
    model.setJumpAvailability(!jumpKeyboard ? jumpNoLayout : dropped ? jumpSomeUnavailable : std::string());
    model.setJumpStatus(std::string());
    publishJumpState();
}

// Starts the given mode afresh and drops any commit or cancel still waiting for key release. It
// does nothing while a desktop's name is being edited.
void SwitcherController::resetJump(SwitcherJump::Mode mode) {
    if (model.editingSpaceID()) return;
    if (jumpSequence) jumpSequence->clear();
    pendingJumpID = std::nullopt;
    pendingJumpCancel = false;
    pendingReleaseAction = nullptr;
    model.setMode(mode);
    model.setHoveredJumpID(std::nullopt);
    model.setJumpPrefix(std::string());
    model.setJumpStatus(std::string());
    // jumpKeyboardChanged empties jumpKeyboard in search mode, so the layout is read here on the
    // way back to jump mode.
    if (mode == SwitcherJump::Mode::jump && !jumpKeyboard) rebuildJumpSequence();
    refreshJumpLabels();
}

// A key in one of the label slots becomes its slot number, provided the layout gives it a glyph;
// any other key is tried as a digit. None means the key plays no part in labels.
std::optional<SwitcherJump::Token> SwitcherController::jumpToken(const PanelEvent& event) const {
    std::optional<std::string> glyph;
    if (jumpKeyboard)
        if (const auto found = jumpKeyboard->glyphs.find(event.keyCode); found != jumpKeyboard->glyphs.end())
            glyph = found->second;
    const auto& codes = SpatialJump::keyCodes;
    if (const auto at = std::find(codes.begin(), codes.end(), static_cast<int>(event.keyCode));
        at != codes.end() && glyph)
        return SwitcherJump::Direct{static_cast<int>(at - codes.begin())};
    if (auto digit = SwitcherJump::digit(event.keyCode, glyph, event.charactersIgnoringModifiers))
        return SwitcherJump::Digit{std::move(*digit)};
    return std::nullopt;
}

// Returns true when the key is consumed. In jump mode that holds for each key that gets past the
// name-editing check, matched or not; in search mode false lets the key go on as a SwitcherKey.
bool SwitcherController::handleJumpKey(const PanelEvent& event) {
    if (!visible) return false;
    const std::uint16_t code = event.keyCode;
    // A key already recorded as down is a repeat; swallowing it stops a held key from acting
    // twice, even if the first press changed the mode.
    if (jumpDown.contains(code)) return true;
    if (model.editingSpaceID()) return false;

    const KeyModifiers held = jumpEventModifiers(event.modifierFlags);
    const KeyModifiers zoom = jumpModifierSet();
    const KeyModifiers commandOptionShift{KeyModifiers::command, KeyModifiers::option, KeyModifiers::shift};
    // Option or Command must be held alone. When the quick-jump set is Option with Shift, Command,
    // Option and Shift together are accepted as well.
    const bool modeChord = held == KeyModifiers::option || held == KeyModifiers::command ||
                           (zoom == KeyModifiers{KeyModifiers::option, KeyModifiers::shift} && held == commandOptionShift);
    if (modeChord && (code == jumpKeyJ || code == jumpKeyF)) {
        // Recorded even for a repeat, so the chord's letter must come up before anything commits
        // and is not typed as a label.
        jumpDown.insert(code);
        if (!event.isRepeat) resetJump(code == jumpKeyJ ? SwitcherJump::Mode::jump : SwitcherJump::Mode::search);
        return true;
    }
    if (model.mode() == SwitcherJump::Mode::search) {
        // The canvas commits and closes on these keys' release.
        if (model.presentation() == SwitcherPresentation::canvas &&
            (code == jumpKeyReturn || code == jumpKeyEnter || code == jumpKeyEscape))
            jumpDown.insert(code);
        return false;
    }
    // Recorded before the repeat test: a key held since before the switcher opened does nothing,
    // but its release is still waited for.
    if (!jumpDown.insert(code).second || event.isRepeat) return true;
    // Escape can still call off an ending that waits for release. Its own code is in jumpDown by
    // now, so a cancel() reached from here waits for Escape to come up.
    if (code == jumpKeyEscape && pendingReleaseAction) {
        if (context_) context_->logger().log(LogLevel::info, "switcher cancel");
        if (model.onCancel) model.onCancel();
        return true;
    }
    // Once an ending is waiting, later keys are swallowed, yet as they were recorded above they
    // put it off until they are up too.
    if (pendingJumpID || pendingJumpCancel || pendingReleaseAction) return true;

    switch (code) {
        case jumpKeyReturn:
        case jumpKeyEnter:
            // Return acts on a selected window only; with a desktop selected, or nothing, the key
            // is swallowed without effect.
            if (const auto selected = model.selectedID(); selected && selected->windowID())
                pendingJumpID = *selected->windowID();
            return true;
        case jumpKeyTab:
        case jumpKeyRight:
        case jumpKeyDown:
            model.moveSelection(1);
            return true;
        case jumpKeyLeft:
        case jumpKeyUp:
            model.moveSelection(-1);
            return true;
        case jumpKeyDelete:
            if (jumpSequence) jumpSequence->backspace();
            model.setJumpStatus(std::string());
            publishJumpState();
            return true;
        case jumpKeyEscape:
            // The first Escape clears a partly typed label; with nothing typed it asks for a
            // cancel, carried out on release.
            if (jumpSequence && !jumpSequence->prefix.empty()) {
                jumpSequence->clear();
                publishJumpState();
            } else {
                pendingJumpCancel = true;
            }
            return true;
        default: break;
    }

    // Label keys: plain (Shift allowed) or with exactly the quick-jump set.
    const KeyModifiers significant = held.intersection(KeyModifiers::all);
    // With a quick-jump set of Option, Option and a letter types a label, while Option, Shift and
    // that letter is swallowed.
    if (!held.isDisjoint(KeyModifiers{KeyModifiers::control, KeyModifiers::option, KeyModifiers::command}) &&
        significant != zoom.intersection(KeyModifiers::all))
        return true;
    const auto token = jumpToken(event);
    if (!token) return true;
    // A longer or shorter prefix shows that the sequence took the key; if the length is the same,
    // the status reports no match.
    bool extended = false;
    if (jumpSequence) {
        const std::size_t before = jumpSequence->prefix.size();
        pendingJumpID = jumpSequence->append(*token, false);
        extended = jumpSequence->prefix.size() != before;
    }
    model.setJumpStatus(extended ? std::string() : jumpNoMatch);
    // The cursor shows the choice at once; jumpKeyReleased does the commit.
    if (pendingJumpID) model.moveCursor(*pendingJumpID);
    publishJumpState();
    return true;
}

// Nothing happens until the last recorded key is up. Then one ending runs: the deferred action
// first, else a cancel, else the jump.
void SwitcherController::jumpKeyReleased(std::uint16_t keyCode) {
    jumpDown.erase(keyCode);
    if (jumpKeysHeld()) return;
    if (pendingReleaseAction) {
        // Moved out and reset before it runs, because the action may hide the switcher or set a
        // new one; a moved-from std::function is not certain to be empty.
        const std::function<void()> action = std::move(pendingReleaseAction);
        pendingReleaseAction = nullptr;
        pendingJumpID = std::nullopt;
        pendingJumpCancel = false;
        action();
        return;
    }
    if (pendingJumpCancel) {
        pendingJumpCancel = false;
        hide(true, true);
        return;
    }
    if (pendingJumpID) {
        const WindowNumber window = *pendingJumpID;
        pendingJumpID = std::nullopt;
        commitJump(window);
    }
}

// Commits the window if the frozen target and the current one still agree; otherwise the switcher
// stays open with a status and an empty prefix. Called with keys down, it stores the window and
// leaves the rest to jumpKeyReleased.
void SwitcherController::commitJump(WindowNumber window) {
    if (!visible) return;
    if (jumpKeysHeld()) {
        pendingReleaseAction = nullptr;
        pendingJumpID = window;
        pendingJumpCancel = false;
        model.moveCursor(window);
        return;
    }
    std::string status = jumpGone;
    const auto frozen = frozenJumpTargets.find(window);
    const auto current = model.target(window);
    if (frozen != frozenJumpTargets.end() && current) {
        const SwitcherTarget& f = frozen->second;
        const SwitcherTarget& c = *current;
        // Window numbers can be reused, so process, Space, display and full-screen state must
        // match as well. An unset quickJumpTargetIsValid counts as a mismatch.
        bool same = f.window.app.pid == c.window.app.pid && f.spaceID == c.spaceID && f.display.uuid == c.display.uuid &&
                    f.isFullscreen == c.isFullscreen && quickJumpTargetIsValid && quickJumpTargetIsValid(f);
        // A utility window also needs the entry frozen by buildJumpMap, and that entry's own test
        // must still pass.
        if (same && f.window.isUtility) {
            const auto utility = frozenJumpUtilities.find(window);
            same = utility != frozenJumpUtilities.end() && utility->second.valid && utility->second.valid();
        }
        if (same) {
            // Everything else can match while the element differs, which means another window took
            // the number; that case gets its own message.
            if (f.window.element == c.window.element) {
                // A copy: the commit hides the switcher and clears the frozen targets.
                const SwitcherTarget chosen = f;
                model.moveCursor(window);
                if (model.onCommit) model.onCommit(chosen);
                if (jumpSequence) jumpSequence->clear();
                publishJumpState();
                return;
            }
            status = jumpIdentityChanged;
        }
    }
    model.setJumpStatus(status);
    if (jumpSequence) jumpSequence->clear();
    publishJumpState();
}

// Goes back one step, as Escape does: a typed prefix is cleared first, and only a call with
// nothing typed cancels the switcher.
void SwitcherController::cancelJump() {
    pendingJumpID = std::nullopt;
    if (jumpSequence && !jumpSequence->prefix.empty()) {
        jumpSequence->clear();
        publishJumpState();
        return;
    }
    if (context_) context_->logger().log(LogLevel::info, "switcher cancel");
    if (model.onCancel) model.onCancel();
}

// Brings the model in line with the sequence, writing only values that differ, so an unchanged
// state sends no label notification. Outside jump mode it does nothing.
void SwitcherController::publishJumpState() {
    if (model.mode() != SwitcherJump::Mode::jump || !jumpSequence) return;
    std::map<WindowNumber, std::string> labels;
    // The first entry for a window gives its label; later ones for the same window are passed
    // over.
    for (const SwitcherJump::Entry& entry : jumpSequence->entries)
        if (!labels.contains(entry.id)) labels.emplace(entry.id, jumpLabelText(entry.tokens));
    // Frozen windows left without an entry, for example because their key is not usable now, are
    // marked unavailable instead of staying blank.
    for (const auto& [window, target] : frozenJumpTargets) labels.try_emplace(window, jumpUnavailable);
    if (labels != model.jumpLabels()) {
        model.setJumpLabels(std::move(labels));
        if (onJumpLabelsChanged) onJumpLabelsChanged();
    }
    if (std::set<WindowNumber> matches = jumpSequence->matchingIDs(); matches != model.jumpMatches())
        model.setJumpMatches(std::move(matches));
    if (std::string prefix = jumpLabelText(jumpSequence->prefix); prefix != model.jumpPrefix())
        model.setJumpPrefix(std::move(prefix));
}

// The kept glyphs are dropped even while the switcher is hidden, so the next show reads the new
// layout. Jump mode then ends in a cancel, while search mode stays open.
void SwitcherController::jumpKeyboardChanged() {
    jumpGlyphsRead_ = std::nullopt;
    if (!visible) return;
    pendingJumpID = std::nullopt;
    if (model.mode() == SwitcherJump::Mode::jump) {
        pendingReleaseAction = nullptr;
        if (jumpSequence) jumpSequence->clear();
        // Labels made for the old layout would type other keys now.
        if (jumpKeysHeld())
            pendingJumpCancel = true;
        else
            hide(true, true);
        return;
    }
    if (jumpSequence) jumpSequence->clear();
    // Left empty so that resetJump reads the new layout when jump mode is entered again.
    jumpKeyboard = std::nullopt;
    model.setJumpPrefix(std::string());
    model.setJumpStatus(std::string());
}

}  // namespace kestrune
