/*
 * Runs the window admission rules and their companions over tables of signals and boundary values.
 * The admission functions sort a window into reject, deferred, float-only or eligible from its
 * role, level, size, alpha and settable attributes, and simpler yes-or-no tests do the same for
 * window-list entries. Sticky release and deferred reporting carry memory from one call to the
 * next, which the tests pass along by hand. The remaining tests cover the wait for tile
 * membership, the detection of broken reads and the retry delay per process.
 */
#include "KestruneRules/Admission/AXReadHealth.hpp"
#include "KestruneRules/Admission/AXRetryBackoff.hpp"
#include "KestruneRules/Admission/TileAdmissionWait.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace window_admission_tests {

using namespace kestrune;
using Kind = WindowAdmission::WindowKind;
using T = WindowAdmission::PhysicalTileability;

// The first value is the lowest layer the tests accept. The second is the ceiling for activation
// presence only; the other checks stop at layer 0.
constexpr WindowLevels kLevels{-20, 8};
// Every ordered comparison with NaN is false, so a size test that rejects on "less than the
// minimum" would let it through. The NaN row in the admission table guards against that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A standard, normal-level, settable window that passes everything.
WindowAdmission::WindowSignals good(double w = 800, double h = 600) {
    // Alpha, the sticky, modal and main flags and the button flags keep their defaults; rows that
    // need them switch them on.
    WindowAdmission::WindowSignals s;
    s.kind = Kind::standard;
    s.isNormalLevel = true;
    s.positionSettable = true;
    s.sizeSettable = true;
    s.width = w;
    s.height = h;
    return s;
}

TEST(WindowAdmission, WindowKindFromRoleAndSubrole) {
    struct Row {
        const char* role;
        const char* subrole;
        Kind kind;
    };
    // The subrole matters only under the exact role AXWindow, and an empty or unlisted subrole
    // falls to other instead of auxiliary.
    const Row rows[] = {
        {"AXWindow", "AXStandardWindow", Kind::standard},
        {"AXWindow", "AXDialog", Kind::auxiliary},
        {"AXWindow", "AXFloatingWindow", Kind::auxiliary},
        {"AXWindow", "AXUnknown", Kind::other},
        {"AXWindow", "", Kind::other},
        {"AXGroup", "AXStandardWindow", Kind::other},
        {"axwindow", "AXStandardWindow", Kind::other},  // comparisons are exact
    };
    for (const auto& r : rows) {
        // The first operand has to become a std::string, because two character pointers cannot be
        // added.
        SCOPED_TRACE(std::string(r.role) + "/" + r.subrole);
        EXPECT_EQ(WindowAdmission::windowKind(r.role, r.subrole), r.kind);
    }
}

TEST(WindowAdmission, ManageableLevelsRunFromBackstopToNormal) {
    // Both ends are included, and the upper end is 0 even though the second configured level is 8.
    EXPECT_TRUE(WindowAdmission::isManageableLevel(0, kLevels));
    EXPECT_TRUE(WindowAdmission::isManageableLevel(-20, kLevels));
    EXPECT_FALSE(WindowAdmission::isManageableLevel(-21, kLevels));
    EXPECT_FALSE(WindowAdmission::isManageableLevel(1, kLevels));
    // The levels are the caller's: another platform value moves the floor.
    EXPECT_TRUE(WindowAdmission::isManageableLevel(-25, WindowLevels{-30, 8}));
}

