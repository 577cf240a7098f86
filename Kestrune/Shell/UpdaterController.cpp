/*
 * Starts the update framework from two bundle entries and routes its questions back to one wrapper
 * object. Creation builds the wrapper first, then reads the entries, then starts the framework
 * with delegates that hold the wrapper weakly. Both failure paths still return a usable wrapper,
 * only without a controller, and that absence is the single sign that updating is off. The host is
 * kept by reference and must outlive the wrapper, while the logger is used during creation only.
 */
#include "Kestrune/Shell/UpdaterController.hpp"

#include "KestruneControl/Log/Logger.hpp"

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t updaterActivation = 1u << 1;

/// A string entry of the bundle; a missing entry or one of another kind is empty.
std::string updaterBundleText(const MainBundle& bundle, const char* key) {
    auto value = bundle.infoValue(key);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? *text : std::string();
}

}  // namespace

std::shared_ptr<UpdaterController> UpdaterController::create(Host& host, Logger& logger) {
    // Made before the framework starts because the delegates need a weak reference to it.
    auto wrapper = std::make_shared<UpdaterController>(Private{}, host);
    const MainBundle bundle = host.processInfo().bundle();
    const std::string feedURL = updaterBundleText(bundle, feedURLKey);
    const std::string publicKey = updaterBundleText(bundle, publicKeyKey);
    // One missing entry is enough to stop here, before the framework is touched.
    if (feedURL.empty() || publicKey.empty()) {
        logger.log(LogLevel::info,
                   "UpdaterController: the update feed URL and public key entries are not both set — automatic "
                   "updating is disabled for this build.");
        return wrapper;
    }
    std::weak_ptr<UpdaterController> weak = wrapper;
    UpdaterDelegates delegates;
    // The framework keeps its delegates weakly: once the wrapper is gone a
    // check is still never refused, and nothing is brought forward.
    delegates.mayCheckForUpdates = [weak] {
        auto self = weak.lock();
        return self ? self->mayCheckForUpdates() : true;
    };
    delegates.willShowUpdate = [weak](const AvailableUpdate& update) {
        if (auto self = weak.lock()) self->willShowUpdate(update);
    };
    const UpdaterId started = host.updates().start(feedURL, publicKey, std::move(delegates));
    if (!started) {
        logger.log(LogLevel::info,
                   "UpdaterController: the update framework did not start — automatic updating is disabled for this "
                   "build.");
        return wrapper;
    }
    // Set only after a successful start, so checkForUpdates does nothing on a wrapper that was
    // returned early.
    wrapper->controller = started;
    logger.log(LogLevel::info, "UpdaterController: the update framework started, checking the feed at " + feedURL + ".");
    return wrapper;
}

void UpdaterController::willShowUpdate(const AvailableUpdate&) {
    Workspace& workspace = host_.workspace();
    workspace.activate(workspace.currentApplication().pid, updaterActivation);
}

void UpdaterController::checkForUpdates() {
    if (controller) host_.updates().checkForUpdates(*controller);
}

}  // namespace kestrune
