#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;
using Key = SwitcherKey;

// Desktop 10 "Work" (current) holds Safari; desktop 20 has no name; desktop
// 40 is a native full-screen one.
SwitcherSnapshot namesSnapshot() {
    SwitcherDesktop work = switcherDesktop(10, 1, {switcherWindow(1, "Safari", "Apple")}, true);
    work.customName = "Work";
    SwitcherDesktop fullScreen = switcherDesktop(40, 0, {switcherWindow(4, "Keynote", "Deck")});
    fullScreen.isFullscreen = true;
    return SwitcherSnapshot{{switcherMonitor(1, "UUID-A", {work, switcherDesktop(20, 2, {}), fullScreen})}};
}

std::string namesShown(const SwitcherModel& model, SpaceId space) {
    const auto found = model.desktopByID.find(space);
    return found == model.desktopByID.end() ? "(none)" : found->second.displayName;
}

struct NamesModel {
    explicit NamesModel(ProcessContext* context = nullptr) : model(context) {
        model.loadSnapshot(namesSnapshot());
        model.onRenameDesktop = [this](SpaceId space, const std::string& name) { renames.emplace_back(space, name); };
        model.onCancel = [this] { ++cancels; };
    }
    void type(const std::string& text) { model.handleKey(Key{Key::Text{text}}); }
    SwitcherModel model;
    std::vector<std::pair<SpaceId, std::string>> renames;
    int cancels = 0;
};

TEST(SwitcherNames, ReturnReportsTheDraftAsTypedAndShowsItTrimmed) {
    NamesModel n;
    n.model.beginRename(10, "Work");
    EXPECT_EQ(n.model.nameDraft(), "Work");
    n.model.handleKey(Key{Key::SelectAll{}});
    n.type("   ");
    EXPECT_EQ(n.model.nameDraft(), "   ") << "typing over the whole draft replaces it";
    n.model.handleKey(Key{Key::Commit{}});
    EXPECT_EQ(n.renames, (std::vector<std::pair<SpaceId, std::string>>{{10, "   "}}));
    EXPECT_EQ(namesShown(n.model, 10), "Desktop 1");
    EXPECT_EQ(n.model.snapshot().monitors[0].desktops[0].customName, std::nullopt);
    EXPECT_EQ(n.model.editingSpaceID(), std::nullopt);

    n.model.beginRename(20, std::nullopt);
    n.type(" Mail\u200f ");
    n.model.handleKey(Key{Key::Commit{}});
    EXPECT_EQ(n.renames.back(), (std::pair<SpaceId, std::string>{20, " Mail\u200f "})) << "as typed";
    EXPECT_EQ(namesShown(n.model, 20), "Mail\u200f");

    // Escape goes to the rename, not to the switcher.
    n.model.beginRename(20, "Mail");
    n.type("box");
    n.model.handleKey(Key{Key::Cancel{}});
    EXPECT_EQ(n.cancels, 0);
    EXPECT_EQ(n.renames.size(), 2u);
    EXPECT_EQ(namesShown(n.model, 20), "Mail\u200f");
    EXPECT_EQ(n.model.editingSpaceID(), std::nullopt);
    EXPECT_EQ(n.model.nameDraft(), "");
}

TEST(SwitcherNames, TheCursorKeysDoNothingWhileANameIsEdited) {
    NamesModel n;
    n.model.setSelectedID(SwitcherItemID::window(1));
    n.model.beginRename(20, "Draft");
    for (const Key& key : {Key{Key::Next{}}, Key{Key::Prev{}}, Key{Key::Down{}}, Key{Key::Up{}}, Key{Key::FitBoard{}}})
        n.model.handleKey(key);
    EXPECT_EQ(n.model.selectedID(), SwitcherItemID::window(1));
    EXPECT_EQ(n.model.nameDraft(), "Draft");
    EXPECT_EQ(n.model.query(), "");
    n.model.handleKey(Key{Key::Backspace{}});
    EXPECT_EQ(n.model.nameDraft(), "Draf");
    n.model.handleKey(Key{Key::SelectAll{}});
    n.model.handleKey(Key{Key::Backspace{}});
    EXPECT_EQ(n.model.nameDraft(), "");
    EXPECT_FALSE(n.model.fieldSelected());
}

