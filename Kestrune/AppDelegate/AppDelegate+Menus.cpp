#include "Kestrune/AppDelegate/AppDelegate.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include <chrono>

// The application's main menu, the release notes shown after an update and
// the notice before a modal window.

namespace kestrune {

namespace {

MenuItemDescription editMenuItem(std::string title, std::string action, std::string key,
                          std::uint64_t mask = MenuItemDescription::commandModifier) {
    MenuItemDescription item;
    item.title = std::move(title);
    item.action = std::move(action);
    item.keyEquivalent = std::move(key);
    item.keyEquivalentModifierMask = mask;
    return item;
}

}  // namespace

void AppDelegate::installEditMenu() {
    noteStep("installEditMenu");
    // A menu-bar application has no menu bar of its own, but its text fields
    // take the standard editing keys only through these key equivalents.
    MenuItemDescription separator;
    separator.separator = true;
    MenuItemDescription edit;
    edit.title = "Edit";
    edit.submenu = {
        editMenuItem("Undo", "undo:", "z"),
        editMenuItem("Redo", "redo:", "z", MenuItemDescription::shiftModifier | MenuItemDescription::commandModifier),
        separator,
        editMenuItem("Cut", "cut:", "x"),
        editMenuItem("Copy", "copy:", "c"),
        editMenuItem("Paste", "paste:", "v"),
        editMenuItem("Delete", "delete:", ""),
        editMenuItem("Select All", "selectAll:", "a"),
    };
    context_.host().panels().setMainMenu(MenuDescription{{edit}});
}

void AppDelegate::showUnseenReleaseNotes() {
    const std::optional<std::int64_t> lastSeen = whatsNewStore->lastSeenBuild();
    std::vector<ReleaseNote> unseen =
        WhatsNewResolver::unseen(whatsNewStore->history, lastSeen, whatsNewStore->currentBuild);
    // Recorded before anything shows, so notes appear at most once per build.
    whatsNewStore->markSeen();
    if (unseen.empty()) return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    context_.host().mainQueue().async([weak, releases = std::move(unseen)]() mutable {
        if (auto self = weak.lock()) self->whatsNew->show(std::move(releases), [] {});
    });
}

void AppDelegate::noteModalWillPresent() {
    if (windowManager && windowManager->collaborators.willPresentModal) windowManager->collaborators.willPresentModal();
}

std::string AppDelegate::stepIDs(const std::vector<WindowNumber>& ids) {
    std::string text;
    for (WindowNumber id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

}  // namespace kestrune