TEST(WindowAdmission, FullAdmissionTable) {
    struct Row {
        const char* what;
        WindowAdmission::WindowSignals s;
        bool requiresMain;
        T expected;
    };
    // Each call starts from a fresh good() window, so changes made for one row cannot leak into
    // another.
    auto with = [](auto change) {
        auto s = good();
        change(s);
        return s;
    };
    using S = WindowAdmission::WindowSignals;
    // Rejections come before the milder outcomes: a sticky window is refused even as the main
    // window. Failing a main-window condition only lowers the result to float-only, as with the
    // 299 wide row, while failing the basic 50 x 50 size rejects outright.
    const Row rows[] = {
        {"exactly 50x50, no alpha", good(50, 50), false, T::eligible},
        {"49.9 wide", good(49.9, 50), false, T::reject},
        {"NaN height", good(500, kNaN), false, T::reject},
        {"size not settable", with([](S& s) { s.sizeSettable = false; }), false, T::floatOnly},
        {"kind other", with([](S& s) { s.kind = Kind::other; }), false, T::reject},
        {"abnormal level", with([](S& s) { s.isNormalLevel = false; }), false, T::reject},
        {"position fixed", with([](S& s) { s.positionSettable = false; }), false, T::reject},
        {"sticky beats main", with([](S& s) { s.isSticky = true; s.isMain = true; }), true, T::reject},
        {"alpha 0.84", with([](S& s) { s.alpha = 0.84; }), false, T::reject},
        {"alpha 0.85", with([](S& s) { s.alpha = 0.85; }), false, T::eligible},
        {"auxiliary", with([](S& s) { s.kind = Kind::auxiliary; }), false, T::floatOnly},
        {"modal even when main", with([](S& s) { s.isModal = true; s.isMain = true; }), true, T::floatOnly},
        // With the main-window requirement and bounds 300 x 200.
        {"299 wide, main", with([](S& s) { s.width = 299; s.isMain = true; }), true, T::floatOnly},
        {"300x200 main", with([](S& s) { s.width = 300; s.height = 200; s.isMain = true; }), true, T::eligible},
        {"minimize, zoom disabled",
         with([](S& s) { s.width = 300; s.height = 200; s.hasMinimizeButton = true; }), true, T::floatOnly},
        {"minimize and enabled zoom",
         with([](S& s) {
             // A minimize button together with an enabled zoom button stands in for being the main
             // window; the row before this one has only the minimize button and stays float-only.
             s.width = 300;
             s.height = 200;
             s.hasMinimizeButton = true;
             s.hasEnabledZoomButton = true;
         }),
         true, T::eligible},
        {"main but size fixed", with([](S& s) { s.isMain = true; s.sizeSettable = false; }), true, T::floatOnly},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The 300 x 200 minimum goes to all rows but takes effect only when the main window is
        // required, which is why the 50 x 50 row is still eligible.
        EXPECT_EQ(WindowAdmission::axAdmission(r.s, r.requiresMain, 300, 200), r.expected);
    }
}

TEST(WindowAdmission, ManageabilityIgnoresTheMinimumArgumentsAndSettableSize) {
    // At 60 x 60 the window is below the 300 x 200 passed in, is modal and cannot be resized, yet
    // it is manageable. Such a window can be float-only in the admission table, so manageable is
    // the wider notion.
    auto s = good(60, 60);
    s.sizeSettable = false;
    s.isModal = true;
    EXPECT_TRUE(WindowAdmission::axManageable(s, 300, 200));
    // Passing a minimum of 10 x 10 does not lower the fixed floor of 50.
    s.width = 49;
    EXPECT_FALSE(WindowAdmission::axManageable(s, 10, 10));
    auto sticky = good();
    sticky.isSticky = true;
    EXPECT_FALSE(WindowAdmission::axManageable(sticky, 300, 200));
    auto faint = good();
    faint.alpha = 0.5;
    EXPECT_FALSE(WindowAdmission::axManageable(faint, 300, 200));
}

