/*
 * Builds, drives and tears down program instances for the limelight tests, and reads back what
 * they did. A test calls start, dims through the instance, then looks at the World's brightness,
 * the call journal, the ledger or the stored payload. Work on an instance's context, controller
 * and defaults goes through its lane. Instances share the World, one home directory and a null
 * stderr, while end decides whether one leaves in an orderly way or is cut off.
 */
#pragma once

// The limelight's brightness writes on a simulated Mac that outlives the
// program: one World, user defaults made durable only when synchronised, and
// instances of the program started, crashed and quit on it one after another
// (or side by side), each with its own process context and controller. An
// editor owns windows 4, 7, 9 and 11 to 13, a viewer 21 to 26.

#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune {

// Window ids are unique across both apps, while element numbers start again at 1 in each. The
// durability knob is what makes a crash lose defaults that were not synchronised.
inline constexpr const char* limelightScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 4, "element": 1, "title": "a", "frame": [40, 60, 300, 300] },
        { "id": 7, "element": 2, "title": "b", "frame": [80, 60, 300, 300] },
        { "id": 9, "element": 3, "title": "c", "frame": [120, 60, 300, 300] },
        { "id": 11, "element": 4, "title": "d", "frame": [160, 60, 300, 300] },
        { "id": 12, "element": 5, "title": "e", "frame": [200, 60, 300, 300] },
        { "id": 13, "element": 6, "title": "f", "frame": [240, 60, 300, 300] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [
        { "id": 21, "element": 1, "title": "g", "frame": [700, 60, 300, 300] },
        { "id": 22, "element": 2, "title": "h", "frame": [740, 60, 300, 300] },
        { "id": 23, "element": 3, "title": "i", "frame": [780, 60, 300, 300] },
        { "id": 24, "element": 4, "title": "j", "frame": [820, 60, 300, 300] },
        { "id": 25, "element": 5, "title": "k", "frame": [860, 60, 300, 300] },
        { "id": 26, "element": 6, "title": "l", "frame": [900, 60, 300, 300] } ] } ],
  "knobs": { "durability": "on-synchronize" },
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

class LimelightWorld {
public:
    // Members are declared in the order they are built on each other, so plain destruction runs
    // backwards: controller, context, host.
    struct Instance {
        std::unique_ptr<sim::LocalHost> host;
        std::unique_ptr<ProcessContext> context;
        std::shared_ptr<LimelightController> limelight;

        template <class F>
        auto onLane(F fn) {
            return sim::onLane(*host, std::move(fn));
        }
        Pid pid() const { return host->pid(); }
        // Counts lines, not occurrences: a line holding the text twice adds one. Only the logger's
        // tail is searched.
        std::size_t loggedCount(std::string_view text) const {
            std::size_t n = 0;
            for (const auto& line : context->logger().tailSnapshot()) n += line.find(text) != std::string::npos;
            return n;
        }
        bool logged(std::string_view text) const { return loggedCount(text) > 0; }
        // The inner lambda returns by value, so the copy is made inside withLedger and can be
        // examined later without holding anything.
        BrightnessLedgerStore::BrightnessLedger ledger() {
            return onLane([&] {
                return context->brightnessLedgerStore().withLedger(
                    [](const BrightnessLedgerStore::BrightnessLedger& ledger) { return ledger; });
            });
        }
        /// A dim of `dark` (the others of `lit` kept bright), as a refresh asks for it.
        bool dim(sim::World& world, std::vector<WindowNumber> dark, float level = -0.5f,
                 std::vector<WindowNumber> lit = {}) {
            // Lit windows are candidates too, and being in the highlighted set is what sets them
            // apart. Dark {4, 9} with lit {7} gives candidates 4, 9, 7 and highlighted {7}. The
            // owner's pid comes from the World, so the ids must exist in the scenario.
            std::vector<LimelightFocus::Window> candidates;
            for (const WindowNumber id : dark) candidates.push_back({id, world.window(id).app->pid, {}});
            for (const WindowNumber id : lit) candidates.push_back({id, world.window(id).app->pid, {}});
            const std::set<WindowNumber> highlighted(lit.begin(), lit.end());
            return onLane([&] { return limelight->applyBrightness(candidates, highlighted, level); });
        }
    };

