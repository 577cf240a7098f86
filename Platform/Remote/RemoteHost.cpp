#include "Platform/Remote/RemoteHost.hpp"

#include <cassert>
#include <chrono>
#include <iostream>

#include <unistd.h>

#include <cstdlib>

namespace kestrune::remote {

namespace {
double localUptime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Waits are given deadlines on the World's clock, which every caller reads
// from processInfo(); this machine's uptime is another clock altogether. The
// World's runs in step with it, so their difference is read once, at connect.
RemoteHost::RemoteHost(Log log)
    : log_(std::move(log)), sync_([this] { return localUptime() + uptimeOffset_.load(std::memory_order_relaxed); }) {
    if (!log_) log_ = [](const std::string& line) { std::cerr << line << '\n'; };
    link_.mainQueue = &mainQueue_;
    link_.thread = [this] { return threadNumber(); };
}

Result<std::unique_ptr<RemoteHost>, std::string> RemoteHost::connect(const std::string& socketPath, const Hello& hello,
                                                                   Log log) {
    std::unique_ptr<RemoteHost> host(new RemoteHost(std::move(log)));
    RemoteHost* raw = host.get();
    auto connection = RemoteConnection::open(
        socketPath, hello,
        [raw](const std::string& lane, const std::string& method, const Json& arguments) {
            raw->event(lane, method, arguments);
        },
        [raw](const std::string& reason) {
            if (!raw->dropped_) raw->log_("simulated Mac unavailable: " + reason);
        });
    if (!connection) return connection.error();
    host->connection_ = std::move(*connection);
    host->link_.connection = host->connection_.get();
    const char* snoozeDomain = std::getenv("KESTRUNE_SNOOZE_DEFAULTS_DOMAIN");
    host->defaults_ = std::make_unique<RemoteDefaults>(
        host->link_, hello.bundle, snoozeDomain ? std::optional<std::string>(snoozeDomain) : std::nullopt);
    host->processInfo_ = std::make_unique<RemoteProcessInfo>(host->link_, host->welcome().client, host->welcome().os,
                                                              host->welcome().seeded);
    host->uptimeOffset_.store(host->processInfo_->uptime() - localUptime(), std::memory_order_relaxed);
    host->emergencyBrightness_ = std::make_unique<RemoteEmergencyBrightness>(
        socketPath, hello.pid ? hello.pid : static_cast<Pid>(::getpid()), host->welcome().client);
    return host;
}

RemoteHost::~RemoteHost() {
    // A background task may be waiting on a reply: it ends while the daemon still answers.
    executors_.endBackground();
    if (connection_ && !dropped_ && connection_->connected()) {
        dropped_ = true;
        connection_->bye();
    }
    dropped_ = true;
    connection_.reset();  // joins the reader before the facades go
}

void RemoteHost::dropWithoutBye() {
    dropped_ = true;
    connection_.reset();
}

std::uint64_t RemoteHost::threadNumber() {
    // A platform call made on the reader thread would wait for itself.
    assert(!connection_ || !connection_->onReader());
    if (mainQueue_.isCurrent()) return 0;
    std::lock_guard lock(threadsMutex_);
    auto [entry, added] = threads_.try_emplace(std::this_thread::get_id(), threads_.size() + 1);
    return entry->second;
}

// Runs on the reader thread: window-server notifications run here, as on the
// delivery thread; main-lane events go to the main queue, in order.
void RemoteHost::event(const std::string& lane, const std::string& method, const Json& arguments) {
    if (lane == "ws") {
        try {
            if (method == "ws.notify") windowServer_.deliver(arguments);
        } catch (const CodecError& error) {
            log_(std::string("simulated Mac sent a bad event: ") + error.what());
        }
        return;
    }
    if (lane == "tap") {
        try {
            graphics_.tapEvent(arguments);
        } catch (const CodecError& error) {
            log_(std::string("simulated Mac sent a bad event: ") + error.what());
        }
        return;
    }
    if (lane != "main") return;
    mainQueue_.async([this, method, arguments] {
        try {
            if (method == "ax.notification") accessibility_.notify(arguments);
            else if (method == "wk.notification") workspace_.notify(arguments, false);
            else if (method == "wk.distributed") workspace_.notify(arguments, true);
            else if (method == "hk.event") hotKeys_.deliver(arguments);
            else if (method == "cg.monitor") graphics_.deliver(arguments);
            else if (method == "panel.event") panels_.deliver(arguments);
            else if (method == "panel.statusItemEvent") panels_.deliverStatusItem(arguments);
            else if (method == "panel.menuEvent") panels_.deliverMenu(arguments);
            else if (method == "cap.pixels") capture_.pixels(arguments);
            else if (method == "cap.reply") capture_.deliver(arguments);
            else if (method == "cap.frame") capture_.frame(arguments);
            else if (method == "lm.reply") languageModel_.deliver(arguments);
            else if (method == "nc.post") notifications_.post(std::get<0>(decodeArguments<std::string>(arguments)));
        } catch (const CodecError& error) {
            log_(std::string("simulated Mac sent a bad event: ") + error.what());
        }
    });
}

}  // namespace kestrune::remote