TEST(SwitcherNames, ThePasteboardKeysEditTheDraftAndAPastedDocumentIsCut) {
    SwitcherProcess process;
    process.onLane([&] {
        NamesModel n(process.context.get());
        Workspace& workspace = process.host->workspace();
        n.model.beginRename(20, std::nullopt);
        process.world->setPasteboard("kept");
        const std::int64_t count = workspace.pasteboardChangeCount();
        n.model.handleKey(Key{Key::Copy{}});
        EXPECT_EQ(workspace.pasteboardChangeCount(), count) << "an empty draft copies nothing";

        n.type("Mail");
        n.model.handleKey(Key{Key::SelectAll{}});
        process.world->setPasteboard("\n\r\n\u2028");
        n.model.handleKey(Key{Key::Paste{}});
        EXPECT_EQ(n.model.nameDraft(), "Mail");
        EXPECT_TRUE(n.model.fieldSelected()) << "only line breaks change nothing";

        n.model.handleKey(Key{Key::Cut{}});
        EXPECT_EQ(workspace.pasteboardString(), "Mail");
        EXPECT_EQ(n.model.nameDraft(), "");
        n.model.handleKey(Key{Key::Paste{}});
        n.model.handleKey(Key{Key::Paste{}});
        EXPECT_EQ(n.model.nameDraft(), "MailMail");

        std::string document;
        std::string kept;
        for (int i = 0; i < 10'000; ++i) {
            const char* character = i % 5 == 0 ? "\u00e9" : "n";
            document += character;
            if (i < SwitcherModel::nameCapacity) kept += character;
        }
        process.world->setPasteboard(document);
        n.model.handleKey(Key{Key::SelectAll{}});
        n.model.handleKey(Key{Key::Paste{}});
        EXPECT_EQ(n.model.nameDraft(), kept);
        n.type("x");
        EXPECT_EQ(n.model.nameDraft(), kept) << "a full draft takes no more";
        n.model.handleKey(Key{Key::Commit{}});
        EXPECT_EQ(n.renames.back().second, kept);
        return true;
    });
}

TEST(SwitcherNames, ARenameOfAGoneDesktopOnlyEndsAndARefreshRereadsEveryOrdinaryDesktop) {
    NamesModel n;
    n.model.beginRename(99, "Gone");
    n.model.handleKey(Key{Key::Commit{}});
    EXPECT_EQ(n.model.editingSpaceID(), std::nullopt);
    EXPECT_EQ(n.model.snapshot(), namesSnapshot());

    // Unset callbacks: every ordinary desktop loses its name.
    n.model.setSelectedID(SwitcherItemID::window(4));
    n.model.refreshDesktopNames();
    EXPECT_EQ(namesShown(n.model, 10), "Desktop 1");
    EXPECT_EQ(n.model.selectedID(), SwitcherItemID::window(4)) << "the cursor is kept off the current desktop";

    SwitcherCallbacks owner;
    owner.nameForSpace = [](SpaceId space) -> std::optional<std::string> {
        return space == 20 ? std::optional<std::string>("Research") : std::nullopt;
    };
    owner.isAINameForSpace = [](SpaceId space) { return space == 20; };
    owner.summaryForSpace = [](SpaceId space) -> std::optional<std::string> {
        return "summary " + std::to_string(space);
    };
    SwitcherModel model(nullptr, &owner);
    model.loadSnapshot(namesSnapshot());
    const std::vector<SwitcherTarget> windowTargets = model.targets;
    model.refreshDesktopNames();
    const auto& desktops = model.snapshot().monitors[0].desktops;
    EXPECT_EQ(desktops[0].customName, std::nullopt);
    EXPECT_EQ(desktops[1].customName, "Research");
    EXPECT_TRUE(desktops[1].nameIsAI);
    EXPECT_EQ(desktops[1].summary, "summary 20");
    EXPECT_EQ(desktops[2], namesSnapshot().monitors[0].desktops[2]) << "a full-screen desktop has no name";
    EXPECT_EQ(namesShown(model, 20), "Research");
    EXPECT_EQ(model.targets, windowTargets) << "the window targets keep theirs";
}

}  // namespace
}  // namespace kestrune
