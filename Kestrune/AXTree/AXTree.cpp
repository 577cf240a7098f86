#include "Kestrune/AXTree/AXTree.hpp"

namespace kestrune {

namespace {

std::optional<std::string> stringAttribute(Accessibility& ax, const AXElement& element, std::string_view name) {
    const AXResult read = ax.copyAttribute(element, name);
    if (read.error != axError::success || !read.value) return std::nullopt;
    if (const auto* text = read.value->string()) return *text;
    return std::nullopt;
}

std::optional<std::string> identifierWithTimeout(Accessibility& ax, const AXElement& element) {
    ax.setMessagingTimeout(element, AXTree::elementTimeout);
    return stringAttribute(ax, element, "AXIdentifier");
}

}  // namespace

std::optional<std::vector<AXElement>> AXTree::childrenIfReadable(ProcessContext& context, const AXElement& element) {
    const AXResult read = context.host().accessibility().copyAttribute(element, "AXChildren");
    if (read.error != axError::success || !read.value) return std::nullopt;
    const AXArray* list = read.value->array();
    if (!list) return std::nullopt;
    std::vector<AXElement> out;
    for (const auto& item : *list) {
        const AXElement* child = item.element();
        if (!child) return std::nullopt;
        out.push_back(*child);
    }
    return out;
}

std::vector<AXElement> AXTree::children(ProcessContext& context, const AXElement& element) {
    return childrenIfReadable(context, element).value_or(std::vector<AXElement>{});
}

std::optional<AXElement> AXTree::child(ProcessContext& context, const AXElement& element,
                                       std::string_view identifier) {
    Accessibility& ax = context.host().accessibility();
    for (const auto& candidate : children(context, element))
        if (stringAttribute(ax, candidate, "AXIdentifier") == identifier) return candidate;
    return std::nullopt;
}

// The platform's values hold no rectangle kind, so "AXFrame" never answers
// here and the position and size make the frame.
std::optional<Rect> AXTree::frame(ProcessContext& context, const AXElement& element) {
    Accessibility& ax = context.host().accessibility();
    const AXResult position = ax.copyAttribute(element, "AXPosition");
    const AXResult size = ax.copyAttribute(element, "AXSize");
    const Point* origin = position.error == axError::success && position.value ? position.value->as<Point>() : nullptr;
    const Size* extent = size.error == axError::success && size.value ? size.value->as<Size>() : nullptr;
    if (!origin || !extent) return std::nullopt;
    return Rect{origin->x, origin->y, extent->width, extent->height};
}

std::optional<Pid> AXTree::missionControlOwner(ProcessContext& context) {
    const bool below27 = context.host().processInfo().osVersion().major < 27;
    const std::string_view bundle = below27 ? "com.apple.dock" : "com.apple.WindowManager";
    for (const auto& app : context.host().workspace().runningApplications())
        if (app.bundleIdentifier == bundle) return app.pid;
    return std::nullopt;
}

std::optional<AXElement> missionControlDisplayElement(ProcessContext& context) {
    const auto owner = AXTree::missionControlOwner(context);
    if (!owner) return std::nullopt;
    const AXElement application = context.axClient().appElement(*owner);
    if (context.host().processInfo().osVersion().major < 27) return AXTree::child(context, application, "mc");
    if (AXTree::child(context, application, "mc.display")) return application;
    return std::nullopt;
}

std::optional<std::vector<OverviewReadiness::Group>> missionControlDisplayGroups(ProcessContext& context) {
    const auto owner = AXTree::missionControlOwner(context);
    if (!owner) return std::nullopt;
    Accessibility& ax = context.host().accessibility();
    const AXElement application = context.axClient().appElement(*owner);
    auto candidates = AXTree::childrenIfReadable(context, application);
    if (!candidates) return std::nullopt;
    if (context.host().processInfo().osVersion().major < 27) {
        const std::vector<AXElement> own = *candidates;
        for (const auto& item : own) {
            if (identifierWithTimeout(ax, item) != "mc") continue;
            auto inner = AXTree::childrenIfReadable(context, item);
            if (!inner) return std::nullopt;
            candidates->insert(candidates->end(), inner->begin(), inner->end());
            break;
        }
    }
    std::vector<OverviewReadiness::Group> groups;
    for (const auto& candidate : *candidates) {
        const auto identifier = identifierWithTimeout(ax, candidate);
        OverviewReadiness::Group group;
        if (identifier == "mc.display") {
            group.kind = OverviewReadiness::Kind::missionControl;
        } else if (identifier == "appexpose.display") {
            group.kind = OverviewReadiness::Kind::appExpose;
        } else {
            continue;
        }
        const auto frame = AXTree::frame(context, candidate);
        if (!frame) return std::nullopt;
        group.frame = *frame;
        if (auto children = AXTree::childrenIfReadable(context, candidate)) {
            group.children.emplace();
            for (const auto& child : *children) {
                ax.setMessagingTimeout(child, AXTree::elementTimeout);
                group.children->push_back({stringAttribute(ax, child, "AXRole").value_or(""),
                                           stringAttribute(ax, child, "AXIdentifier").value_or("")});
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace kestrune
