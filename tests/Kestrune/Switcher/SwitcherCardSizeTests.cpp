#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include "Kestrune/Store/ConfigStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;
using Preset = SwitcherCardSizing::Preset;

std::string cardSizeFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of one `[section]` of a TOML file, up to the next header.
std::vector<std::string> cardSizeSection(const std::string& file, const std::string& header) {
    std::vector<std::string> lines;
    std::istringstream in(file);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[') {
            inside = line == header;
            continue;
        }
        if (inside && !line.empty() && line.front() != '#') lines.push_back(line);
    }
    return lines;
}

TEST(SwitcherCardSize, APresetIsClampedToTheAreaAndTheFloors) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        Preset preset;
        Size available;
        SwitcherCardSizing::Caps caps;
    };
    const Row rows[] = {
        {Preset::small, {1440, 900}, {600, 400, false}},
        {Preset::small, {500, 300}, {560, 320, false}},
        {Preset::medium, {1440, 900}, {800, 580, false}},
        {Preset::xl, {1200, 780}, {960, 780, true}},
        {Preset::xl, {1200, 200}, {960, 320, true}},
        // An unreadable screen counts as nothing: the card keeps its floors.
        {Preset::xl, {1200, notANumber}, {960, 320, true}},
        {Preset::large, {notANumber, 900}, {560, 720, false}},
    };
    for (const Row& row : rows) {
        SwitcherModel model;
        model.applySizePreset(row.preset, row.available);
        EXPECT_EQ(model.cardSizeLimits(), row.caps) << static_cast<int>(row.preset) << " on " << row.available.width
                                                    << " x " << row.available.height;
        EXPECT_EQ(model.sizePreset(), row.preset);
    }
}

TEST(SwitcherCardSize, ThePresetReachesTheFileAfterTheDebounceAsExplicitSettings) {
    SwitcherProcess process;
    ConfigStore& store = process.context->configStore();
    process.onLane([&] {
        SwitcherModel model(process.context.get());
        model.applySizePreset(Preset::small, {1440, 900});
        EXPECT_TRUE(store.hasPendingWrite());
        return true;
    });
    process.world->advance(ConfigStore::writeDelay + 0.1);
    const std::string file = cardSizeFile(store.path());
    const std::vector<std::string> section = cardSizeSection(file, "[switcher]");
    for (const char* line : {"max-width = 600.0", "max-height = 400.0", "full-height = false"})
        EXPECT_NE(std::find(section.begin(), section.end(), line), section.end()) << line << "\n" << file;

    process.onLane([&] {
        EXPECT_FALSE(store.hasPendingWrite());
        SwitcherModel model(process.context.get());
        model.setCardSizeLimits(false, 600, 400);
        model.persistCardSizeLimits();
        EXPECT_FALSE(store.hasPendingWrite()) << "unchanged values write nothing";

        EXPECT_TRUE(store.reload().applied);
        return true;
    });
    for (const auto& [key, value] :
         std::vector<std::pair<std::string, JSONValue>>{{"switcher.max-width", JSONValue(600.0)},
                                                        {"switcher.max-height", JSONValue(400.0)},
                                                        {"switcher.full-height", JSONValue(false)}}) {
        const auto read = ConfigKeyPath::get(store.config, key);
        ASSERT_TRUE(read) << key;
        EXPECT_TRUE(read->explicit_) << key;
        EXPECT_EQ(read->value, value) << key;
    }
}

}  // namespace
}  // namespace kestrune
