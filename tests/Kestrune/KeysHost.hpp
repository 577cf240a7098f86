/*
 * Wraps a simulated host so that a test can play the part of the keyboard. Hot keys and layouts
 * come from one standalone fake, while the graphics and workspace wrappers forward what is not
 * about input and answer the rest from their own fields. A test sets those fields or calls send,
 * hold or post, which run the registered handlers, monitors and observers directly before
 * returning. The wrapped host is held by reference and must outlive the wrapper.
 */
#pragma once

// A process on the simulated Mac whose hot keys, keyboard layout, modifier
// keys, flags monitors and distributed notifications a test drives by hand.
// Everything else is the LocalHost's.

#include "Kestrune/App/ProcessContext.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrune::testing {

/// The hand-driven keyboard: registrations, layouts and held keys.
struct FakeKeys final : HotKeys, KeyboardLayouts {
    struct Registration {
        uint32_t keyCode;
        uint32_t modifiers;
        HotKeyID id;
    };
    std::vector<std::pair<HandlerId, Handler>> handlers;  // oldest first
    // Keyed by the value of the reference handed out, which is what unregistering looks up.
    std::map<uint64_t, Registration> registrations;
    std::set<std::pair<uint32_t, uint32_t>> taken;  // chords other applications hold
    // The status to return for a chord. It is looked up before the taken chords, so it wins when a
    // chord is in both.
    std::map<std::pair<uint32_t, uint32_t>, OSStatus> refusals;
    // Counts up and is never reused, so a reference from an earlier registration cannot match a
    // later one.
    uint64_t nextRef = 1;
    // Stands still until a test moves it, so the time between two events is exactly what the test
    // sets.
    double clock = 100;
    // Counts attempts, including those that are refused.
    int registerCalls = 0;

    // Layout: key code → characters; absent: no layout.
    std::optional<std::map<uint16_t, std::u16string>> layout;
    std::size_t dataLength = 4096;
    // Keys whose translation reports an error while the rest of the layout keeps working.
    std::set<uint16_t> failingKeys;

    HandlerId installHandler(std::vector<EventTypeSpec>, Handler handler) override {
        // Handlers are never removed, so the size plus one gives unique IDs: 1 for the first, 2
        // for the second.
        handlers.emplace_back(HandlerId{handlers.size() + 1}, std::move(handler));
        return handlers.back().first;
    }
    // Checks the planned refusals first, then the chords held elsewhere, then its own
    // registrations. The last parameter is ignored.
    RegisterResult registerHotKey(uint32_t keyCode, uint32_t modifiers, HotKeyID id, bool) override {
        ++registerCalls;
        if (auto it = refusals.find({keyCode, modifiers}); it != refusals.end()) return {it->second, std::nullopt};
        if (taken.contains({keyCode, modifiers})) return {eventHotKeyExistsErr, std::nullopt};
        // A chord can be held once. Registering it again fails even with the same ID until the
        // first registration is removed.
        for (const auto& [ref, r] : registrations) {
            if (r.keyCode == keyCode && r.modifiers == modifiers) return {eventHotKeyExistsErr, std::nullopt};
        }
        const uint64_t ref = nextRef++;
        registrations[ref] = {keyCode, modifiers, id};
        return {noErr, HotKeyRef{ref}};
    }
    OSStatus unregisterHotKey(HotKeyRef ref) override {
        // Erasing returns how many entries went, so unregistering the same reference twice
        // succeeds once and then reports an invalid one.
        return registrations.erase(ref.value) ? noErr : eventHotKeyInvalidErr;
    }
    double currentEventTime() override { return clock; }
    bool isSecureEventInputEnabled() override { return false; }

