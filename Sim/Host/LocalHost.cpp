/*
 * Connects a process to the World, then builds each facade from the World and the setup of that
 * client. Notifications sent to the lane's default centre are forwarded to this host's own centre
 * until the destructor unhooks them. The destructor ends the process through the same disconnect
 * that callers may use earlier.
 */
#include "Sim/Host/LocalHost.hpp"

namespace kestrune::sim {

// Members initialise in declaration order, so pid_ must stay declared before lane_: the lane is
// looked up with the pid that connect returns.
LocalHost::LocalHost(World& world, ClientSetup setup)
    : world_(world), pid_(world.connect(std::move(setup))), lane_(world.client(pid_).lane) {
    const World::Client& client = world.client(pid_);
    mainQueue_ = world.scheduler().mainQueue(client.lane);
    world.setDefaultCentre(lane_, [this](const std::string& name) { notifications_.post(name); });
    executors_ = world.scheduler().processExecutors("background " + std::to_string(pid_));
    processInfo_ = std::make_unique<LocalProcessInfo>(world, client.setup);
    // notifications_ is declared before defaults_, so it is destroyed after the facade that was
    // given its address.
    defaults_ = std::make_unique<LocalDefaults>(world, client.setup, &notifications_);
    accessibility_ = std::make_unique<LocalAccessibility>(world, client.setup);
    workspace_ = std::make_unique<LocalWorkspace>(world, client.setup);
    graphics_ = std::make_unique<LocalGraphics>(world, client.setup);
    windowServer_ = std::make_unique<LocalWindowServer>(world, client.setup);
    dock_ = std::make_unique<LocalDock>(world, client.setup);
    bridge_ = std::make_unique<LocalBridge>(world, client.setup);
    panels_ = std::make_unique<LocalPanels>(world, client.setup);
    hotKeys_ = std::make_unique<LocalHotKeys>(world, client.setup);
    keyboardLayouts_ = std::make_unique<LocalKeyboardLayouts>(world, client.setup);
    displayLink_ = std::make_unique<LocalDisplayLink>(world, client.setup);
    capture_ = std::make_unique<LocalCapture>(world, client.setup);
    loginItems_ = std::make_unique<LocalLoginItems>(world, client.setup);
    languageModel_ = std::make_unique<LocalLanguageModel>(world, client.setup);
    updates_ = localUpdates(world, client.setup);
    emergencyBrightness_ = std::make_unique<LocalEmergencyBrightness>(world, pid_);
}

LocalHost::~LocalHost() {
    // The handler captures this, so it is replaced by an empty one before the members are
    // destroyed.
    world_.setDefaultCentre(lane_, {});
    disconnect(ClientEnding::quit);
}

void LocalHost::disconnect(ClientEnding ending) {
    // A later process may have the same pid; end only this one.
    if (world_.client(pid_).lane == lane_) world_.disconnect(pid_, ending);
    // Outside the lane check, because these executors belong to this host even when the pid has
    // passed to another process.
    executors_->end();
}

}  // namespace kestrune::sim