TEST(WindowAdmission, PhysicalAndLightAdmission) {
    // A count of 2 rejects before the unknown first reading is considered; with a count of 1 the
    // same readings are deferred further down.
    EXPECT_EQ(WindowAdmission::physicalTileability(std::nullopt, true, 2), T::reject);
    // A first reading of false settles the matter, so the unknown second one does not lead to a
    // deferral.
    EXPECT_EQ(WindowAdmission::physicalTileability(false, std::nullopt, 1), T::reject);
    EXPECT_EQ(WindowAdmission::physicalTileability(true, std::nullopt, 1), T::deferred);
    EXPECT_EQ(WindowAdmission::physicalTileability(std::nullopt, true, 1), T::deferred);
    EXPECT_EQ(WindowAdmission::physicalTileability(true, false, 1), T::floatOnly);
    EXPECT_EQ(WindowAdmission::physicalTileability(true, true, 0), T::eligible);

    // Fixes the levels and supplies a passing size and no alpha, so the calls below name only what
    // they vary.
    auto light = [](Kind k, T physical, std::int64_t spaces, std::optional<std::int64_t> layer,
                    std::optional<double> alpha = std::nullopt, double w = 400, double h = 400) {
        return WindowAdmission::lightAdmission(k, physical, spaces, layer, alpha, w, h, kLevels);
    };
    // The physical verdict is looked at first: deferred survives a space count of 3, though a
    // count of 2 rejects an eligible window below.
    EXPECT_EQ(light(Kind::standard, T::deferred, 3, 0), T::deferred);
    EXPECT_EQ(light(Kind::other, T::reject, 1, 0), T::reject);
    EXPECT_EQ(light(Kind::standard, T::eligible, 2, 0), T::reject);
    EXPECT_EQ(light(Kind::other, T::eligible, 1, 0), T::reject);
    // Layer 3 is under the second configured level of 8 but still refused, since this check ends
    // at the normal level.
    EXPECT_EQ(light(Kind::standard, T::eligible, 1, 3), T::reject);
    EXPECT_EQ(light(Kind::standard, T::eligible, 1, -21), T::reject);
    // An absent layer is no ground for refusal, in contrast to a known layer outside the range.
    EXPECT_EQ(light(Kind::standard, T::eligible, 1, std::nullopt), T::eligible);
    EXPECT_EQ(light(Kind::standard, T::eligible, 1, 0, 0.8), T::reject);
    EXPECT_EQ(light(Kind::standard, T::eligible, 1, 0, std::nullopt, 50, 49), T::reject);
    // Either side can lower the result: an auxiliary kind with an eligible physical verdict, or a
    // standard kind with a float-only one.
    EXPECT_EQ(light(Kind::auxiliary, T::eligible, 1, 0), T::floatOnly);
    EXPECT_EQ(light(Kind::standard, T::floatOnly, 1, 0), T::floatOnly);
}

TEST(WindowAdmission, WindowListTests) {
    // Discovery reads an absent alpha as 1.0 and uses its own bounds.
    EXPECT_TRUE(WindowAdmission::cgDiscoveryEligible(0, std::nullopt, 100, 100, 100, 100, 1.0, kLevels));
    // The minimum alpha is the argument 1.0 here, so 0.99 fails although it is well above the 0.85
    // used by the admission table.
    EXPECT_FALSE(WindowAdmission::cgDiscoveryEligible(0, 0.99, 100, 100, 100, 100, 1.0, kLevels));
    EXPECT_FALSE(WindowAdmission::cgDiscoveryEligible(1, 1.0, 100, 100, 50, 50, 0.5, kLevels));

    struct Row {
        bool regular;
        std::int64_t layer;
        std::optional<double> alpha;
        double w, h;
        bool admitted;
        bool expected;
    };
    // Three sets of limits apply. Regular entries need layer 0, 120 x 120 and an alpha above 0,
    // and being admitted does not excuse layer 1. Other entries not yet admitted need 300 x 200,
    // and alpha 0.5 is too faint. Once admitted, those need only 50 x 50 and alpha 0.85, and may
    // sit as low as layer -20.
    const Row rows[] = {
        {true, 0, 0.1, 120, 120, false, true},
        {true, 0, 0.0, 120, 120, false, false},
        {true, 0, std::nullopt, 119, 120, false, false},
        {true, 1, std::nullopt, 500, 500, false, false},
        {true, 1, std::nullopt, 500, 500, true, false},
        {false, 1, std::nullopt, 500, 500, false, false},
        {false, 0, std::nullopt, 300, 200, false, true},
        {false, 0, 0.5, 300, 200, false, false},
        {false, 0, std::nullopt, 299, 200, false, false},
        {false, -20, 0.85, 50, 50, true, true},
        {false, 0, 0.84, 50, 50, true, false},
    };
    for (const auto& r : rows) {
        // These rows carry no label, so the trace is put together from their fields.
        SCOPED_TRACE(testing::Message() << "regular=" << r.regular << " layer=" << r.layer << " w=" << r.w
                                        << " admitted=" << r.admitted);
        EXPECT_EQ(WindowAdmission::offSpaceEligible(r.regular, r.layer, r.alpha, r.w, r.h, r.admitted, kLevels),
                  r.expected);
    }

    // Presence reaches up to the modal-panel level.
    EXPECT_TRUE(WindowAdmission::activationPresence(8, std::nullopt, 50, 50, true, kLevels));
    EXPECT_FALSE(WindowAdmission::activationPresence(9, std::nullopt, 50, 50, true, kLevels));
    EXPECT_TRUE(WindowAdmission::activationPresence(-20, 0.85, 50, 50, true, kLevels));
    // The fifth argument is a condition of its own: layer, alpha and size all pass here, and false
    // still refuses.
    EXPECT_FALSE(WindowAdmission::activationPresence(0, std::nullopt, 50, 50, false, kLevels));
    EXPECT_FALSE(WindowAdmission::activationPresence(0, std::nullopt, 50, 49.5, true, kLevels));
}

