/*
 * Checks how snooze records are kept in the defaults, and how a stored window identity is matched
 * to a live window again. The store tests put raw values under the store's key, or make a defaults
 * call fail, and look at the error that comes back. The reference tests take an identity from the
 * simulated desktop, change one fact about the window, its process or the login session, and
 * observe again. The answers are kept apart: invalid means the window is gone for certain, unknown
 * means that the evidence is not enough.
 */
#include "tests/Kestrune/Snooze/SnoozeFixture.hpp"

namespace kestrune {
namespace {

TEST(SnoozeStore, readsWhatIsStoredAndRefusesWhatIsNotData) {
    SnoozeProgram p;
    WindowSnoozeStore store(p.host->defaults(), "org.example.snoozes");
    // Nothing stored yet reads as an empty list, not as an error.
    EXPECT_EQ(p.ask([&] { return store.load().value(); }), std::vector<WindowSnoozeRecord>{});

    // Writes past the store's own save, straight to the key that load reads, so that load meets
    // values of any kind.
    const auto put = [&](PlistValue value) {
        p.run([&] { p.host->defaults().setValue("org.example.snoozes", "windowSnoozes", value); });
        return p.ask([&] { return store.load(); });
    };
    // The text would be valid as JSON, but it is stored as a string. The type is refused before
    // the content counts.
    const auto text = put(PlistValue("[]"));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), WindowSnoozeStoreError::wrongValueType);
    // Here the type is right and the JSON is well formed, but it is an object where a list of
    // records is expected. That is reported as invalidJSON too.
    const std::string object = "{\"id\":1}";
    const auto json = put(PlistValue(PlistData(object.begin(), object.end())));
    ASSERT_FALSE(json);
    EXPECT_EQ(json.error(), WindowSnoozeStoreError::invalidJSON);

    EXPECT_TRUE(p.ask([&] { return static_cast<bool>(store.save({})); }));
    EXPECT_EQ(p.storedText(), "[]");
    EXPECT_EQ(p.ask([&] { return store.load().value(); }), std::vector<WindowSnoozeRecord>{});

    // Only the synchronize step fails, and save must pass this on instead of reporting success.
    p.addFault(axFault("defaults.synchronize", {{"domain", "org.example.snoozes"}}, "error:1"));
    const auto failed = p.ask([&] { return store.save({}); });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), WindowSnoozeStoreError::synchronizeFailed);
}

TEST(SnoozeStore, theDomainComesFromTheEnvironmentAndBadNamesAreNotOpened) {
    for (const auto& [name, openable] : std::vector<std::pair<std::string, bool>>{
             {"org.example.snoozes", true}, {"", false}, {".hidden", false}, {"a/b", false}, {"a\nb", false}}) {
        EXPECT_EQ(WindowSnoozeStore::isOpenableDomain(name), openable) << name;
    }
    // With nothing set in the environment, the controller's store uses the app's own domain.
    SnoozeProgram p(snoozeScenario(), {});
    EXPECT_EQ(p.controller->store.domain, "org.kestrune.Kestrune");
}

TEST(SnoozeReference, observesTheSameLiveWindowOnly) {
    SnoozeProgram p;
    const auto id = p.identity(notesElement);
    // Observes afresh at each call, so the first result is the baseline and every later difference
    // comes from the fault or change made just before.
    const auto seen = [&] { return p.ask([&] { return p.reference().observe(id).observation; }); };
    EXPECT_EQ(seen(), WindowSnoozeObservation::live(false));

    // An element that answers another role is not known to be the window.
    p.addFault(axFault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXRole"}}, "value:\"AXSheet\""));
    EXPECT_EQ(seen(), WindowSnoozeObservation::unknown());
    p.world.faults().clear();

    // An unreadable start time proves nothing unless the process is gone.
    for (const char* probe : {"exists", "otherError"}) {
        p.addFault(axFault("process.processStamp", {{"target", "501"}}, "short"));
        p.addFault(axFault("process.signalZero", {{"target", "501"}}, (std::string("value:\"") + probe + "\"").c_str()));
        EXPECT_EQ(seen(), WindowSnoozeObservation::unknown()) << probe;
        // Cleared at the end of each turn, so that the second probe meets only its own pair of
        // faults.
        p.world.faults().clear();
    }

    // Another login session: every stored identity is gone.
    p.world.state().session.sessionUUID = "00000000-0000-0000-0000-000000000001";
    EXPECT_EQ(seen(), WindowSnoozeObservation::invalid());
}

TEST(SnoozeReference, aReusedPidIsAnotherProcess) {
    SnoozeProgram p;
    const auto id = p.identity(notesElement);
    // Copied by value before the quit, so that the same app can be launched again. Pid and window
    // id are then the same as before, and only the later start tells the two processes apart.
    sim::AppState again = *p.world.app(501);
    p.world.quit(501);
    p.world.advance(5);
    p.world.launch(again);
    EXPECT_EQ(p.ask([&] { return p.reference().observe(id).observation; }), WindowSnoozeObservation::invalid());
}

TEST(SnoozeReference, captureRefusesWithItsMessages) {
    {
        SnoozeProgram p;
        // A capture that succeeds gives an empty string, so it fails the comparison with the
        // expected message.
        const auto refused = [&](const AXElement& window) {
            return p.ask([&] {
                const auto captured = p.reference().capture(window);
                return captured ? std::string() : captured.error().message;
            });
        };
        EXPECT_EQ(refused(todoElement), "This window cannot currently be minimized, so it cannot be snoozed.");
        EXPECT_EQ(refused(AXElement{501, 99, 0}), "This window's recovery identity could not be verified. Try again.");
        // The fault matches window 11 only. It turns a window that could be captured into one that
        // does not answer.
        p.addFault(axFault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXMinimized"}}, "error:-25204"));
        EXPECT_EQ(refused(notesElement), "This window is not responding or is no longer available.");
    }
    std::string scenario = snoozeScenario();
    // The last closing brace belongs to the outermost object, so the text goes in as one more
    // top-level key, which is why it begins with a comma. Being part of the scenario, the missing
    // symbol is in force from the start of the program.
    scenario.insert(scenario.rfind('}'), R"(, "faults": [ { "on": "ws.lookup",
        "match": { "name": "_AXUIElementRemoteTokenCreate" }, "effect": "missing" } ])");
    SnoozeProgram p(scenario);
    const auto captured = p.ask([&] { return p.reference().capture(notesElement); });
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error().message, "Exact window recovery is unavailable on this version of macOS.");
}

}  // namespace
}  // namespace kestrune
