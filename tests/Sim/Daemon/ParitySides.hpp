#pragma once

// The two hosts a parity test runs its behaviours on: LocalHost on the virtual
// clock and RemoteHost against kestrune-sim as a child process.

#include "DaemonProcess.hpp"
#include "RemoteClient.hpp"

#include "Sim/Daemon/DaemonCommands.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kestrune::sim::daemon_test {

using Json = nlohmann::json;

inline constexpr Pid editor = 4200000;

// What a behaviour needs of a host besides its facades.
class ParitySide {
public:
    virtual ~ParitySide() = default;
    virtual Host& host() = 0;
    /// Lets the host's main thread run until `predicate` holds.
    virtual bool waitUntil(const std::function<bool()>& predicate) = 0;
    /// A command of the command line ("sim.open", ...), as the user acts.
    virtual Json command(const std::string& method, Json arguments) = 0;
    /// The seconds a call took on this host's clock.
    virtual double timed(const std::function<void()>& call) = 0;
    /// A second process of the same program, connected after this one quit.
    virtual Host& successor() = 0;
};

class LocalSide final : public ParitySide {
public:
    LocalSide() : world_(*Scenario::read(daemonData("small.json"))) {
        setup_.bundle = "org.kestrune.Test";
        host_ = std::make_unique<LocalHost>(world_, setup_);
    }
    ~LocalSide() override {
        host_.reset();
        successor_.reset();
    }
    Host& host() override { return *host_; }
    bool waitUntil(const std::function<bool()>& predicate) override { return world_.advanceUntil(predicate, 30); }
    Json command(const std::string& method, Json arguments) override {
        return runWorldCommand(world_, method, arguments);
    }
    double timed(const std::function<void()>& call) override {
        double start = world_.now();
        call();
        return world_.now() - start;
    }
    Host& successor() override {
        host_.reset();
        successor_ = std::make_unique<LocalHost>(world_, setup_);
        return *successor_;
    }

private:
    World world_;
    ClientSetup setup_;
    std::unique_ptr<LocalHost> host_;
    std::unique_ptr<LocalHost> successor_;
};

class RemoteSide final : public ParitySide {
public:
    RemoteSide() : daemon_(daemonData("small.json")) {
        client_ = std::make_unique<RemoteClient>(daemon_.socket(), "org.kestrune.Test", "app");
        remote::Hello hello;
        hello.role = "control";
        auto control = remote::RemoteConnection::open(daemon_.socket(), hello, {});
        if (control) control_ = std::move(*control);
    }
    bool ready() const { return daemon_.ready() && client_->host && control_; }
    const std::string& socketPath() const { return daemon_.socket(); }
    Host& host() override { return *client_->host; }
    bool waitUntil(const std::function<bool()>& predicate) override { return client_->pumpUntil(predicate); }
    Json command(const std::string& method, Json arguments) override {
        auto answer = control_->call(method, std::move(arguments));
        EXPECT_TRUE(answer.value) << method << ": " << answer.error;
        return answer.value.value_or(Json());
    }
    double timed(const std::function<void()>& call) override {
        auto start = std::chrono::steady_clock::now();
        call();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    Host& successor() override {
        client_.reset();  // says bye
        successor_ = std::make_unique<RemoteClient>(daemon_.socket(), "org.kestrune.Test", "app");
        return *successor_->host;
    }

private:
    DaemonProcess daemon_;
    std::unique_ptr<RemoteClient> client_;
    std::unique_ptr<RemoteClient> successor_;
    std::unique_ptr<remote::RemoteConnection> control_;
};

}  // namespace kestrune::sim::daemon_test
