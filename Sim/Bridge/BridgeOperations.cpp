#include "Sim/Bridge/BridgeOperations.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

namespace kestrune::sim {

namespace {

template <typename T>
const T* arg(const BridgedOp& op, std::size_t index) {
    return index < op.args.size() ? std::get_if<T>(&op.args[index]) : nullptr;
}

SpaceId spaceArg(const BridgedOp& op, std::size_t index) {
    const auto* id = arg<std::uint64_t>(op, index);
    return id ? *id : 0;
}

// Window numbers of a list argument, NSNumber or CFNumber alike; a negative
// signed number names no window.
std::vector<WindowNumber> windowsArg(const BridgedOp& op, std::size_t index) {
    if (const auto* list = arg<WindowList>(op, index)) return list->windows;
    std::vector<WindowNumber> out;
    if (const auto* list = arg<SignedWindowList>(op, index))
        for (std::int32_t window : list->windows)
            if (window > 0) out.push_back(static_cast<WindowNumber>(window));
    return out;
}

std::vector<SpaceId> spacesArg(const BridgedOp& op, std::size_t index) {
    const auto* list = arg<BridgeSpaceList>(op, index);
    return list ? list->spaces : std::vector<SpaceId>{};
}

// Show and hide reach containers; Desktops are the Dock's to show (the
// bridged switch sends them too) and only recorded.
void setShown(World& world, const std::vector<SpaceId>& spaces, bool shown) {
    for (SpaceId id : spaces)
        if (ContainerState* container = world.container(id)) container->shown = shown;
    world.containerChanged();
}

NumbersResult spacesOfWindows(World& world, std::span<const WindowNumber> windows) {
    PlistArray numbers;
    // The answer holds each Space once; its own entries tell which it has.
    const auto listed = [&](SpaceId id) {
        return std::any_of(numbers.begin(), numbers.end(), [&](const PlistValue& each) {
            const std::uint64_t* number = each.asUnsigned();
            return number && *number == id;
        });
    };
    const auto add = [&](const std::vector<SpaceId>& spaces) {
        if (numbers.empty()) numbers.reserve(spaces.size());
        for (SpaceId id : spaces)
            if (!listed(id)) numbers.emplace_back(id);
    };
    for (WindowNumber number : windows) {
        World::WindowRef ref = world.window(number);
        if (!ref.window) {
            PanelState* panel = world.panel(number);
            if (!panel) continue;
            ref.window = &panel->window;
        }
        // An application's window is read in place: the query asks for one at each check.
        if (ref.app) add(ref.window->spaces);
        else add(world.spacesOfWindow(ref));
    }
    return NumbersResult{PlistValue(std::move(numbers))};
}

}  // namespace

std::optional<BridgeResult> applyBridged(World& world, BridgedOperation operation, const BridgedOp& op,
                                         const std::optional<Rect>& shape) {
    using enum BridgedOperation;
    switch (operation) {
        case spaceCreate: return SpaceIDResult{world.createContainer()};
        case spaceWithName: {
            const auto* name = arg<std::string>(op, 0);
            return SpaceIDResult{name ? world.containerNamed(*name) : 0};
        }
        case copySpacesForWindows:
            // The usual unsigned list is read where it lies.
            if (const auto* list = arg<WindowList>(op, 1)) return spacesOfWindows(world, list->windows);
            return spacesOfWindows(world, windowsArg(op, 1));
        case showSpaces:
        case hideSpaces: setShown(world, spacesArg(op, 0), operation == showSpaces); return std::nullopt;
        case spaceAddWindowsAndRemoveFromSpaces: {
            const auto* options = arg<std::uint32_t>(op, 2);
            // 7 leaves the window in that Space alone; anything else adds it (choice).
            const bool alone = options && *options == 7;
            for (WindowNumber window : windowsArg(op, 1)) world.addWindowToSpace(window, spaceArg(op, 0), alone);
            return std::nullopt;
        }
        case removeWindowsFromSpaces: {
            const auto spaces = spacesArg(op, 1);
            for (WindowNumber window : windowsArg(op, 0)) world.removeWindowFromSpaces(window, spaces);
            return std::nullopt;
        }
        case moveWindowsToManagedSpace:
            for (WindowNumber window : windowsArg(op, 0)) world.moveWindowToManagedSpace(window, spaceArg(op, 1));
            return std::nullopt;
        case managedDisplaySetCurrentSpace:
            if (const auto* display = arg<std::string>(op, 0)) world.setCurrentSpaceBridged(*display, spaceArg(op, 1));
            return std::nullopt;
        default: break;
    }

    // The rest act on one container, named first.
    ContainerState* container = world.container(spaceArg(op, 0));
    if (operation == spaceGetAbsoluteLevel)
        return container ? std::optional<BridgeResult>(Int32Result{container->level}) : std::nullopt;
    if (operation == spaceGetTransform)
        return container ? std::optional<BridgeResult>(TransformResult{container->transform}) : std::nullopt;
    if (!container) return std::nullopt;
    switch (operation) {
        case spaceDestroy: world.destroyContainer(container->id); return std::nullopt;
        case spaceSetName:
            if (const auto* name = arg<std::string>(op, 1)) container->name = *name;
            break;
        case spaceSetAbsoluteLevel:
            if (const auto* level = arg<std::int32_t>(op, 1)) container->level = *level;
            break;
        case spaceSetShape:
            if (shape) container->shape = *shape;
            break;
        case spaceSetTransform:
            if (const auto* transform = arg<AffineTransform>(op, 1)) container->transform = *transform;
            break;
        case spaceSetAlpha:
            // An alpha that is not finite is ignored; others are clamped to 0...1 (choice).
            if (const auto* alpha = arg<float>(op, 1); alpha && std::isfinite(*alpha))
                container->alpha = std::clamp(static_cast<double>(*alpha), 0.0, 1.0);
            break;
        default: break;
    }
    world.containerChanged();
    return std::nullopt;
}

}  // namespace kestrune::sim