    explicit LimelightWorld(std::string_view scenario = limelightScenario) : world(scenarioFrom(scenario)) {
        // mkdtemp writes the final name into this array, so it can't be a string literal.
        char pattern[] = "/tmp/kestrune-limelight-XXXXXX";
        root_ = mkdtemp(pattern);
        nullFD_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    // Ends the newest instance first; end erases it from the list, which is what finishes the
    // loop. The directory and the null descriptor go last because the contexts log into the one
    // and use the other as stderr.
    ~LimelightWorld() {
        while (!instances_.empty()) end(*instances_.back(), sim::ClientEnding::quit);
        std::filesystem::remove_all(root_);
        close(nullFD_);
    }
    LimelightWorld(const LimelightWorld&) = delete;
    LimelightWorld& operator=(const LimelightWorld&) = delete;

    /// A new instance of the program on the World, its store not made yet.
    Instance& start(const std::map<std::string, std::string>& environment = {}) {
        auto instance = std::make_unique<Instance>();
        sim::ClientSetup setup;
        setup.home = root_ + "/home";
        setup.environment = environment;
        instance->host = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        // Numbered by the instances now running: two side by side log to 0 and 1, but one started
        // after the only other has ended gets 0 again.
        options.sessionLog = SessionLogSettings::inDirectory(root_ + "/" + std::to_string(instances_.size()));
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD_;
        // The reference stays good after the move below, as only the pointer changes hands.
        Instance& made = *instance;
        made.onLane([&] {
            made.context = std::make_unique<ProcessContext>(*made.host, options);
            made.limelight = std::make_shared<LimelightController>(*made.context);
            return true;
        });
        instances_.push_back(std::move(instance));
        return made;
    }
    /// The instance's process ends: a crash keeps nothing it did not synchronise.
    void end(Instance& instance, sim::ClientEnding ending) {
        if (ending == sim::ClientEnding::quit)
            instance.onLane([&] {
                instance.limelight.reset();
                instance.context.reset();
                return true;
            });
        instance.host->disconnect(ending);
        instance.limelight.reset();
        instance.context.reset();
        instance.host.reset();
        std::erase_if(instances_, [&](const auto& held) { return held.get() == &instance; });
    }

    // A window without an entry reads as 0, the same as one put back to normal.
    float brightness(WindowNumber window) const {
        const auto& levels = world.state().brightness;
        const auto found = levels.find(window);
        return found == levels.end() ? 0.0f : found->second;
    }
    /// The payload stored under `key`, as `instance` reads it.
    static std::optional<LimelightBrightnessLedger::Payload> stored(Instance& instance,
                                                                    const char* key = BrightnessLedgerStore::payloadKey) {
        return instance.onLane([&]() -> std::optional<LimelightBrightnessLedger::Payload> {
            const auto value = instance.host->defaults().userDefaults().standard()->object(key);
            if (!value || !value->asData()) return std::nullopt;
            const PlistData& data = *value->asData();
            auto payload = decodeRecord<LimelightBrightnessLedger::Payload>(
                std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
            if (!payload) return std::nullopt;
            return std::optional(std::move(*payload));
        });
    }
    // Synchronises at once, so the value survives even if this instance then crashes.
    static void store(Instance& instance, const char* key, PlistValue value) {
        instance.onLane([&] {
            auto defaults = instance.host->defaults().userDefaults().standard();
            defaults->setObject(key, std::move(value));
            return defaults->synchronize();
        });
    }
    // Wraps the encoded record's bytes as data, the form that stored decodes.
    static PlistValue payloadValue(const LimelightBrightnessLedger::Payload& payload) {
        const std::string text = *encodeRecord(payload);
        return PlistValue(PlistData(text.begin(), text.end()));
    }

    /// The journalled calls of `pid` from `first` on, method and text.
    std::vector<std::pair<std::string, std::string>> journal(Pid pid, std::size_t first = 0) const {
        std::vector<std::pair<std::string, std::string>> out;
        const auto entries = world.journal().entries(pid);
        for (std::size_t i = first; i < entries.size(); ++i) out.emplace_back(entries[i].method, entries[i].text());
        return out;
    }
    // The method name must match in full, unlike the text search in loggedCount.
    std::size_t calls(Pid pid, std::string_view method, std::size_t first = 0) const {
        std::size_t n = 0;
        for (const auto& [name, text] : journal(pid, first)) n += name == method;
        return n;
    }
    // Throws when the World refuses the record, so a test can't go on without the fault it relies
    // on.
    void addFault(sim::FaultRecord record) {
        auto added = world.addFault(std::move(record));
        if (!added) throw std::runtime_error(added.error());
    }

    // Declared before the instances, so it is destroyed after them; their hosts are built on it.
    sim::World world;

private:
    std::string root_;
    int nullFD_ = -1;
    // Held by pointer so that references returned by start survive the vector growing.
    std::vector<std::unique_ptr<Instance>> instances_;
};

/// The epoch of the World's session as it starts.
inline const std::string limelightEpoch =
    "0F3C6A52-7D41-4B8E-9E27-5C1A83D4B690:A81E4D0B-2C39-4F57-8B6A-1E90C7F35D22";

}  // namespace kestrune