    /// Handlers newest first until one answers other than "not handled".
    OSStatus send(const HotKeyEvent& event) {
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
            const OSStatus status = it->second(event);
            if (status != eventNotHandledErr) return status;
        }
        return eventNotHandledErr;
    }
    /// The registration of a chord, if any.
    std::optional<HotKeyID> holder(uint32_t keyCode, uint32_t modifiers) const {
        for (const auto& [ref, r] : registrations) {
            if (r.keyCode == keyCode && r.modifiers == modifiers) return r.id;
        }
        return std::nullopt;
    }
    size_t count(uint32_t signature) const {
        size_t n = 0;
        // The comparison adds one for a match and zero otherwise.
        for (const auto& [ref, r] : registrations) n += r.id.signature == signature;
        return n;
    }

    std::optional<KeyboardLayout> currentLayout() override {
        // The handle's value carries no meaning here, since the other methods ignore it. Only its
        // presence tells whether there is a layout.
        return layout ? std::optional<KeyboardLayout>(KeyboardLayout{1}) : std::nullopt;
    }
    std::optional<std::size_t> layoutDataLength(KeyboardLayout) override { return dataLength; }
    // Modifiers, dead key state and the length limit are ignored, so a key gives the same
    // characters with or without Shift.
    Translated translate(KeyboardLayout, uint16_t keyCode, uint16_t, uint32_t, uint32_t, uint32_t, uint32_t&,
                         std::size_t) override {
        // A failing key or an absent layout is an error, whereas a key missing from the layout
        // succeeds with empty text. Callers can meet both cases.
        if (failingKeys.contains(keyCode) || !layout) return {-50, {}};
        const auto it = layout->find(keyCode);
        return {noErr, it == layout->end() ? std::u16string() : it->second};
    }
    uint32_t keyboardType() override { return 40; }

    /// The US letter rows and a few control keys.
    static std::map<uint16_t, std::u16string> us() {
        std::map<uint16_t, std::u16string> keys{{36, u"\r"}, {48, u"\t"}, {53, u"\x1b"}, {18, u"1"}, {19, u"2"}};
        const char16_t* rows = u"qwertyuiopasdfghjkl;zxcvbnm,./";
        // Codes pair with the characters above by position: q at index 0 is 12, t at index 4 is
        // 17, y is 16, and the slash at index 29 is 44.
        const int codes[] = {12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 0, 1, 2, 3, 5, 4, 38, 40, 37, 41,
                             6,  7,  8,  9,  11, 45, 46, 43, 47, 44};
        // The bound is the length of both lists, so a key added to one needs its partner in the
        // other and a new bound.
        for (int i = 0; i < 30; ++i) keys[static_cast<uint16_t>(codes[i])] = std::u16string(1, rows[i]);
        return keys;
    }
};

/// Graphics with hand-driven modifier flags, keys and flags monitors.
class KeysGraphics final : public Graphics {
public:
    explicit KeysGraphics(Graphics& base) : base_(base) {}
    std::optional<PlistValue> sessionDictionary() override { return base_.sessionDictionary(); }
    std::optional<PlistValue> windowList(uint32_t o, WindowNumber r) override { return base_.windowList(o, r); }
    std::optional<PlistValue> describeWindows(std::span<const WindowNumber> w) override {
        return base_.describeWindows(w);
    }
    int32_t windowLevelForKey(int32_t k) override { return base_.windowLevelForKey(k); }
    DisplayIds activeDisplayList(uint32_t m) override { return base_.activeDisplayList(m); }
    Rect displayBounds(DisplayId d) override { return base_.displayBounds(d); }
    std::optional<std::string> displayUUID(DisplayId d) override { return base_.displayUUID(d); }
    bool displayIsMain(DisplayId d) override { return base_.displayIsMain(d); }
    Point cursorLocation() override { return base_.cursorLocation(); }
    Point mouseLocationBottomLeft() override { return base_.mouseLocationBottomLeft(); }
    int32_t warpCursor(Point p) override { return base_.warpCursor(p); }

    // Reads only the set below, whichever source state is asked for. Holding modifiers does not
    // add their keys to it.
    bool keyState(EventSourceState, uint16_t keyCode) override { return keysDown.contains(keyCode); }
    uint64_t modifierFlags() override { return flags; }
    // The event mask is ignored. Global and local monitors share one counter, so an ID belongs to
    // one map only.
    std::optional<MonitorId> addGlobalMonitor(uint64_t, GlobalMonitor m) override {
        globals[++next] = std::move(m);
        return MonitorId{next};
    }
    std::optional<MonitorId> addLocalMonitor(uint64_t, LocalMonitor m) override {
        locals[++next] = std::move(m);
        return MonitorId{next};
    }
    void removeMonitor(MonitorId id) override {
        // The caller does not say which kind the ID is. Erasing from both maps is harmless because
        // at most one holds it.
        globals.erase(id.value);
        locals.erase(id.value);
    }
    size_t monitorCount() const { return globals.size() + locals.size(); }

