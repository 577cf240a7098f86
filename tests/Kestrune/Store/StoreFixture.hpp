/*
 * Points a test's config path and home at a new temporary directory and supplies the services a
 * ConfigStore is created from. SetUp has to run first because it makes the directory, the paths
 * and the logger that makeStore relies on; TearDown removes the tree. SetUp names the config
 * folder without creating it, so a test can start with no folder until writeConfig makes one.
 */
#pragma once

// A process for the store tests: its own config folder, defaults, log, main
// queue and notification center.

#include "Kestrune/Store/ConfigStore.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Queue/VirtualMainQueue.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::testing {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kestrune-store-XXXXXX";
        root = mkdtemp(pattern);
        configDir = root + "/kestrune";
        configPath = configDir + "/config.toml";
        process.variables["KESTRUNE_CONFIG"] = configPath;
        process.home = root;
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        LoggerOptions options;
        options.stderrFD = nullFD;
        logger = std::make_unique<Logger>(options);
        notifications.addObserver(userDefaultsDidChangeNotification, [this] { ++settingsChanged; });
    }
    void TearDown() override {
        std::filesystem::remove_all(root);
        close(nullFD);
    }

    std::shared_ptr<ConfigStore> makeStore() {
        // The clock reads `now` at each call, so a test moves time by assigning the member. It
        // captures the fixture, which must outlive the store.
        return ConfigStore::create(ConfigStoreServices{queue, *logger, notifications, process, [this] { return now; }});
    }

    void writeConfig(const std::string& text) {
        std::filesystem::create_directories(configDir);
        std::ofstream(configPath, std::ios::binary) << text;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    /// Log lines holding `text`.
    int logged(const std::string& text) const {
        int count = 0;
        // A line adds at most 1, even when it holds the text twice.
        for (const auto& line : logger->tailSnapshot()) count += line.find(text) != std::string::npos;
        return count;
    }
    std::vector<std::string> filesInConfigDir() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(configDir)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(configDir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so sorting keeps comparisons stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root, configDir, configPath;
    FixedProcessEnvironment process;
    VirtualMainQueue queue;
    NotificationCenter notifications;
    std::unique_ptr<Logger> logger;
    int nullFD = -1;
    int settingsChanged = 0;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
};

}  // namespace kestrune::testing