TEST(WindowAdmission, AuxiliaryPresence) {
    using P = WindowAdmission::AuxiliaryPresence;
    // When the first argument is true the second decides, and only a definite false means ordered
    // out; an unknown reading keeps the window present. When it is false the third decides between
    // admit, skip and deferred, and a second argument of false does not prevent admission.
    EXPECT_EQ(WindowAdmission::auxiliaryPresence(true, false, std::nullopt), P::orderedOut);
    EXPECT_EQ(WindowAdmission::auxiliaryPresence(true, std::nullopt, false), P::present);
    EXPECT_EQ(WindowAdmission::auxiliaryPresence(true, true, false), P::present);
    EXPECT_EQ(WindowAdmission::auxiliaryPresence(false, false, true), P::admit);
    EXPECT_EQ(WindowAdmission::auxiliaryPresence(false, true, false), P::skip);
    EXPECT_EQ(WindowAdmission::auxiliaryPresence(false, true, std::nullopt), P::deferred);
}

TEST(WindowAdmission, StickyReleaseNeedsAnUnbrokenSighting) {
    using R = WindowAdmission::StickyRelease;
    // The first sighting at 10 only stores the time. The caller must hand that time back on the
    // next call: 11.9 is 1.9 later and too early, while 12 reaches the limit of 2 exactly and
    // releases.
    EXPECT_EQ(WindowAdmission::managedStickyRelease(std::nullopt, true, 10, 2), (R{false, 10.0}));
    EXPECT_EQ(WindowAdmission::managedStickyRelease(10.0, true, 11.9, 2), (R{false, 10.0}));
    EXPECT_EQ(WindowAdmission::managedStickyRelease(10.0, true, 12, 2), (R{true, 10.0}));
    // One reading without the flag clears the memory, so the count starts anew.
    EXPECT_EQ(WindowAdmission::managedStickyRelease(10.0, false, 13, 2), (R{false, std::nullopt}));
    EXPECT_EQ(WindowAdmission::managedStickyRelease(std::nullopt, true, 13, 2), (R{false, 13.0}));
}

TEST(WindowAdmission, DeferredCandidatesAreReportedOnce) {
    // The set is changed by the calls, so the steps build on each other. An empty candidate list
    // leaves it alone and reports nothing new.
    std::set<std::uint32_t> seen{1};
    EXPECT_FALSE(WindowAdmission::recordDeferredCandidates({}, seen));
    EXPECT_EQ(seen, (std::set<std::uint32_t>{1}));
    // Window 2 alone is new, which is enough for true. Both ids are then stored, so the next call
    // with the same windows in another order returns false.
    EXPECT_TRUE(WindowAdmission::recordDeferredCandidates({1, 2}, seen));
    EXPECT_EQ(seen, (std::set<std::uint32_t>{1, 2}));
    EXPECT_FALSE(WindowAdmission::recordDeferredCandidates({2, 1}, seen));
}

