/*
 * Checks how symbol names resolve through library handles when the scenario carries a symbol map.
 * The Loader fixture plants a map with missing names, names known only by their CGS spelling, a
 * path that cannot be opened and a symbol tied to one library. The tests open libraries by path
 * and look names up through the handles, then lay faults over the map. The last test needs no
 * world: it only decodes scenarios and checks the path reported for each malformed map.
 */
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

namespace kestrune::sim {
namespace {

// Both paths are spelled out again in the fixture's JSON below, and the two spellings must stay
// equal for the map to apply.
const std::string skyLight = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
const std::string coreGraphics = "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";

struct Loader : WindowServerTest {
    Loader()
        : WindowServerTest(R"(, "symbols": {
            "missing": ["SLSDisableUpdate"], "cgsOnly": ["SLSCopySpaces"],
            "unopenable": ["/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight"],
            "libraries": {"/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics": ["SLSSpaceGetType"]}})") {}

    // Gives the same false for a library that did not open and for a name it lacks, so a test must
    // first assert that the library opened.
    bool found(std::optional<Library> library, const char* name) {
        return library && ws.lookup(*library, name).has_value();
    }
};

TEST_F(Loader, NamesResolveWhereTheSymbolMapSays) {
    const auto process = std::optional<Library>(Library::process());
    EXPECT_EQ(ws.openLibrary(skyLight), std::nullopt);
    const auto graphics = ws.openLibrary(coreGraphics);
    ASSERT_TRUE(graphics);
    // Opening the same path again gives an equal handle, so handles can be compared.
    EXPECT_EQ(ws.openLibrary(coreGraphics), graphics);

    struct Case {
        const char* name;
        bool inProcess;
        bool inCoreGraphics;
    } cases[] = {
        {"SLSMainConnectionID", true, true},   // by default everywhere
        {"SLSDisableUpdate", false, false},    // missing under both names
        {"CGSDisableUpdate", false, false},
        {"SLSCopySpaces", false, false},       // only under its CGS name
        {"CGSCopySpaces", true, true},
        {"SLSSpaceGetType", false, true},      // only through CoreGraphics's handle
        {"CoreDockSendNotification", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found(process, c.name), c.inProcess) << c.name;
        EXPECT_EQ(found(graphics, c.name), c.inCoreGraphics) << c.name;
    }
    // A handle this process never opened finds nothing.
    EXPECT_FALSE(found(Library{42}, "SLSMainConnectionID"));
}

TEST_F(Loader, LookupFaultsHideOneName) {
    // The process handle is matched as library "default". The fault names one spelling only, so
    // the CGS spelling of the same function still resolves.
    ASSERT_TRUE(world.addFault({"ws.lookup", {{"name", "SLSMainConnectionID"}, {"library", "default"}}, FaultEffect::missing(), {}, 0, {}}));
    EXPECT_FALSE(ws.lookup(Library::process(), "SLSMainConnectionID"));
    EXPECT_TRUE(ws.lookup(Library::process(), "CGSMainConnectionID"));
    ASSERT_TRUE(world.addFault({"ws.openLibrary", {{"path", coreGraphics}}, FaultEffect::missing(), 1, 0, {}}));
    EXPECT_EQ(ws.openLibrary(coreGraphics), std::nullopt);
}

TEST(LoaderScenario, SymbolsAreCheckedWhenTheScenarioLoads) {
    struct Case {
        const char* symbols;
        const char* path;
    } cases[] = {
        {R"({"cgs": []})", "$.symbols"},
        {R"({"cgsOnly": ["CGSCopySpaces"]})", "$.symbols.cgsOnly"},
        {R"({"missing": [""]})", "$.symbols.missing[0]"},
        {R"({"libraries": {"": ["SLSFoo"]}})", "$.symbols.libraries"},
        {R"({"unopenable": "path"})", "$.symbols.unopenable"},
    };
    for (const auto& c : cases) {
        // Puts the case in as the value of "symbols". With {"cgs": []} the text becomes {"format":
        // 1, "symbols": {"cgs": []}}, and the unknown key is reported at its parent, $.symbols.
        auto scenario = Scenario::decode(std::string(R"({"format": 1, "symbols": )") + c.symbols + "}", "t.json");
        ASSERT_FALSE(scenario) << c.symbols;
        EXPECT_EQ(scenario.error().path, c.path) << scenario.error().text();
    }
}

}  // namespace
}  // namespace kestrune::sim
