#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/LineText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Arguments given when the call is made and arguments given to finish() are
// two ways of writing one entry: the journal must not tell them apart.
TEST(PlatformCall, ArgumentsGivenUpFrontOrAtFinishMakeTheSameEntry) {
    World world;
    ASSERT_TRUE(world.faults().add({"process.environment", {{"name", "HOME"}}, FaultEffect::missing(), {}, 0, {}}, 0));
    const Caller caller{812, "com.example.app"};
    const std::string longText(40, 'v');
    for (const std::string name : {"HOME", "PATH"}) {
        {
            PlatformCall call(world, caller, "process.environment", {{"name", name}},
                              {quotedText(name), AXValue(Point{1, -2}), longText});
            EXPECT_EQ(call.hit(FaultEffectKind::missing), name == "HOME");
            call.noteFault("entry 2");
            call.finish(AXValue(std::int64_t{7}));
        }
        {
            PlatformCall call(world, caller, "process.environment", {{"name", name}});
            call.noteFault("entry 2");
            const AXValue point(Point{1, -2});
            call.finish({quotedText(name), point, longText}, AXValue(std::int64_t{7}));
        }
    }
    // Empty arguments in the old form: the same entry as none given to finish().
    {
        PlatformCall call(world, caller, "process.uptime", {}, {});
        call.finish("1.5");
    }
    {
        PlatformCall call(world, caller, "process.uptime", {});
        call.finish({}, "1.5");
    }

    const auto entries = world.journal().entries();
    ASSERT_EQ(entries.size(), 6u);
    for (std::size_t i = 0; i < entries.size(); i += 2) EXPECT_EQ(entries[i], entries[i + 1]) << i;
    EXPECT_EQ(entries[0].text(), "1000 pid 812 process.environment(\"HOME\", (1, -2), " + longText +
                                     ") -> 7 fault missing, entry 2");
    EXPECT_EQ(entries[2].fault, "entry 2");
    EXPECT_EQ(entries[4].text(), "1000 pid 812 process.uptime() -> 1.5");

    world.journal().setEnabled(false);
    PlatformCall call(world, caller, "process.uptime", {}, {"ignored"});
    call.finish("1.5");
    EXPECT_EQ(world.journal().entries().size(), 6u);
}

}  // namespace
}  // namespace kestrune::sim
