#pragma once

// One process with its context on a World whose clock the test moves, its keys
// driven by hand through KeysHost.

#include "KeysHost.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::testing {

/// One process with its context, on a World whose clock the test moves.
class KeysProcess : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrune-keys-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSpec spec;
        spec.home = root + "/home";
        spec.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        local = std::make_unique<sim::LocalHost>(world, spec);
        host = std::make_unique<KeysHost>(*local);
    }
    void TearDown() override {
        onMain([&] { tearDownOnMain(); });
        onMain([&] { context.reset(); });
        host.reset();
        local.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    virtual void tearDownOnMain() {}

    void writeConfig(const std::string& text) { std::ofstream(root + "/config.toml") << text; }

    /// Runs `fn` on the process's main lane and lets the World settle.
    template <class F>
    void onMain(F fn) {
        local->mainQueue().async(std::function<void()>(fn));
        world.runUntilIdle();
    }
    ProcessContext& makeContext() {
        std::filesystem::create_directories(root + "/log");
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root + "/log");
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        onMain([&] { context = std::make_unique<ProcessContext>(*host, options); });
        return *context;
    }
    /// Log lines holding `text`.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& line : context->logger().tailSnapshot()) n += line.find(text) != std::string::npos;
        return n;
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> local;
    std::unique_ptr<KeysHost> host;
    std::unique_ptr<ProcessContext> context;
};

}  // namespace kestrune::testing
