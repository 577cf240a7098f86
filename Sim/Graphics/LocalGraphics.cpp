/*
 * Answers one client's questions about windows, displays, the cursor, permissions and held keys,
 * and keeps its event monitors, all from the World. Window lists take the most care: list and
 * describe collect window references, entryInto writes each as a dictionary, and answerOf and
 * listAnswer turn the entries, or a fault in their place, into the answer. The memory of earlier
 * answers is used again, through the scratch members for a fresh answer and through the caller's
 * own value for the Into forms. An entry is therefore often written over an old one, and whatever
 * is not written again has to be removed.
 */
#include "Sim/Graphics/LocalGraphics.hpp"

#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>
#include <variant>

namespace kestrune::sim {

namespace {

std::string pointText(Point point) { return numberText(point.x) + "," + numberText(point.y); }

// Desktop elements sit below the normal window layer.
bool isDesktopElement(const WindowState& window) { return window.layer < 0; }

// An entry that is no dictionary, or whose layer a fault left out, counts as layer 0. The system
// windows in `list` are placed by this.
std::int64_t listEntryLayer(const PlistValue& listed) {
    const auto* dictionary = listed.asDictionary();
    if (!dictionary) return 0;
    auto found = dictionary->find("kCGWindowLayer");
    const auto* layer = found == dictionary->end() ? nullptr : found->second.asInteger();
    return layer ? *layer : 0;
}

// Writes an entry, its keys in ascending order, over the dictionary a past
// answer's entry left in its slot: walked alongside, a key it held keeps
// its node, so a list asked again of the same windows makes nothing on the
// heap, at a comparison a key. Keys not written go.
class ListEntryWriter {
public:
    // The dictionary is borrowed and must stay where it is while the writer lives.
    explicit ListEntryWriter(PlistDictionary& out) : out_(out), at_(out.begin()) {}
    // No copies: each would erase the tail from its own position when it ended.
    ListEntryWriter(const ListEntryWriter&) = delete;
    ListEntryWriter& operator=(const ListEntryWriter&) = delete;
    // Removes the old keys after the last one written. The dictionary is complete only once the
    // writer is gone, which is why the writers below sit in a block of their own that ends before
    // the dictionary is moved.
    ~ListEntryWriter() { out_.erase(at_, out_.end()); }

    void set(std::string_view key, PlistValue value) { slot(key) = std::move(value); }
    /// A text is copied only when the one held differs.
    void setText(std::string_view key, const std::string& text) {
        // asString gives null when the slot holds something other than text, as after a change of
        // type, and the text is then written.
        PlistValue& held = slot(key);
        if (const std::string* was = held.asString(); !was || *was != text) held = PlistValue(text);
    }
    /// The value under `key`, to be written in place.
    PlistValue& slot(std::string_view key) {
        while (at_ != out_.end() && std::string_view(at_->first) < key) at_ = out_.erase(at_);
        // Steps past the key it hands out, so the next key is compared with the one after it.
        if (at_ != out_.end() && std::string_view(at_->first) == key) return (at_++)->second;
        // at_ stays on the next old key. Over {A, B, D}, writing A and then C keeps A, drops B,
        // puts C in front of D, and D goes when the writer ends. Keys out of order lose the reuse:
        // B and then A over {A, B} drops the old A and makes a new one.
        return out_.emplace_hint(at_, std::string(key), PlistValue())->second;
    }

