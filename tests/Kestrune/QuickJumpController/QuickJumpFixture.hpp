#pragma once

// A Quick Jump controller on the simulated keyboard, with a host that labels
// one desktop's lanes and records what gets selected.

#include "../KeysProcess.hpp"

#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>

namespace kestrune::testing {

class QuickJumpTest : public KeysProcess {
protected:
    static constexpr uint32_t cmdOptShift = 2816;

    // Keys repeat after 0.3 s; "short" has too little layout data to read.
    std::string scenario() const override {
        return R"({"format": 1, "knobs": {"keyRepeat": {"delay": 0.3, "interval": 0.1}},
                   "keyboard": {"layouts": {"short": {"dataLength": 39, "keys": {"0": {"0": "a"}}}}}})";
    }

    void SetUp() override {
        KeysProcess::SetUp();
        makeContext();
        onMain([&] {
            store = KeybindingStore::create(context->sharedConfigStore());
            settings = std::make_unique<Settings>(
                context->sharedConfigStore(),
                std::make_shared<UserDefaults>("org.kestrune.Kestrune", std::make_shared<MemoryDefaultsBackend>()));
            controller = QuickJumpController::create(*context, *settings);
            // The host's answer: any effective binding with exactly this key and mask.
            controller->occupied = [this](const KeyChord& chord) {
                for (const auto& [command, chords] : store->allBindings()) {
                    if (std::find(chords.begin(), chords.end(), chord) != chords.end()) return true;
                }
                return false;
            };
            controller->capture = [this](const std::set<int>& available) { return makeSnapshot(desktop, available); };
            controller->snapshot = [this](const SpaceKey& key, const std::set<int>& available) {
                return makeSnapshot(key, available);
            };
            controller->feedbackChanged = [this] { ++feedback; };
        });
    }
    void tearDownOnMain() override {
        controller.reset();
        settings.reset();
        store.reset();
    }

    /// One lane of `lane` on the desktop asked for; targets select into `selected`.
    std::optional<QuickJumpSnapshot> makeSnapshot(const SpaceKey& key, const std::set<int>& available) {
        ++captures;
        QuickJumpSnapshot snap;
        snap.key = key;
        snap.map = SpatialJump::map({lane}, {}, available);
        for (uint32_t id : lane) {
            snap.targets[id] = QuickJumpTarget{"w" + std::to_string(id), [this, id] { return !invalid.contains(id); },
                                               [this, id] { selected.push_back(id); }};
        }
        snap.validContext = [this] { return contextValid; };
        return snap;
    }

    void set(const char* key, JSONValue value) {
        ASSERT_TRUE(ConfigKeyPath::set(context->configStore().config, key, value));
    }
    void apply() {
        onMain([&] { controller->applySettings(); });
    }
    /// The key of a slot, down or up, with the modifiers held.
    OSStatus slotKey(int slot, bool released = false) {
        return key(static_cast<uint16_t>(QuickJumpController::slotKeyCodes()[static_cast<size_t>(slot)]), released);
    }
    /// Chooses a keyboard layout: the layout-change notification reaches the controller.
    void selectLayout(const std::string& name) {
        ASSERT_TRUE(world->selectLayout(name));
        world->advance(0);
    }
    /// One run of the poll. Its deadlines lie on a grid from its start, which
    /// may fall a rounding error past now + 0.04.
    void poll() { world->advance(QuickJumpController::pollInterval + 1e-9); }
    std::map<uint32_t, std::string> labels(bool force = false, std::optional<SpaceKey> key = std::nullopt) {
        std::map<uint32_t, std::string> result;
        onMain([&] { result = controller->labelMap(key.value_or(desktop), force); });
        return result;
    }

    std::shared_ptr<KeybindingStore> store;
    std::unique_ptr<Settings> settings;
    std::shared_ptr<QuickJumpController> controller;
    SpaceKey desktop{"display-1", 7};
    std::vector<uint32_t> lane{101, 102, 103};
    std::set<uint32_t> invalid;
    bool contextValid = true;
    std::vector<uint32_t> selected;
    int feedback = 0;
    int captures = 0;
};

}  // namespace kestrune::testing
