#include "Kestrune/Preferences/PreferencesWindowController.hpp"

#include "Kestrune/Shell/PrimaryScreenHeight.hpp"

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t preferencesActivation = 1u << 1;

}  // namespace

PanelOptions PreferencesWindowController::windowOptions(std::optional<Rect> screen) {
    PanelOptions options;
    options.title = title;
    const Size size = contentSize;
    const Rect area = screen.value_or(Rect{0, 0, size.width, size.height});
    options.frame = Rect{area.origin.x + (area.size.width - size.width) / 2,
                         area.origin.y + (area.size.height - size.height) / 2, size.width, size.height};
    options.level = floatingLevel;
    options.joinsAllSpaces = true;
    options.collection = fullScreenAuxiliary;
    return options;
}

PreferencesWindowController::PreferencesWindowController(Panels& panels, Workspace& workspace,
                                                         PreferenceHooks preferenceHooks)
    : hooks(std::move(preferenceHooks)),
      window(panels.create(windowOptions([&workspace]() -> std::optional<Rect> {
          if (auto screen = workspace.mainScreen()) return screen->visibleFrame;
          return std::nullopt;
      }()))),
      panels_(panels),
      workspace_(workspace) {}

void PreferencesWindowController::show(std::optional<Tab> tab) {
    if (tab) currentTab = tab;
    shown = true;
    note(std::string("PreferencesWindowController.show") + (tab ? std::string(" ") + name(*tab) : std::string()));
    bringForward();
    changed();
}

void PreferencesWindowController::close() {
    shown = false;
    note("PreferencesWindowController.close");
    panels_.orderOut(window);
    changed();
}

std::optional<KestruneUtilityWindow> PreferencesWindowController::utilityWindow() {
    if (!panels_.isVisible(window)) return std::nullopt;
    const WindowNumber number = panels_.windowNumber(window);
    if (number == 0) return std::nullopt;
    KestruneUtilityWindow record;
    record.id = number;
    record.title = title;
    record.appName = workspace_.currentApplication().localizedName.value_or("Kestrune");
    // The registry speaks top-left coordinates.
    record.frame = flipped(panels_.frame(window), primaryScreenHeight(workspace_));
    record.isFocused = panels_.isKey(window);
    return record;
}

bool PreferencesWindowController::raise(WindowNumber number) {
    if (panels_.windowNumber(window) != number) return false;
    bringForward();
    return true;
}

void PreferencesWindowController::bringForward() {
    workspace_.activate(workspace_.currentApplication().pid, preferencesActivation);
    panels_.makeKey(window);
    panels_.orderFront(window);
}

}  // namespace kestrune