    // Takes the value out of the slot, so the caller has to assign the slot again when it is done.
    // Anything but a dictionary is discarded and an empty one is given.
    static PlistDictionary takeDictionary(PlistValue& slot) {
        PlistValue::Storage held = std::move(slot).take();
        if (auto* dictionary = std::get_if<PlistDictionary>(&held)) return std::move(*dictionary);
        return {};
    }

private:
    PlistDictionary& out_;
    PlistDictionary::iterator at_;
};

/// A window's bounds written over what `slot` holds.
void setBounds(PlistValue& slot, Rect frame, bool x, bool y, bool width, bool height) {
    // An edge whose flag is false is not written, and the writer then removes the one an earlier
    // answer left there.
    PlistDictionary bounds = ListEntryWriter::takeDictionary(slot);
    {
        ListEntryWriter edges(bounds);
        if (height) edges.set("Height", frame.size.height);
        if (width) edges.set("Width", frame.size.width);
        if (x) edges.set("X", frame.origin.x);
        if (y) edges.set("Y", frame.origin.y);
    }
    // Only now, after the writer has dropped the old edges, may the dictionary move back.
    slot = PlistValue(std::move(bounds));
}

// The counterpart of entryInto for the system's own windows, which asks for no faults key by key.
// The title needs both the permission and a name.
void systemEntryInto(const SystemWindowState& window, bool showsTitles, PlistValue& slot) {
    PlistDictionary out = ListEntryWriter::takeDictionary(slot);
    {
        ListEntryWriter entry(out);
        entry.set("kCGWindowAlpha", window.alpha);
        setBounds(entry.slot("kCGWindowBounds"), window.frame, true, true, true, true);
        // The key is left out for a window off screen, never written as false.
        if (window.onScreen) entry.set("kCGWindowIsOnscreen", true);
        entry.set("kCGWindowLayer", std::int64_t{window.layer});
        if (showsTitles && window.name) entry.setText("kCGWindowName", *window.name);
        entry.set("kCGWindowNumber", std::int64_t{window.id});
        entry.setText("kCGWindowOwnerName", window.owner);
        entry.set("kCGWindowOwnerPID", std::int64_t{window.pid});
    }
    slot = PlistValue(std::move(out));
}

}  // namespace

// The World is held by reference and must outlive this object; the pid and bundle are copied.
LocalGraphics::LocalGraphics(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

// Writes one window over whatever the slot held. The key faults are settled first, since the
// writer needs the keys in ascending order and the faults are asked in another.
void LocalGraphics::entryInto(PlatformCall& call, const World::WindowRef& ref, bool showsTitles, PlistValue& slot) {
    const WindowState& window = *ref.window;
    // Asked once for each window, so that without such a fault no subject strings are made and
    // each key is kept at no cost.
    const bool entryFaults = world_.faults().armedFor("graphics.windowListEntry");
    std::string number;
    FaultSubject subject;
    if (entryFaults) {
        number = std::to_string(window.id);
        subject = {{"pid", std::to_string(caller_.pid)}, {"bundle", caller_.bundle}, {"window", number}, {"key", ""}};
    }
    // True when the key stays. An effect of any kind drops it, and the call notes which window and
    // key were hit.
    const auto kept = [&](const char* key) {
        if (!entryFaults) return true;
        subject["key"] = key;
        auto effect = world_.faults().hit("graphics.windowListEntry", subject, world_.now());
        if (effect) call.noteFault(effect->text() + " " + number + " " + key);
        return !effect;
    };
    // Where the window is drawn: a container's transform and alpha apply.
    const auto drawn = world_.drawing(ref);
    // Falls back to the window's own frame when the World has no drawing for it.
    const Rect frame = drawn ? drawn->bounds : window.frame;
    // The faults are asked key by key in this order.
    const bool x = kept("X"), y = kept("Y"), width = kept("Width"), height = kept("Height");
    // The four edges are asked even when the whole bounds are then dropped here, so the order of
    // the questions does not depend on the answers.
    const bool numbered = kept("kCGWindowNumber"), layered = kept("kCGWindowLayer"), bounded = kept("kCGWindowBounds");
    // A panel's owner is the client that made it.
    const Pid owner = ref.app ? ref.app->pid : world_.state().panels.at(window.id).owner;
    PlistDictionary out = ListEntryWriter::takeDictionary(slot);
    {
        ListEntryWriter entry(out);
        entry.set("kCGWindowAlpha", drawn ? drawn->alpha : window.alpha);
        if (bounded) setBounds(entry.slot("kCGWindowBounds"), frame, x, y, width, height);
        // The key's own fault comes first, and if it drops the key, listedOnScreen is not asked.
        // With an on-screen option, `list` has asked it once already for the same window, so a
        // windowOnScreen fault is put to the test twice.
        if (kept("kCGWindowIsOnscreen") && listedOnScreen(call, ref)) entry.set("kCGWindowIsOnscreen", true);
        if (layered) entry.set("kCGWindowLayer", std::int64_t{window.layer});
        // A process reads its own windows' titles without screen-capture permission.
        if (showsTitles || owner == caller_.pid) entry.setText("kCGWindowName", window.title);
        if (numbered) entry.set("kCGWindowNumber", std::int64_t{window.id});
        // A panel has no app, so its owner's name comes from the client's setup.
        entry.setText("kCGWindowOwnerName", ref.app ? ref.app->name : world_.client(owner).setup.name);
        entry.set("kCGWindowOwnerPID", std::int64_t{owner});
    }
    slot = PlistValue(std::move(out));
}

// "graphics.windowOnScreen" with `value:true` or `value:false` forces the
// flag whatever the window's container says (a hide that did not take).
bool LocalGraphics::listedOnScreen(PlatformCall& call, const World::WindowRef& ref) {
    if (world_.faults().armedFor("graphics.windowOnScreen")) {
        const FaultSubject subject{{"pid", std::to_string(caller_.pid)},
                                   {"bundle", caller_.bundle},
                                   {"window", std::to_string(ref.window->id)}};
        if (const auto effect = world_.faults().hit("graphics.windowOnScreen", subject, world_.now());
            effect && effect->kind == FaultEffectKind::value && effect->value) {
            // An effect of another kind, or a value that is not a boolean, changes nothing here,
            // and the World's own answer stands.
            if (const bool* forced = effect->value->asBool()) {
                call.noteFault(effect->text() + " " + std::to_string(ref.window->id) + " on screen");
                return *forced;
            }
        }
    }
    return world_.isOnScreen(ref);
}

std::optional<PlistValue> LocalGraphics::listAnswer(const PlatformCall& call, PlistArray entries,
                                                    std::string& text) const {
    // The first fault that hits wins, in the order value, null, not an array. The entries are
    // finished by then and are dropped in each of these cases.
    if (call.hit(FaultEffectKind::value)) {
        text = plistText(*call.effect()->value);
        return call.effect()->value;
    }
    if (call.hit(FaultEffectKind::null)) {
        text = "null";
        return std::nullopt;
    }
    if (call.hit(FaultEffectKind::notArray)) {
        text = "not an array";
        return PlistValue(PlistDictionary{});
    }
    // The list's text is made only for the journal.
    if (!call.journalled()) return PlistValue(std::move(entries));
    // The window numbers in list order, with a question mark where a fault took the number out:
    // three windows whose second lost its number give "[12 ? 15]".
    text = "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto* dictionary = entries[i].asDictionary();
        auto found = dictionary->find("kCGWindowNumber");
        if (i) text += ' ';
        text += found == dictionary->end() ? std::string("?") : std::to_string(*found->second.asInteger());
    }
    text += "]";
    return PlistValue(std::move(entries));
}

// Options 0 (every window), 1 (on screen only), 8 (the one window named) and
// 17 (on screen, no desktop elements), and 2 (with 1: the on-screen windows
// listed in front of the one named; none when it is not listed). The windows
// below another are not modelled yet: that option answers nothing.
std::optional<PlistValue> LocalGraphics::windowList(std::uint32_t options, WindowNumber relativeTo) {
    // The scratch array is taken out of its member, which stays empty until `list` or answerOf
    // puts it back.
    return list(options, relativeTo, std::exchange(entriesScratch_, {}), false);
}

void LocalGraphics::windowListInto(std::uint32_t options, WindowNumber relativeTo, std::optional<PlistValue>& answer) {
    // roomOf empties the old answer before the new one is assigned over it, so the caller's
    // entries become the working list.
    answer = list(options, relativeTo, roomOf(answer), true);
}

// Gives an empty room when there was no answer or it was not an array, as after a null fault; the
// entries are then made anew.
PlistArray LocalGraphics::roomOf(std::optional<PlistValue>& answer) {
    PlistArray room;
    if (answer) {
        PlistValue::Storage held = std::move(*answer).take();
        if (auto* array = std::get_if<PlistArray>(&held)) room = std::move(*array);
    }
    return room;
}

// `room` is the working list. With `whole` it is the caller's last answer, written over and handed
// back as it is; without, it is the scratch array, and the entries are moved out of it at the end.
std::optional<PlistValue> LocalGraphics::list(std::uint32_t options, WindowNumber relativeTo, PlistArray room,
                                              bool whole) {
    PlatformCall call(world_, caller_, "graphics.windowList", {{"options", std::to_string(options)}});
    const bool showsTitles = world_.state().trust.screenCapture.count(caller_.bundle) != 0;
    // The option for windows above another implies on screen only, even without the on-screen bit.
    const bool onScreenOnly = options & (windowListOption::onScreenOnly | windowListOption::onScreenAboveWindow);
    const bool including = options & windowListOption::includingWindow;
    const bool noDesktop = options & windowListOption::excludeDesktopElements;
    const bool above = options & windowListOption::onScreenAboveWindow;
    std::string text;
    std::optional<PlistValue> answer;
    // Any bit outside the four known ones answers null, and so does asking for above and including
    // together: 4 fails the first test, and 10, which is 2 + 8, the second.
    if (options & ~(windowListOption::onScreenOnly | windowListOption::includingWindow |
                    windowListOption::excludeDesktopElements | windowListOption::onScreenAboveWindow) ||
        (above && including)) {
        text = "null";
        // The scratch array goes back here as well, or the next query would have to grow a new
        // one.
        if (!whole) entriesScratch_ = std::move(room);
    } else {
        // A fresh answer's working list keeps its room between queries and
        // the answer is copied out at its size once its entries are made, so
        // the entries take the blocks the last answer gave back before any
        // large block is asked for. A kept answer's entries are written over.
        if (!whole) room.clear();
        std::vector<World::WindowRef> listed = std::exchange(listedScratch_, {});
        // References from the last query are dropped before any is read; only the space is used
        // again.
        listed.clear();
        std::size_t used = 0;
        // Gives the next slot to write, an old entry while there are some and a new one after
        // that. The reference holds only until the next call, since growing the room may move the
        // entries.
        const auto next = [&]() -> PlistValue& {
            if (used == room.size()) room.emplace_back();
            return room[used++];
        };
        // Mission Control's shield covers everything while it is listed.
        if (!including)
            if (auto shield = world_.shieldEntry()) next() = PlistValue(std::move(*shield));
        // One window's list needs no ranking of the others.
        if (!including) world_.windowsFrontToBack(listed);
        else if (const auto one = world_.listedWindow(relativeTo)) listed.push_back(*one);
        for (const World::WindowRef& ref : listed) {
            // Goes through listedOnScreen, so a fault that forces the flag also decides whether
            // the window is listed at all.
            if (onScreenOnly && !listedOnScreen(call, ref)) continue;
            if (noDesktop && isDesktopElement(*ref.window)) continue;
            entryInto(call, ref, showsTitles, next());
        }
        for (const SystemWindowState& system : world_.systemWindows()) {
            if (including && system.id != relativeTo) continue;
            if (onScreenOnly && !system.onScreen) continue;
            // In front of the first entry of a lower layer.
            const auto place = std::find_if(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(used),
                                            [&](const PlistValue& listed) { return listEntryLayer(listed) < system.layer; });
            // Kept as an index, because next() may grow the room and leave `place` pointing at
            // nothing.
            const std::ptrdiff_t at = place - room.begin();
            systemEntryInto(system, showsTitles, next());
            // Moves the entry just written from the end to its place. With layers 25, 0, 0 and a
            // system window of layer 20, `at` is 1 and the result is 25, 20, 0, 0. On equal layers
            // the system window goes behind, as the search looks for a strictly lower one.
            std::rotate(room.begin() + at, room.begin() + static_cast<std::ptrdiff_t>(used) - 1,
                        room.begin() + static_cast<std::ptrdiff_t>(used));
        }
        // Drops what a longer past answer left over: five old entries and three new ones leave two
        // to erase.
        room.erase(room.begin() + static_cast<std::ptrdiff_t>(used), room.end());
        if (above) {
            // Searches the finished entries, so a window whose number a fault took out cannot be
            // found.
            const auto named = std::find_if(room.begin(), room.end(), [&](const PlistValue& listed) {
                const PlistDictionary* dict = listed.asDictionary();
                // The default iterator is never looked at, since a null dict returns first on the
                // next line.
                const auto found = dict ? dict->find("kCGWindowNumber") : PlistDictionary::const_iterator{};
                if (!dict || found == dict->end()) return false;
                const auto* number = found->second.asInteger();
                return number && *number == static_cast<std::int64_t>(relativeTo);
            });
            // Cuts the named window and all behind it: 7, 5, 3 with 5 named leaves 7. When it is
            // not found the whole list goes.
            room.erase(named == room.end() ? room.begin() : named, room.end());
        }
        listedScratch_ = std::move(listed);
        answer = answerOf(call, std::move(room), whole, text);
    }
    // The arguments are turned into text here, not when the call opens, so a call that is not
    // journalled makes no strings for them.
    if (call.journalled()) call.finish({std::to_string(options), std::to_string(relativeTo)}, text);
    return answer;
}

// Hands the entries to listAnswer, which may still put a fault in their place.
std::optional<PlistValue> LocalGraphics::answerOf(const PlatformCall& call, PlistArray room, bool whole,
                                                  std::string& text) {
    // The room itself becomes the answer, so the caller's next Into call finds these entries to
    // write over.
    if (whole) return listAnswer(call, std::move(room), text);
    // The entries first, then the answer at its size.
    PlistArray sized(std::make_move_iterator(room.begin()), std::make_move_iterator(room.end()));
    // Only moved-from values are left in the room; clearing drops them and keeps the space for the
    // next query.
    room.clear();
    entriesScratch_ = std::move(room);
    return listAnswer(call, std::move(sized), text);
}

std::optional<PlistValue> LocalGraphics::describeWindows(std::span<const WindowNumber> windows) {
    return describe(windows, std::exchange(entriesScratch_, {}), false);
}

void LocalGraphics::describeWindowsInto(std::span<const WindowNumber> windows, std::optional<PlistValue>& answer) {
    // Like windowListInto, it writes over the entries of the caller's last answer.
    answer = describe(windows, roomOf(answer), true);
}

// Lists windows in the order asked, on screen or not. A number given twice is listed twice, and
// one that is unknown is skipped without an error.
std::optional<PlistValue> LocalGraphics::describe(std::span<const WindowNumber> windows, PlistArray room, bool whole) {
    PlatformCall call(world_, caller_, "graphics.describeWindows", {});
    const bool showsTitles = world_.state().trust.screenCapture.count(caller_.bundle) != 0;
    // A fresh answer's working list gives back the last answer's entries
    // before the new ones are made, so these take their blocks; a kept
    // answer's entries are written over.
    if (!whole) room.clear();
    std::size_t used = 0;
    for (WindowNumber number : windows) {
        World::WindowRef ref = world_.window(number);
        // Panels are tried only when no window has the number. The app stays null, which is how
        // entryInto knows to look up the owner among the panels.
        if (PanelState* panel = ref.window ? nullptr : world_.panel(number)) ref.window = &panel->window;
        if (!ref.window) continue;
        if (used == room.size()) room.emplace_back();
        entryInto(call, ref, showsTitles, room[used++]);
    }
    // Entries beyond the last one written belong to an earlier, longer answer.
    room.erase(room.begin() + static_cast<std::ptrdiff_t>(used), room.end());
    std::string text;
    std::optional<PlistValue> answer = answerOf(call, std::move(room), whole, text);
    if (call.journalled()) {
        // The journal names every number asked for, including those that were skipped, so it can
        // be longer than the list in the answer.
        std::string named = "[";
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (i) named += ' ';
            named += std::to_string(windows[i]);
        }
        named += ']';
        call.finish({named}, text);
    }
    return answer;
}