TEST(TileAdmissionWait, Verdicts) {
    using V = TileAdmissionWait::Verdict;
    const std::set<std::uint64_t> drag{7};
    struct Row {
        std::optional<std::vector<std::uint64_t>> membership;
        std::set<std::uint64_t> drag;
        V expected;
    };
    // The target is 5. It is admitted when nothing else is in the membership, repeats included,
    // and waits when everything else belongs to the drag set. One foreign id such as 8 refuses, as
    // does a membership without 5, an empty one or an unknown one.
    const Row rows[] = {
        {std::vector<std::uint64_t>{5}, drag, V::admitted},
        {std::vector<std::uint64_t>{5, 5}, drag, V::admitted},
        {std::vector<std::uint64_t>{5, 7}, drag, V::wait},
        {std::vector<std::uint64_t>{7, 5, 7}, drag, V::wait},
        {std::vector<std::uint64_t>{5, 7, 8}, drag, V::refused},
        {std::vector<std::uint64_t>{5, 7}, {}, V::refused},
        {std::vector<std::uint64_t>{}, drag, V::refused},
        {std::vector<std::uint64_t>{7}, drag, V::refused},
        {std::nullopt, drag, V::refused},
    };
    for (const auto& r : rows) {
        std::optional<std::span<const std::uint64_t>> m;
        // The span borrows the vector held by the row, which outlives the call. An absent
        // membership stays absent instead of turning into an empty span.
        if (r.membership) m = *r.membership;
        EXPECT_EQ(TileAdmissionWait::verdict(m, 5, r.drag), r.expected);
    }
}

TEST(AXReadHealth, BrokenWhenNoListedWindowIsStandard) {
    // A role that could not be read still counts as a window; only a known, different role is left
    // out.
    EXPECT_TRUE(AXReadHealth::countsAsWindow(std::nullopt));
    EXPECT_TRUE(AXReadHealth::countsAsWindow("AXWindow"));
    EXPECT_FALSE(AXReadHealth::countsAsWindow("AXScrollArea"));
    EXPECT_TRUE(AXReadHealth::readsBroken(2, 0));
    EXPECT_FALSE(AXReadHealth::readsBroken(2, 1));
    // With nothing listed there is no evidence of a fault, so zero out of zero is not broken.
    EXPECT_FALSE(AXReadHealth::readsBroken(0, 0));
}

TEST(AXRetryBackoff, DoublesToFourSecondsAndClearsOnSuccess) {
    // One object is used throughout, so the delay reached in each step depends on the failures
    // noted before it.
    AXRetryBackoff backoff;
    EXPECT_FALSE(backoff.isWaiting(42, 0));
    double now = 100;
    // Five failures in a row give 0.5, 1, 2 and 4 seconds, and the fifth stays at the cap of 4
    // instead of going to 8.
    const double expected[] = {0.5, 1, 2, 4, 4};
    for (const double delay : expected) {
        backoff.note(42, true, now);
        EXPECT_TRUE(backoff.isWaiting(42, now + delay - 0.01)) << delay;
        EXPECT_FALSE(backoff.isWaiting(42, now + delay)) << delay;  // at `until` it is over
        // Ten seconds is longer than the largest delay, so each new failure is noted after the
        // previous wait has run out.
        now += 10;  // time passing does not decay the delay
    }
    // This is the moment of the last failure, when process 42 was waiting, so the state is shown
    // to be kept per process.
    EXPECT_FALSE(backoff.isWaiting(7, now - 10));  // other processes are untouched

    backoff.note(42, false, now);
    // Equality with a fresh object shows that success removes the entry altogether and does not
    // leave an idle one behind.
    EXPECT_EQ(backoff, AXRetryBackoff());
    backoff.note(42, true, now);
    // The failure after a success starts again at 0.5 seconds; a remembered count would still be
    // waiting here.
    EXPECT_FALSE(backoff.isWaiting(42, now + 0.5));

    // Called while the wait is still running, since the last failure was noted at this same time,
    // so forgetting ends it at once.
    backoff.forget(42);
    EXPECT_FALSE(backoff.isWaiting(42, now));
    backoff.forget(42);  // forgetting twice is harmless
    EXPECT_EQ(backoff, AXRetryBackoff());
}

}  // namespace window_admission_tests