    /// Holds exactly these Carbon modifiers and tells the monitors.
    void hold(uint32_t carbon) {
        // Starting from zero releases whatever was held before, so a call with no bits lets go of
        // all four modifiers.
        flags = 0;
        if (carbon & KeyModifiers::controlBit) flags |= modifierFlag::control;
        if (carbon & KeyModifiers::optionBit) flags |= modifierFlag::option;
        if (carbon & KeyModifiers::shiftBit) flags |= modifierFlag::shift;
        if (carbon & KeyModifiers::commandBit) flags |= modifierFlag::command;
        MonitorEvent event;
        event.type = eventType::flagsChanged;
        // The flags are stored before the monitors run, so a monitor that asks for the current
        // modifiers gets the same value as in its event.
        event.modifierFlags = flags;
        // The loop runs over a copy, so a monitor may remove itself or add another while it is
        // called. Local monitors are not told.
        for (const auto& [id, m] : std::map(globals)) m(event);
    }

    uint64_t flags = 0;
    std::set<uint16_t> keysDown;

private:
    Graphics& base_;
    uint64_t next = 0;
    std::map<uint64_t, GlobalMonitor> globals;
    std::map<uint64_t, LocalMonitor> locals;
};

/// Workspace with hand-posted distributed notifications.
class KeysWorkspace final : public Workspace {
public:
    explicit KeysWorkspace(Workspace& base) : base_(base) {}
    std::vector<RunningApp> runningApplications() override { return base_.runningApplications(); }
    std::optional<RunningApp> frontmostApplication() override { return base_.frontmostApplication(); }
    std::optional<RunningApp> application(Pid p) override { return base_.application(p); }
    RunningApp currentApplication() override { return base_.currentApplication(); }
    bool activate(Pid p, uint32_t o) override { return base_.activate(p, o); }
    bool hide(Pid p) override { return base_.hide(p); }
    bool unhide(Pid p) override { return base_.unhide(p); }
    WorkspaceSubscription observe(std::string_view n, Observer o) override { return base_.observe(n, std::move(o)); }
    // Kept here instead of being forwarded, so these observers hear only what a test posts.
    WorkspaceSubscription observeDistributed(std::string_view name, DistributedObserver o) override {
        const uint64_t id = ++next;
        observers[id] = {std::string(name), std::move(o)};
        // Dropping the observer goes through this object, so the subscription's callback must not
        // run after the workspace is gone.
        return WorkspaceSubscription([this, id] { observers.erase(id); });
    }
    std::vector<Screen> screens() override { return base_.screens(); }
    std::optional<Screen> mainScreen() override { return base_.mainScreen(); }
    bool screensHaveSeparateSpaces() override { return base_.screensHaveSeparateSpaces(); }

    void post(const std::string& name) {
        // A copy again, so that an observer may end its subscription during the call. One that is
        // removed midway is still called in this round.
        for (const auto& [id, entry] : std::map(observers)) {
            if (entry.first == name) entry.second(DistributedNotification{name, std::nullopt});
        }
    }

private:
    Workspace& base_;
    uint64_t next = 0;
    std::map<uint64_t, std::pair<std::string, DistributedObserver>> observers;
};

// The host to hand to the code under test in place of the simulated one.
class KeysHost final : public Host {
public:
    explicit KeysHost(sim::LocalHost& base) : base_(base), graphics_(base.graphics()), workspace_(base.workspace()) {}
    MainQueue& mainQueue() override { return base_.mainQueue(); }
    Executors& executors() override { return base_.executors(); }
    Sync& sync() override { return base_.sync(); }
    NotificationCenter& notificationCenter() override { return base_.notificationCenter(); }
    ProcessInfo& processInfo() override { return base_.processInfo(); }
    Defaults& defaults() override { return base_.defaults(); }
    Accessibility& accessibility() override { return base_.accessibility(); }
    Workspace& workspace() override { return workspace_; }
    Graphics& graphics() override { return graphics_; }
    WindowServer& windowServer() override { return base_.windowServer(); }
    Bridge& bridge() override { return base_.bridge(); }
    Panels& panels() override { return base_.panels(); }
    // Hot keys and layouts are two interfaces of the same object, so a test sets up both through
    // one field.
    HotKeys& hotKeys() override { return keys; }
    KeyboardLayouts& keyboardLayouts() override { return keys; }

    FakeKeys keys;
    // Returns the object behind graphics() under its own type, which gives a test access to hold
    // and the key state. The workspace accessor below does the same for post.
    KeysGraphics& keyGraphics() { return graphics_; }
    KeysWorkspace& keyWorkspace() { return workspace_; }

private:
    sim::LocalHost& base_;
    KeysGraphics graphics_;
    KeysWorkspace workspace_;
};

}  // namespace kestrune::testing