// A key the table does not hold answers level 0 (choice).
std::int32_t LocalGraphics::windowLevelForKey(std::int32_t key) {
    PlatformCall call(world_, caller_, "graphics.windowLevelForKey", {{"key", std::to_string(key)}},
                      {std::to_string(key)});
    const auto& levels = world_.knobs().levels;
    auto found = levels.find(key);
    const std::int32_t answer = found == levels.end() ? 0 : found->second;
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

DisplayIds LocalGraphics::activeDisplayList(std::uint32_t maxDisplays) {
    PlatformCall call(world_, caller_, "graphics.activeDisplayList", {}, {std::to_string(maxDisplays)});
    DisplayIds answer;
    if (call.hit(FaultEffectKind::error)) {
        // On an error the ids stay empty.
        answer.error = call.effect()->code;
    } else {
        for (const auto& display : world_.state().displays) {
            // Tested before adding, so a maximum of 0 gives an empty list, and displays 1, 2, 3
            // with a maximum of 2 give 1 and 2.
            if (answer.ids.size() >= maxDisplays) break;
            answer.ids.push_back(display.id);
        }
    }
    std::string text = answer.error ? "error " + std::to_string(answer.error) : "[";
    if (!answer.error) {
        for (std::size_t i = 0; i < answer.ids.size(); ++i) {
            if (i) text += ' ';
            text += std::to_string(answer.ids[i]);
        }
        text += "]";
    }
    if (call.journalled()) call.finish(text);
    return answer;
}

Rect LocalGraphics::displayBounds(DisplayId display) {
    PlatformCall call(world_, caller_, "graphics.displayBounds", {{"display", std::to_string(display)}},
                      {std::to_string(display)});
    const DisplayState* found = world_.display(display);
    // An unknown display answers the zero rectangle, not an error.
    const Rect answer = found ? found->frame : Rect::zero();
    if (call.journalled()) call.finish(rectText(answer));
    return answer;
}

// A display whose scenario uuid is empty has none.
std::optional<std::string> LocalGraphics::displayUUID(DisplayId display) {
    PlatformCall call(world_, caller_, "graphics.displayUUID", {{"display", std::to_string(display)}},
                      {std::to_string(display)});
    std::optional<std::string> answer;
    const DisplayState* found = world_.display(display);
    // The fault is asked last, so it is not asked at all for a display that is unknown or has no
    // uuid.
    if (found && !found->uuid.empty() && !call.hit(FaultEffectKind::null)) answer = found->uuid;
    if (call.journalled()) call.finish(answer ? quotedText(*answer) : "null");
    return answer;
}

// The main display is the primary one, the first.
bool LocalGraphics::displayIsMain(DisplayId display) {
    PlatformCall call(world_, caller_, "graphics.displayIsMain", {{"display", std::to_string(display)}},
                      {std::to_string(display)});
    const auto& displays = world_.state().displays;
    // The emptiness test has to come first: front() on an empty list is undefined.
    const bool answer = !displays.empty() && displays.front().id == display;
    call.finish(answer ? "true" : "false");
    return answer;
}

Point LocalGraphics::cursorLocation() {
    PlatformCall call(world_, caller_, "graphics.cursorLocation", noFields);
    const Point answer = world_.state().pointer;
    if (call.journalled()) call.finish(pointText(answer));
    return answer;
}

Point LocalGraphics::mouseLocationBottomLeft() {
    PlatformCall call(world_, caller_, "graphics.mouseLocation", noFields);
    // The same pointer as cursorLocation, turned to a bottom-left origin; the World holds just the
    // one.
    const Point answer = world_.flipped(world_.state().pointer);
    if (call.journalled()) call.finish(pointText(answer));
    return answer;
}

// A location that is not finite is refused: the World never holds one.
std::int32_t LocalGraphics::warpCursor(Point location) {
    PlatformCall call(world_, caller_, "graphics.warpCursor", {}, {pointText(location)});
    std::int32_t answer = 0;
    // The fault comes before the check of the location, so it also answers for one that is not
    // finite. In both cases the pointer stays where it was.
    if (call.hit(FaultEffectKind::error)) {
        answer = call.effect()->code;
    } else if (!std::isfinite(location.x) || !std::isfinite(location.y)) {
        answer = cgErrorIllegalArgument;
    } else {
        // The location is taken as given, without moving it onto a display, and no event is posted
        // from here.
        world_.state().pointer = location;
    }
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

// The simulated pointer has no mouse apart from it: the call is only journalled.
std::int32_t LocalGraphics::associateMouseAndCursor(bool connected) {
    PlatformCall call(world_, caller_, "graphics.associateMouse", {}, {connected ? "true" : "false"});
    const std::int32_t answer = call.hit(FaultEffectKind::error) ? call.effect()->code : 0;
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

bool LocalGraphics::preflightScreenCaptureAccess() {
    PlatformCall call(world_, caller_, "graphics.preflightScreenCapture", {});
    // Permission is held by bundle, not by pid. The same test decides whether a window list shows
    // the titles of other processes.
    const bool answer = world_.state().trust.screenCapture.count(caller_.bundle) != 0;
    call.finish(answer ? "true" : "false");
    return answer;
}

// The prompt grants nothing; `kestrune-sim trust grant screen-capture` does.
bool LocalGraphics::requestScreenCaptureAccess() {
    PlatformCall call(world_, caller_, "graphics.requestScreenCapture", {});
    // Reads the same set as the preflight call and changes nothing, so the two always agree.
    const bool answer = world_.state().trust.screenCapture.count(caller_.bundle) != 0;
    call.finish(answer ? "true" : "false");
    return answer;
}

bool LocalGraphics::preflightListenEventAccess() {
    PlatformCall call(world_, caller_, "graphics.preflightListenEventAccess", {});
    const bool answer = world_.state().trust.inputMonitoring.count(caller_.bundle) != 0;
    call.finish(answer ? "true" : "false");
    return answer;
}

// A private source has no keys of its own down; the others read the keyboard.
bool LocalGraphics::keyState(EventSourceState source, std::uint16_t keyCode) {
    PlatformCall call(world_, caller_, "graphics.keyState", {},
                      {std::to_string(static_cast<std::int32_t>(source)), std::to_string(keyCode)});
    const bool answer =
        source != EventSourceState::privateState && world_.state().keyboard.keysDown.count(keyCode) != 0;
    call.finish(answer ? "true" : "false");
    return answer;
}

std::uint64_t LocalGraphics::modifierFlags() {
    // Skips making the PlatformCall when the World says that nobody would see it. The expression
    // must stay the same as the one below, or the answer would depend on being observed.
    if (PlatformCall::unobserved(world_)) return world_.state().keyboard.flags & modifierFlag::deviceIndependentMask;
    PlatformCall call(world_, caller_, "graphics.modifierFlags", noFields);
    const std::uint64_t answer = world_.state().keyboard.flags & modifierFlag::deviceIndependentMask;
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

std::uint64_t LocalGraphics::pressedMouseButtons() {
    // The same short way as in modifierFlags, with the same need for both answers to match. Bit n
    // stands for button n, as buttonState reads it.
    if (PlatformCall::unobserved(world_)) return world_.state().mouseButtons;
    PlatformCall call(world_, caller_, "graphics.pressedMouseButtons", noFields);
    const std::uint64_t answer = world_.state().mouseButtons;
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

std::optional<MonitorId> LocalGraphics::addGlobalMonitor(std::uint64_t mask, GlobalMonitor monitor) {
    PlatformCall call(world_, caller_, "graphics.addMonitor", {{"scope", "global"}}, {"global", std::to_string(mask)});
    std::optional<MonitorId> answer;
    // On a null fault the monitor is never registered and is dropped with the argument. Global and
    // local monitors share the fault's name, and the scope tells them apart.
    if (!call.hit(FaultEffectKind::null)) answer = world_.monitors().addGlobal(caller_.pid, mask, std::move(monitor));
    if (call.journalled()) call.finish(answer ? "monitor " + std::to_string(answer->value) : "null");
    return answer;
}

std::optional<MonitorId> LocalGraphics::addLocalMonitor(std::uint64_t mask, LocalMonitor monitor) {
    PlatformCall call(world_, caller_, "graphics.addMonitor", {{"scope", "local"}}, {"local", std::to_string(mask)});
    std::optional<MonitorId> answer;
    // The World files it under this client's pid, which removeMonitor has to give again to take it
    // out.
    if (!call.hit(FaultEffectKind::null)) answer = world_.monitors().addLocal(caller_.pid, mask, std::move(monitor));
    if (call.journalled()) call.finish(answer ? "monitor " + std::to_string(answer->value) : "null");
    return answer;
}

void LocalGraphics::removeMonitor(MonitorId monitor) {
    PlatformCall call(world_, caller_, "graphics.removeMonitor", {}, {"monitor " + std::to_string(monitor.value)});
    // The pid goes along so that a client removes only its own monitors. The call finishes with
    // "removed" even when there was nothing to remove.
    world_.monitors().remove(caller_.pid, monitor);
    call.finish("removed");
}

}  // namespace kestrune::sim
