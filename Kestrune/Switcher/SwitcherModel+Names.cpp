#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"
#include "Kestrune/Switcher/SwitcherCallbacks.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <type_traits>
#include <variant>

// A desktop renamed in place: the name field's keys while a draft is edited,
// its commit and cancel, and the desktop names read again when they change
// elsewhere. Only the desktop tables are rebuilt; window targets keep theirs.

namespace kestrune {

void SwitcherModel::beginRename(SpaceId space, const std::optional<std::string>& currentName) {
    // A stored name longer than a draft may hold is kept whole until edited.
    setNameDraft(currentName.value_or(std::string()));
    setFieldSelected(false);
    setEditingSpaceID(space);
}

void SwitcherModel::appendNameText(const std::string& text) {
    // A pasted document would otherwise become a name kept and drawn in every menu.
    setNameDraft(appendCapped(nameDraft_, text, nameCapacity));
}

void SwitcherModel::handleNameKey(const SwitcherKey& key) {
    Workspace* workspace = context_ ? &context_->host().workspace() : nullptr;
    const auto copy = [&] {
        if (nameDraft_.empty() || !workspace) return;
        workspace->clearPasteboard();
        workspace->setPasteboardString(nameDraft_);
    };
    const auto emptyDraft = [&] {
        setNameDraft(std::string());
        setFieldSelected(false);
    };
    std::visit(
        [&]<class Key>(const Key& value) {
            if constexpr (std::is_same_v<Key, SwitcherKey::Text>) {
                if (fieldSelected_) emptyDraft();
                if (const std::string kept = withoutLineBreaks(value.text); !kept.empty()) appendNameText(kept);
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Backspace>) {
                if (fieldSelected_) {
                    emptyDraft();
                } else if (!nameDraft_.empty()) {
                    std::string draft = Graphemes::validUTF8(nameDraft_);
                    const std::vector<std::size_t> bounds = Graphemes::bounds(draft);
                    draft.resize(bounds[bounds.size() - 2]);
                    setNameDraft(std::move(draft));
                }
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Commit>) {
                commitRename();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Cancel>) {
                cancelRename();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::SelectAll>) {
                setFieldSelected(!nameDraft_.empty());
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Copy>) {
                copy();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Cut>) {
                copy();
                emptyDraft();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Paste>) {
                const std::string kept =
                    withoutLineBreaks(workspace ? workspace->pasteboardString().value_or(std::string()) : std::string());
                if (kept.empty()) return;
                if (fieldSelected_) emptyDraft();
                appendNameText(kept);
            }
            // The cursor's keys and the board's fit do nothing while a name is edited.
        },
        key.value);
}

void SwitcherModel::commitRename() {
    if (!editingSpaceID_) return;
    const SpaceId space = *editingSpaceID_;
    if (onRenameDesktop) onRenameDesktop(space, nameDraft_);
    setCustomName(DesktopLabel::normalized(nameDraft_), space);
    cancelRename();
}

void SwitcherModel::cancelRename() {
    setEditingSpaceID(std::nullopt);
    setNameDraft(std::string());
    setFieldSelected(false);
}

void SwitcherModel::setCustomName(std::optional<std::string> name, SpaceId space) {
    SwitcherSnapshot snapshot = snapshot_;
    SwitcherDesktop* found = nullptr;
    for (SwitcherMonitor& monitor : snapshot.monitors) {
        for (SwitcherDesktop& desktop : monitor.desktops)
            if (desktop.spaceID == space) {
                found = &desktop;
                break;
            }
        if (found) break;
    }
    if (!found) return;
    found->customName = std::move(name);
    setSnapshot(std::move(snapshot));
    rebuildDesktopTables();
    rank(SwitcherSelection::Policy::preserveCursor);
}

void SwitcherModel::refreshDesktopNames() {
    SwitcherSnapshot snapshot = snapshot_;
    for (SwitcherMonitor& monitor : snapshot.monitors)
        for (SwitcherDesktop& desktop : monitor.desktops) {
            // A native full-screen desktop has no name of its own, as the capture leaves it.
            if (desktop.isFullscreen) continue;
            const SpaceId space = desktop.spaceID;
            desktop.customName = owner_ && owner_->nameForSpace ? owner_->nameForSpace(space) : std::nullopt;
            desktop.nameIsAI = owner_ && owner_->isAINameForSpace && owner_->isAINameForSpace(space);
            desktop.summary = owner_ && owner_->summaryForSpace ? owner_->summaryForSpace(space) : std::nullopt;
        }
    setSnapshot(std::move(snapshot));
    rebuildDesktopTables();
    rank(SwitcherSelection::Policy::preserveCursor);
}

}  // namespace kestrune
