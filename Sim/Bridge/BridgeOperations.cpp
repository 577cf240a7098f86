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

std::optional<BridgeResult> applyBridged(World& world, const BridgedOp& op, const std::optional<Rect>& shape) {
    const std::string_view cls = op.cls;
    if (cls == "SLSBridgedSpaceCreateOperation") return SpaceIDResult{world.createContainer()};
    if (cls == "SLSBridgedSpaceWithNameOperation") {
        const auto* name = arg<std::string>(op, 0);
        return SpaceIDResult{name ? world.containerNamed(*name) : 0};
    }
    if (cls == "SLSBridgedCopySpacesForWindowsOperation") {
        // The usual unsigned list is read where it lies.
        if (const auto* list = arg<WindowList>(op, 1)) return spacesOfWindows(world, list->windows);
        return spacesOfWindows(world, windowsArg(op, 1));
    }
    if (cls == "SLSBridgedShowSpacesOperation" || cls == "SLSBridgedHideSpacesOperation") {
        setShown(world, spacesArg(op, 0), cls == "SLSBridgedShowSpacesOperation");
        return std::nullopt;
    }
    if (cls == "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation") {
        const auto* options = arg<std::uint32_t>(op, 2);
        // 7 leaves the window in that Space alone; anything else adds it (choice).
        const bool alone = options && *options == 7;
        for (WindowNumber window : windowsArg(op, 1)) world.addWindowToSpace(window, spaceArg(op, 0), alone);
        return std::nullopt;
    }
    if (cls == "SLSBridgedRemoveWindowsFromSpacesOperation") {
        const auto spaces = spacesArg(op, 1);
        for (WindowNumber window : windowsArg(op, 0)) world.removeWindowFromSpaces(window, spaces);
        return std::nullopt;
    }
    if (cls == "SLSBridgedMoveWindowsToManagedSpaceOperation") {
        for (WindowNumber window : windowsArg(op, 0)) world.moveWindowToManagedSpace(window, spaceArg(op, 1));
        return std::nullopt;
    }
    if (cls == "SLSBridgedManagedDisplaySetCurrentSpaceOperation") {
        if (const auto* display = arg<std::string>(op, 0)) world.setCurrentSpaceBridged(*display, spaceArg(op, 1));
        return std::nullopt;
    }

    // The rest act on one container, named first.
    ContainerState* container = world.container(spaceArg(op, 0));
    if (cls == "SLSBridgedSpaceGetAbsoluteLevelOperation")
        return container ? std::optional<BridgeResult>(Int32Result{container->level}) : std::nullopt;
    if (cls == "SLSBridgedSpaceGetTransformOperation")
        return container ? std::optional<BridgeResult>(TransformResult{container->transform}) : std::nullopt;
    if (!container) return std::nullopt;
    if (cls == "SLSBridgedSpaceDestroyOperation") {
        world.destroyContainer(container->id);
        return std::nullopt;
    }
    if (cls == "SLSBridgedSpaceSetNameOperation") {
        if (const auto* name = arg<std::string>(op, 1)) container->name = *name;
    } else if (cls == "SLSBridgedSpaceSetAbsoluteLevelOperation") {
        if (const auto* level = arg<std::int32_t>(op, 1)) container->level = *level;
    } else if (cls == "SLSBridgedSpaceSetShapeOperation") {
        if (shape) container->shape = *shape;
    } else if (cls == "SLSBridgedSpaceSetTransformOperation") {
        if (const auto* transform = arg<AffineTransform>(op, 1)) container->transform = *transform;
    } else if (cls == "SLSBridgedSpaceSetAlphaOperation") {
        // An alpha that is not finite is ignored; others are clamped to 0...1 (choice).
        if (const auto* alpha = arg<float>(op, 1); alpha && std::isfinite(*alpha))
            container->alpha = std::clamp(static_cast<double>(*alpha), 0.0, 1.0);
    }
    world.containerChanged();
    return std::nullopt;
}

}  // namespace kestrune::sim
