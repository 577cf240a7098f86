/*
 * Runs the simulated accessibility interface under three kinds of strain: injected faults, a
 * client without trust, and trees that are very wide, very deep or oddly titled. Each test builds
 * a World from the editor scenario, puts one or more LocalHosts on it and calls the host's
 * Accessibility object. Results are checked from several sides: what the call returned, what the
 * World holds afterwards and, for faults and odd titles, what the journal recorded. Faults are
 * added to the World rather than to the client, and their records select calls by method name and
 * subject.
 */
#include "AccessibilityFixture.hpp"

#include "Sim/Accessibility/AXValues.hpp"
#include "Sim/World/LineText.hpp"

#include <functional>
#include <sstream>

namespace kestrune::sim {
namespace {

// Builds a record from the effect's text form. Text that does not parse throws, so a misspelt
// effect stops the test while the table is being built instead of passing as a fault that does
// nothing.
FaultRecord fault(std::string on, FaultSubject match, const char* effect) {
    auto parsed = FaultEffect::parse(effect);
    if (!parsed) throw std::runtime_error(parsed.error());
    return FaultRecord{std::move(on), std::move(match), *parsed, std::nullopt, 0, std::nullopt};
}

TEST(AccessibilityFaults, EachEffectChangesItsCallAsTheRecordSays) {
    // Element 7 of process 501 is window 11, which is why a record matching window 11 also hits
    // reads of this element. Element id 0 stands for the application itself.
    const AXElement notes{501, 7, 0};
    const AXElement app{501, 0, 0};
    // A call turns its outcome into text, so an error code, a value and the state left in the
    // World can be compared in one way. "0 60", for example, is a returned code of 0 followed by a
    // y origin of 60.
    struct Case {
        FaultRecord record;
        std::function<std::string(Accessibility&, World&)> call;
        std::string expected;
    } cases[] = {
        {fault("ax.copyAttribute", {{"attribute", "AXTitle"}}, "error:-25201"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyAttribute(notes, "AXTitle").error); }, "-25201"},
        {fault("ax.copyAttribute", {{"attribute", "AXSubrole"}, {"app", "501"}}, "missing"),  // noSubrole
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyAttribute(notes, "AXSubrole").error); }, "-25212"},
        {fault("ax.copyAttribute", {{"window", "11"}}, "wrongType"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyAttribute(notes, "AXTitle").value->string() != nullptr); },
         "0"},
        {fault("ax.copyAttribute", {}, R"(value:"forged")"),
         [&](Accessibility& ax, World&) { return *ax.copyAttribute(notes, "AXTitle").value->string(); }, "forged"},
        {fault("ax.copyAttribute", {{"element", "7"}}, "latency:7"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyAttribute(notes, "AXTitle").error); }, "-25204"},
        {fault("ax.copyAttribute", {}, "hung"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyAttribute(app, "AXTitle").error); }, "-25204"},
        {fault("ax.copyMultipleAttributes", {}, "error:-25204"),
         [&](Accessibility& ax, World&) {
             return std::to_string(ax.copyMultipleAttributes(notes, names({"AXRole"})).error);
         },
         "-25204"},
        {fault("ax.copyMultipleAttributes", {}, "notArray"),
         [&](Accessibility& ax, World&) {
             // The call reports success yet carries no values, so a caller that tests only the
             // error would go on to read an empty optional.
             auto batch = ax.copyMultipleAttributes(notes, names({"AXRole"}));
             return std::to_string(batch.error) + " " + std::to_string(batch.values.has_value());
         },
         "0 0"},
        {fault("ax.copyMultipleAttributes", {}, "short"),
         [&](Accessibility& ax, World&) {
             // Two names are asked for and one value comes back, so results cannot be paired with
             // names by position without checking the size first.
             return std::to_string(ax.copyMultipleAttributes(notes, names({"AXRole", "AXTitle"})).values->size());
         },
         "1"},
        {fault("ax.isAttributeSettable", {{"attribute", "AXSize"}}, "error:-25208"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.isAttributeSettable(notes, "AXSize").error); },
         "-25208"},
        {fault("ax.setAttribute", {{"attribute", "AXPosition"}}, "refuse:silent"),
         [&](Accessibility& ax, World& world) {
             // A silent refusal returns 0 although nothing moved: y 500 was asked for and the
             // window stays at 60. Only reading the World back tells this from a write that
             // worked.
             return std::to_string(ax.setAttribute(notes, "AXPosition", AXValue(Point{0, 500}))) + " " +
                    numberText(world.window(11).window->frame.origin.y);
         },
         "0 60"},
        {fault("ax.setAttribute", {{"attribute", "AXSize"}}, "refuse:reported"),
         [&](Accessibility& ax, World& world) {
             // The reported refusal leaves the width at 900 as well, but here the returned code
             // says so.
             return std::to_string(ax.setAttribute(notes, "AXSize", AXValue(Size{500, 500}))) + " " +
                    numberText(world.window(11).window->frame.size.width);
         },
         "-25200 900"},
        {fault("ax.setAttribute", {{"attribute", "AXEnhancedUserInterface"}}, "error:-25204"),  // the restore refused
         [&](Accessibility& ax, World&) {
             // The fault names ax.setAttribute only, so the read that follows goes through and
             // shows the value still false.
             return std::to_string(ax.setAttribute(app, "AXEnhancedUserInterface", AXValue(true))) + " " +
                    std::to_string(*ax.copyAttribute(app, "AXEnhancedUserInterface").value->boolean());
         },
         "-25204 0"},
        {fault("ax.performAction", {{"action", "AXRaise"}}, "refuse:silent"),
         [&](Accessibility& ax, World& world) {
             // Window 12 has to be behind window 11 at the start; the front staying 11 then proves
             // that the raise had no effect despite the returned 0.
             const AXElement dialog = listedWindow(ax, 501, 12);
             return std::to_string(ax.performAction(dialog, "AXRaise")) + " " +
                    std::to_string(world.state().zOrder.front());
         },
         "0 11"},
        {fault("ax.performAction", {}, "error:-25200"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.performAction(notes, "AXRaise")); }, "-25200"},
        {fault("ax.copyAttribute", {{"attribute", "AXPosition"}}, R"(value:{"x": "-inf", "y": 2.5})"),
         [&](Accessibility& ax, World&) { return axValueText(*ax.copyAttribute(notes, "AXPosition").value); },
         "(-inf, 2.5)"},
        {fault("ax.copyAttribute", {{"attribute", "AXSize"}}, R"(value:{"width": "nan", "height": -4})"),
         [&](Accessibility& ax, World&) { return axValueText(*ax.copyAttribute(notes, "AXSize").value); },
         "{nan, -4}"},
        {fault("ax.windowNumber", {}, "value:99"),  // a stale window number
         [&](Accessibility& ax, World&) { return std::to_string(ax.windowNumber(notes).number); }, "99"},
        {fault("ax.copyActionNames", {}, "error:-25204"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyActionNames(notes).error); }, "-25204"},
        {fault("ax.copyAttributeNames", {}, "error:-25204"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.copyAttributeNames(notes).error); }, "-25204"},
        {fault("ax.pidOf", {}, "error:-25202"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.pidOf(notes).error); }, "-25202"},
        {fault("ax.elementAtPosition", {{"window", "11"}}, "error:-25204"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.elementAtPosition(Point{100, 100}).error); },
         "-25204"},
        {fault("ax.setMessagingTimeout", {}, "error:-25201"),
         [&](Accessibility& ax, World&) { return std::to_string(ax.setMessagingTimeout(notes, 1)); }, "-25201"},
    };
    for (auto& c : cases) {
        // A new World for each case keeps one record's fault, and any write its call made, out of
        // the next case.
        World world(scenarioOf(editorScenario));
        LocalHost host(world);
        // This read comes before the fault is added. Afterwards a record with an empty subject on
        // ax.copyAttribute, such as "hung", would hit it too.
        host.accessibility().copyAttribute(host.accessibility().application(501), "AXWindows");
        ASSERT_TRUE(world.addFault(c.record)) << c.record.on;
        EXPECT_EQ(c.call(host.accessibility(), world), c.expected) << c.record.on << " " << c.record.effect.text();
        std::optional<std::string> journalled;
        // Keeps the last journal entry of this process that has the record's method and carries a
        // fault. Other calls made by the case, such as the read after a refused write, are passed
        // over because their method differs. If no entry qualifies the optional stays empty and
        // the comparison below fails.
        for (const auto& entry : world.journal().entries(host.pid()))
            if (entry.method == c.record.on && entry.fault) journalled = entry.fault;
        EXPECT_EQ(journalled, c.record.effect.text()) << c.record.on;
    }
}

