/*
 * SetUp builds the store, settings and controller on the main thread and gives the controller
 * callbacks that read this fixture's fields. A test then changes lane, invalid or contextValid and
 * calls apply() to register hot keys. Presses travel through the fake hot-key table back into the
 * controller, and the outcome lands in selected, captures and feedback.
 */
#pragma once

// A Quick Jump controller on a hand-driven keyboard, with a host that labels
// one desktop's lanes and records what gets selected.

#include "../KeysProcess.hpp"

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

namespace kestrune::testing {

class QuickJumpTest : public KeysProcess {
protected:
    // Carbon modifier mask: Command 256 + Shift 512 + Option 2048.
    static constexpr uint32_t cmdOptShift = 2816;

    void SetUp() override {
        KeysProcess::SetUp();
        makeContext();
        host->keys.layout = FakeKeys::us();
        onMain([&] {
            store = KeybindingStore::create(context->sharedConfigStore());
            settings = std::make_unique<Settings>(
                context->sharedConfigStore(),
                std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>()));
            controller = QuickJumpController::create(*context, *settings);
            // The host's answer: any effective binding with exactly this key and mask.
            for (const auto& [command, chords] : store->allBindings()) bound.insert(chords.begin(), chords.end());
            // Reads a set filled once at set-up, so bindings changed later in the store do not
            // show up here.
            controller->occupied = [this](const KeyChord& chord) { return bound.contains(chord); };
            controller->capture = [this](const std::set<int>& available) { return makeSnapshot(desktop, available); };
            controller->snapshot = [this](const SpaceKey& key, const std::set<int>& available) {
                return makeSnapshot(key, available);
            };
            controller->feedbackChanged = [this] { ++feedback; };
        });
    }
    void tearDownOnMain() override {
        // The controller was built on references to the settings and the context, so it goes
        // first.
        controller.reset();
        settings.reset();
        store.reset();
    }

    /// One lane of `lane` on the desktop asked for; targets select into `selected`.
    std::optional<QuickJumpSnapshot> makeSnapshot(const SpaceKey& key, const std::set<int>& available) {
        // Both callbacks end up here, so an unchanged count shows that a session kept its
        // snapshot.
        ++captures;
        QuickJumpSnapshot snap;
        snap.key = key;
        snap.map = SpatialJump::map({lane}, {}, available);
        for (uint32_t id : lane) {
            snap.targets[id] = QuickJumpTarget{"w" + std::to_string(id), [this, id] { return !invalid.contains(id); },
                                               [this, id] { selected.push_back(id); }};
        }
        // Reads the flag at call time, as the targets do with invalid, so a test can make a
        // snapshot stale after its capture.
        snap.validContext = [this] { return contextValid; };
        return snap;
    }

    void set(const char* key, JSONValue value) {
        // Writes the config without applying it; hot keys change at the next apply(). A failed
        // assertion leaves this helper but not the test.
        ASSERT_TRUE(ConfigKeyPath::set(context->configStore().config, key, value));
    }
    void apply() {
        onMain([&] { controller->applySettings(); });
    }
    void hold(uint32_t carbon) {
        onMain([&] { host->keyGraphics().hold(carbon); });
    }
    /// The key of a slot through its direct hot key: press (kind 5) or release (6).
    OSStatus key(int slot, bool released = false) {
        const uint32_t code = QuickJumpController::slotKeyCodes()[static_cast<size_t>(slot)];
        return keyCode(code, released);
    }
    OSStatus keyCode(uint32_t code, bool released = false) {
        // Looks the chord up as registered now, under the current jump modifiers. With no holder
        // the result is -1, which differs from noErr, and the keyboard state stays untouched.
        const auto id = host->keys.holder(code, controller->jumpModifiers().rawValue);
        if (!id) return -1;
        if (released) host->keyGraphics().keysDown.erase(static_cast<uint16_t>(code));
        else host->keyGraphics().keysDown.insert(static_cast<uint16_t>(code));
        OSStatus status = 0;
        onMain([&] {
            status = host->keys.send(HotKeyEvent{eventClassKeyboard,
                                                 released ? hotKeyEventKind::released : hotKeyEventKind::pressed, id,
                                                 host->keys.clock});
        });
        return status;
    }
    void poll() { world.advance(QuickJumpController::pollInterval); }
    // Without a key it asks for the fixture's desktop; force asks for labels outside a held chord
    // too.
    std::map<uint32_t, std::string> labels(bool force = false, std::optional<SpaceKey> key = std::nullopt) {
        std::map<uint32_t, std::string> result;
        onMain([&] { result = controller->labelMap(key.value_or(desktop), force); });
        return result;
    }

    std::shared_ptr<KeybindingStore> store;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<QuickJumpController> controller;
    std::set<KeyChord> bound;
    SpaceKey desktop{"display-1", 7};
    std::vector<uint32_t> lane{101, 102, 103};
    std::set<uint32_t> invalid;
    bool contextValid = true;
    std::vector<uint32_t> selected;
    int feedback = 0;
    int captures = 0;
};

}  // namespace kestrune::testing
