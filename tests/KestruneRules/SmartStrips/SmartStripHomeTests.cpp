/*
 * Checks how a home binding resolves against the desktops now listed for each display, and how
 * that binding is written to and read back from JSON. The first test runs a table through
 * Home::resolve with "e1" as the current epoch, then feeds a tombstone it returned into a second
 * call. The second test encodes a binding, decodes it again and tries texts that must be refused.
 */
#include "KestruneRules/SmartStrips/SmartStripHome.hpp"

#include <gtest/gtest.h>

namespace kestrune::smart_strip_home_tests {

using Home = SmartStripHome;
using Binding = Home::Binding;
using Reason = Home::Reason;
using Resolution = Home::Resolution;
using Lists = std::vector<DesktopOwnership::DisplayDesktops>;

// The default epoch equals the one the resolve calls pass as current, so a case that names no
// epoch is about the space or the display, not about an old epoch.
Binding bound(std::string display, uint64_t space, std::string epoch = "e1",
              Binding::State state = Binding::State::bound) {
    return {std::move(display), space, std::move(epoch), state};
}

// Without a second argument the expected result carries no tombstone, so a case also fails when
// resolve returns one unasked.
Home::Result unresolved(Reason reason, std::optional<Binding> tombstone = std::nullopt) {
    return {Resolution::unresolved(std::move(reason)), std::move(tombstone)};
}

TEST(SmartStripHome, ResolvesStepByStep) {
    // Spaces 1 to 3 exist and 9 is on no display, so 9 stands for a vanished desktop. No list
    // names display C, which makes it the disconnected one.
    const Lists both{{"A", {1, 2}}, {"B", {3}}};
    const std::map<std::string, std::string> none;
    const struct {
        const char* name;
        std::optional<Binding> binding;
        Lists lists;
        std::map<std::string, std::string> unsupported;
        // Just one row expects a tombstone: space 9 gone while its display A is still listed. With
        // C, which is not listed, the same missing space leaves the binding as it was.
        Home::Result expected;
    } cases[] = {
        {"no lists", bound("A", 1), {}, none, unresolved(Reason::unreadable())},
        {"an empty desktop list", bound("A", 1), {{"A", {1}}, {"B", {}}}, none, unresolved(Reason::unreadable())},
        {"an empty list and no binding", std::nullopt, {{"A", {}}}, none, unresolved(Reason::unreadable())},
        {"no binding", std::nullopt, both, none, unresolved(Reason::noHome())},
        {"space 0", bound("A", 0), both, none, unresolved(Reason::unreadable())},
        {"a tombstone", bound("A", 9, "e1", Binding::State::deleted), both, none, unresolved(Reason::deleted())},
        {"another epoch, connected", bound("A", 1, "e0"), both, none, unresolved(Reason::untrusted())},
        {"another epoch, disconnected", bound("C", 1, "e0"), both, none,
         unresolved(Reason::displayDisconnected())},
        {"vanished, connected", bound("A", 9), both, none,
         unresolved(Reason::deleted(), bound("A", 9, "e1", Binding::State::deleted))},
        {"vanished, disconnected", bound("C", 9), both, none, unresolved(Reason::displayDisconnected())},
        {"on another display", bound("A", 3), both, none, unresolved(Reason::onOtherDisplay())},
        {"a disconnected home's desktop now on another display", bound("C", 3), both, none,
         unresolved(Reason::onOtherDisplay())},
        {"unsupported display", bound("A", 2), both, {{"A", "Displays have separate Spaces is off"}},
         unresolved(Reason::unsupported("Displays have separate Spaces is off"))},
        {"another display unsupported", bound("A", 2), both, {{"B", "no"}},
         {Resolution::home("A", 2), std::nullopt}},
        {"home", bound("B", 3), both, none, {Resolution::home("B", 3), std::nullopt}},
        {"listed twice: the home display wins", bound("B", 1), {{"A", {1}}, {"B", {1}}}, none,
         {Resolution::home("B", 1), std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(Home::resolve(c.binding, c.lists, "e1", c.unsupported), c.expected) << c.name;

    // A returned tombstone must settle the matter: resolving it again still says deleted but hands
    // back no further tombstone to store.
    const auto first = Home::resolve(bound("A", 9), both, "e1", none);
    ASSERT_TRUE(first.tombstone);
    EXPECT_EQ(Home::resolve(first.tombstone, both, "e1", none), unresolved(Reason::deleted()));
}

TEST(SmartStripHome, BindingCoding) {
    // This is the largest uint64_t. It would not survive a trip through a signed integer or a
    // double, so the exact round trip guards the full range of space IDs.
    const Binding b = bound("D-1", 18446744073709551615ull, "boot-7", Binding::State::deleted);
    const auto text = encodeRecord(b);
    ASSERT_TRUE(text);
    // The text is compared exactly, so the order of the keys, here alphabetical, and the lack of
    // spaces are part of what is tested.
    EXPECT_EQ(*text, R"({"displayUUID":"D-1","epoch":"boot-7","spaceID":18446744073709551615,"state":"deleted"})");
    const auto back = decodeRecord<Binding>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, b);
    // Keys may come in another order, and an unknown key such as x is ignored rather than refused.
    const auto plain = decodeRecord<Binding>(R"({"displayUUID":"D","spaceID":4,"epoch":"e","state":"bound","x":1})");
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, bound("D", 4, "e"));
    // The first four texts each lack one required key. The others hold a negative or quoted space
    // ID, a state in the wrong case, a number as display, and JSON that is no object.
    for (const char* bad : {R"({"spaceID":4,"epoch":"e","state":"bound"})",
                            R"({"displayUUID":"D","epoch":"e","state":"bound"})",
                            R"({"displayUUID":"D","spaceID":4,"state":"bound"})",
                            R"({"displayUUID":"D","spaceID":4,"epoch":"e"})",
                            R"({"displayUUID":"D","spaceID":-4,"epoch":"e","state":"bound"})",
                            R"({"displayUUID":"D","spaceID":"4","epoch":"e","state":"bound"})",
                            R"({"displayUUID":"D","spaceID":4,"epoch":"e","state":"Bound"})",
                            R"({"displayUUID":1,"spaceID":4,"epoch":"e","state":"bound"})", R"([])", R"(null)"}) {
        EXPECT_FALSE(decodeRecord<Binding>(bad)) << bad;
    }
}

}  // namespace kestrune::smart_strip_home_tests