TEST(AccessibilityTrust, AnUntrustedClientGetsTheKnobsCodeFromEveryCall) {
    // The list's element type comes from the first entry, which is why that one is spelled as
    // std::pair and the second can be a plain braced list. Without the knob the code is -25211;
    // with it, the -1 given in the scenario.
    for (const auto& [knobs, code] : {std::pair{std::string(), -25211}, {R"(, "knobs": { "untrustedCode": -1 })", -1}}) {
        std::string text = editorScenario;
        // The last closing brace ends the scenario object, so the knobs become its final member.
        // Their text starts with a comma because it follows an existing member.
        text.insert(text.rfind('}'), knobs);
        World world(scenarioOf(text));
        LocalHost trusted(world);
        ClientSetup setup;
        setup.bundle = "org.example.intruder";
        // Both clients share one World and differ in their setup, so a difference in the answers
        // comes from the client and not from the scenario.
        LocalHost untrusted(world, setup);
        Accessibility& ax = untrusted.accessibility();
        const AXElement notes{501, 7, 0};
        EXPECT_FALSE(ax.isProcessTrusted());
        EXPECT_FALSE(ax.isProcessTrusted(true));
        // The codes are gathered first and compared in one go with an equally long vector of the
        // expected code, so a mismatch shows its position in the list.
        const std::vector<AXErr> codes{
            ax.copyAttribute(notes, "AXTitle").error,
            ax.copyMultipleAttributes(notes, names({"AXTitle"})).error,
            ax.isAttributeSettable(notes, "AXSize").error,
            ax.setAttribute(notes, "AXPosition", AXValue(Point{0, 400})),
            ax.performAction(notes, "AXRaise"),
            ax.copyActionNames(notes).error,
            ax.copyAttributeNames(notes).error,
            ax.pidOf(notes).error,
            ax.elementAtPosition(Point{100, 100}).error,
            ax.windowNumber(notes).error,
            ax.setMessagingTimeout(ax.systemWide(), 1),
            ax.copyAttribute(ax.systemWide(), "AXFocusedApplication").error,
        };
        EXPECT_EQ(codes, std::vector<AXErr>(codes.size(), code));
        // The refused write asked for {0, 400}; the origin must still be the scenario's.
        EXPECT_EQ(world.window(11).window->frame.origin, (Point{40, 60}));

        EXPECT_TRUE(trusted.accessibility().isProcessTrusted());
        EXPECT_EQ(trusted.accessibility().copyAttribute(notes, "AXTitle").value, AXValue("notes.md"));
    }
}

TEST(AccessibilityInput, WideDeepAndHostileTreesStayBoundedAndIntact) {
    // Mixes control characters, two bytes that cannot occur in valid UTF-8 and a Unicode line
    // separator. The newline matters most for the journal check at the end.
    std::string hostile = "tab\there\nline\x01\x7f\xff\xfe end \u2028";
    hostile += std::string(1 << 20, 'x');
    Scenario scenario = scenarioOf(editorScenario);
    // These references point into the scenario, so all changes through them have to be made before
    // it is moved into the World.
    WindowState& notes = scenario.state.apps[0].windows[0];
    for (int i = 0; i < 10000; ++i) notes.children.push_back(ElementState{"AXStaticText", "", std::to_string(i), {}, {}, {}, {}, {}});
    WindowState& dialog = scenario.state.apps[0].windows[1];
    dialog.title = hostile;
    // Each new group goes into the so far empty child list of the one before, and no list gets a
    // second entry, so the pointer to the newest group stays valid while the chain grows.
    ElementState* deepest = &dialog.children[1];
    for (int i = 0; i < 10000; ++i) {
        deepest->children.push_back(ElementState{"AXGroup", "", std::nullopt, {}, {}, {}, {}, {}});
        deepest = &deepest->children.back();
    }
    World world(std::move(scenario));
    LocalHost host(world);
    Accessibility& ax = host.accessibility();

    auto children = ax.copyAttribute(AXElement{501, 7, 0}, "AXChildren");
    ASSERT_EQ(children.value->array()->size(), 10004u);  // the texts, then the four buttons
    // The texts take indexes 0 to 9999, so index 9999 is the last of them and the buttons follow
    // from 10000.
    EXPECT_EQ(ax.copyAttribute(*(*children.value->array())[9999].element(), "AXTitle").value, AXValue("9999"));

    // Walk the deep branch down, one level per read.
    const AXElement dialogElement = listedWindow(ax, 501, 12);
    // Index 1 is the child the chain was hung on. Below it each level has one child until the
    // last, whose empty list ends the loop.
    AXElement at = *(*ax.copyAttribute(dialogElement, "AXChildren").value->array())[1].element();
    int depth = 0;
    for (auto next = ax.copyAttribute(at, "AXChildren"); !next.value->array()->empty();
         next = ax.copyAttribute(at, "AXChildren")) {
        at = *next.value->array()->back().element();
        ++depth;
    }
    EXPECT_EQ(depth, 10000);
    // The window has to be found from the very bottom of the chain, 10000 levels down.
    EXPECT_EQ(ax.copyAttribute(at, "AXWindow").value, AXValue(dialogElement));

    auto title = ax.copyAttribute(dialogElement, "AXTitle");
    EXPECT_EQ(title.value, AXValue(hostile));
    const auto entries = world.journal().entries();
    std::istringstream lines(world.journal().text());
    // The journal's text must have one line per entry. If the title's newline were written out
    // raw, there would be more lines than entries.
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) ++count;
    EXPECT_EQ(count, entries.size());
}

}  // namespace
}  // namespace kestrune::sim
