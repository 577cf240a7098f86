/*
 * Checks the view runtime on its own, with no window or desktop around it. A test gives
 * RuntimeScene a closure that makes a tree from the test's local variables; the host calls it at
 * once and again on each rebuild, so a test changes a variable, rebuilds and reads the result
 * through find, scrollOffset or a hit test. Time comes from the scene's now field and stands still
 * until a test sets it, which makes the half-way points of an animation exact. The fitted-size and
 * state-map tests use no host.
 */
#include "Kestrune/Views/ObservableModel.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewFitToWidth.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewScrollReader.hpp"
#include "Kestrune/Views/ViewStateMap.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the windows of the program need of the view runtime beside what the
// panels had: models that tell only real changes, lifecycle and change hooks,
// view-scoped subscriptions, an eased x offset, first-baseline rows, the
// first layout that fits, measuring a root off screen, vertical scrolling
// with scroll-to, and hit tests that pass over what is disabled or unseen.

namespace kestrune {
namespace {

// Width and height are minimums. A box without content takes just that size where nothing
// stretches it, which is what the sums in the tests below count on.
ViewNode runtimeBox(std::string id, double width, double height) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.minWidth = width;
    node.minHeight = height;
    return node;
}

ViewNode runtimeText(std::string id, std::string text, double size) {
    ViewNode node = ViewTextStyle::text(std::move(id), std::move(text), ViewTextStyle::body);
    node.text->runs.front().size = size;
    return node;
}

class PollModel : public ObservableModel {
public:
    int value() const { return value_; }
    // publish compares the stored value with the new one and runs the willChange hooks only when
    // they differ, so callers may set the same value as often as they like.
    void setValue(int value) { publish(value_, value); }

private:
    int value_ = 0;
};

// host is built from text, so text is declared before it. The clock closure holds this, so a scene
// must stay where it was made: a copied or moved one would still read the old object's now.
struct RuntimeScene {
    TextSystem text;
    double now = 0;
    ViewHost host{text, [this] { return now; }};
    std::function<ViewNode()> build;
    void root(std::function<ViewNode()> make, std::optional<double> width = std::nullopt) {
        // build is stored before setRoot, which calls the closure straight away; an empty
        // std::function would throw there.
        build = std::move(make);
        host.setRoot([this] { return build(); }, width);
    }
};

TEST(ViewWindowRuntime, AModelTellsOnlyChangesSoASteadyPollRebuildsNothing) {
    RuntimeScene scene;
    PollModel model;
    scene.root([&] { return runtimeText("value", std::to_string(model.value()), 13); });
    model.willChange.push_back([&] { scene.host.rebuild(); });
    const auto builds = scene.host.builds();
    for (int second = 0; second < 5; ++second) model.setValue(0);  // a 1 s poll that finds the same value
    EXPECT_EQ(scene.host.builds(), builds);
    model.setValue(4);
    EXPECT_EQ(scene.host.builds(), builds + 1);
}

TEST(ViewWindowRuntime, DisappearRunsAfterTheUpdateThatDroppedTheNodeAndSubscriptionsLiveWhileItIsThere) {
    RuntimeScene scene;
    std::map<std::string, std::function<void()>> subscribed;
    int dropped = 0;
    // subscribe has to be in place before root, because the first build already asks for the
    // subscriptions.
    scene.host.subscribe = [&](const std::string& name, ViewObservation::Center center, std::function<void()> action) {
        EXPECT_EQ(center, ViewObservation::Center::workspace);
        subscribed[name] = std::move(action);
        // The token owns no object. A shared_ptr runs its deleter when the last copy goes, even
        // for a null pointer, so the host ends a subscription by letting go of the token. name is
        // captured by copy because the parameter is gone by then.
        return std::shared_ptr<void>(nullptr, [&, name](void*) {
            ++dropped;
            subscribed.erase(name);
        });
    };
    bool shown = true;
    std::vector<std::string> log;
    scene.root([&] {
        ViewNode root;
        root.id = "root";
        if (shown) {
            ViewNode child = runtimeBox("child", 10, 10);
            child.onAppear = [&] { log.push_back("appear"); };
            // The logged number is 0 because the new tree is already in place when the hook runs,
            // so such a hook can no longer look up its own node.
            child.onDisappear = [&] { log.push_back("disappear, child in the tree: " + std::to_string(scene.host.find("child") != nullptr)); };
            child.observes.push_back({"NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification", [&] { log.push_back("heard"); }});
            root.children.push_back(std::move(child));
        }
        return root;
    });
    ASSERT_EQ(subscribed.size(), 1u);
    subscribed.begin()->second();
    scene.host.rebuild();
    EXPECT_EQ(subscribed.size(), 1u) << "a rebuild keeps the subscription";
    shown = false;
    scene.host.rebuild();
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "heard", "disappear, child in the tree: 0"}));
    EXPECT_TRUE(subscribed.empty());
    EXPECT_EQ(dropped, 1);
}

TEST(ViewWindowRuntime, AnXOffsetEasesInAndOutWhenAnimatedAndMovesAtOnceWhenNot) {
    RuntimeScene scene;
    double offset = 0;
    bool animated = true;
    scene.root([&] {
        ViewNode root;
        root.id = "root";
        ViewNode knob = runtimeBox("knob", 10, 10);
        knob.offsetX = offset;
        if (animated) knob.offsetAnimation = ViewAnimation{ViewAnimation::Curve::easeInOut, 0.2};
        root.children.push_back(std::move(knob));
        return root;
    });
    // The shift is where the node is drawn less where it is laid out: drawn at 0 and laid out at
    // 20 gives -20. Each call finds the node again, since a rebuild replaces the tree.
    const auto shift = [&] { return scene.host.presentedShift(*scene.host.find("knob")->node); };
    offset = 20;
    scene.host.rebuild();
    EXPECT_EQ(scene.host.find("knob")->frame.minX(), 20) << "hits follow the new offset at once";
    EXPECT_DOUBLE_EQ(shift(), -20) << "drawn where it was";
    scene.now = 0.05;
    // A quarter of the way through the 0.2 s, t is 0.25 and the ease gives t * t * (3 - 2 * t) =
    // 0.15625, so -16.875 of the -20 is left.
    EXPECT_NEAR(shift(), -20 * (1 - (0.25 * 0.25 * (3 - 0.5))), 1e-9) << "ease-in-out: slow at the start";
    scene.now = 0.1;
    EXPECT_NEAR(shift(), -10, 1e-9);
    EXPECT_TRUE(scene.host.isAnimating());
    scene.now = 0.2;
    EXPECT_EQ(shift(), 0);
    animated = false;
    offset = 0;
    scene.host.rebuild();
    EXPECT_EQ(shift(), 0) << "without an animation, at once";
}

TEST(ViewWindowRuntime, AContentTransformEasesFromWhatShowsWithoutBuildingAgain) {
    RuntimeScene scene;
    ViewScaleOffset target{1, {0, 0}};
    std::optional<ViewAnimation> animation;
    scene.root([&] {
        ViewNode layer;
        layer.kind = ViewNode::Kind::zstack;
        layer.id = "layer";
        layer.alignment = ViewNode::Alignment::topLeading;
        layer.fixedWidth = 400;
        layer.fixedHeight = 100;
        layer.contentTransform = target;
        layer.transformAnimation = animation;
        ViewNode tile = runtimeBox("tile", 10, 10);
        tile.placedAt = Rect{0, 0, 10, 10};
        layer.children.push_back(std::move(tile));
        return layer;
    });
    // The host writes the eased value into the placed node's own contentTransform, so this reads
    // what shows now, not the target the closure asked for.
    const auto shown = [&] { return *scene.host.find("layer")->node->contentTransform; };
    const auto hitsTile = [&](Point p) {
        const auto path = scene.host.hitNodes(p);
        return !path.empty() && path.back()->node->id == "tile";
    };
    EXPECT_EQ(shown(), target) << "the first transform shows at once";

    target = {2, {100, 0}};
    animation = ViewAnimation{ViewAnimation::Curve::easeOut, 0.2};
    scene.host.rebuild();
    const auto builds = scene.host.builds();
    EXPECT_EQ(shown(), (ViewScaleOffset{1, {0, 0}})) << "drawn and hit where it was";
    EXPECT_TRUE(hitsTile({5, 5}));
    EXPECT_TRUE(scene.host.isAnimating());
    scene.now = 0.1;
    scene.host.takeDamage();
    // Half-way, the ease-out gives 0.875: scale 1.875 and offset 87.5. The tile, 10 wide, then
    // covers x 87.5 to 106.25, so the point at 102.5 hits it and (5, 5) no longer does.
    const double t = 1 - 0.5 * 0.5 * 0.5;
    EXPECT_NEAR(shown().scale, 1 + t, 1e-9);
    EXPECT_NEAR(shown().offset.x, 100 * t, 1e-9);
    EXPECT_TRUE(hitsTile({100 * t + 15, 5})) << "hits follow what shows";
    EXPECT_FALSE(hitsTile({5, 5}));

    // A new target half-way eases on from where the board shows.
    target = {1, {0, 0}};
    scene.host.rebuild();
    EXPECT_NEAR(shown().offset.x, 100 * t, 1e-9);
    // The second ease began at 0.1 and lasts 0.2, so 0.31 lies just past its end.
    scene.now = 0.31;
    scene.host.takeDamage();
    EXPECT_EQ(shown(), target);
    EXPECT_FALSE(scene.host.isAnimating());
    EXPECT_EQ(scene.host.builds(), builds + 1) << "the frames of the ease build nothing";

    // Without an animation a change shows at once, and so does one that is no number.
    animation.reset();
    target = {0.5, {-40, 10}};
    scene.host.rebuild();
    EXPECT_EQ(shown(), target);
    animation = ViewAnimation{ViewAnimation::Curve::easeOut, 0.2};
    target = {1, {std::nan(""), 0}};
    scene.host.rebuild();
    EXPECT_FALSE(scene.host.isAnimating());
}

TEST(ViewWindowRuntime, ARowAlignsItsChildrensFirstBaselines) {
    RuntimeScene scene;
    scene.root([&] {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.id = "row";
        row.alignsFirstBaseline = true;
        row.children.push_back(runtimeText("big", "Title", 26));
        row.children.push_back(runtimeText("small", "caption", 10));
        return row;
    });
    // The baseline in the view is the frame's top plus the distance measured from the top of a
    // line at that size. Small text has the shorter distance, so its frame has to start lower for
    // the two to meet.
    const auto baseline = [&](const char* id, double size) {
        TextRun run = ViewTextStyle::run("x", ViewTextStyle::body);
        run.size = size;
        return scene.host.find(id)->frame.minY() + scene.text.measure(ViewText{{run}, std::nullopt}).baseline;
    };
    EXPECT_NEAR(baseline("big", 26), baseline("small", 10), 1e-9);
    EXPECT_GT(scene.host.find("small")->frame.minY(), scene.host.find("big")->frame.minY());
}

TEST(ViewWindowRuntime, TheFirstLayoutThatFitsTheWidthIsTheOnlyOneInTheTree) {
    const struct {
        double width;
        const char* chosen;
    } cases[] = {{300, "wide"}, {150, "narrow"}, {40, "narrowest"}};
    // At 300 the 200 wide box fits first; at 150 it does not and the 100 wide one does; at 40 none
    // fits and the last in the list is taken all the same.
    for (const auto& c : cases) {
        RuntimeScene scene;
        scene.root([&] {
            return ViewFitToWidth{"fit", {runtimeBox("wide", 200, 10), runtimeBox("narrow", 100, 10),
                                          runtimeBox("narrowest", 60, 10)}}
                .node();
        }, c.width);
        for (const char* id : {"wide", "narrow", "narrowest"})
            EXPECT_EQ(scene.host.find(id) != nullptr, std::string(id) == c.chosen) << c.width << " " << id;
    }
}

TEST(ViewWindowRuntime, AFittedSizeIsMeasuredUnderTheProposalOnNoHost) {
    TextSystem text;
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    for (int i = 0; i < 3; ++i) column.children.push_back(runtimeBox("row" + std::to_string(i), 100, 300));
    // Three rows of 300 give 900, and the width stays 100 because the proposal is a limit and not
    // a size to fill. With 500 offered the height stops at 500.
    EXPECT_EQ(ViewLayout::fittedSize(column, {560, 10000}, text), (Size{100, 900}));
    EXPECT_EQ(ViewLayout::fittedSize(column, {560, 500}, text), (Size{100, 500})) << "no taller than proposed";
    ViewNode wrapping = runtimeText("note", std::string(200, 'w'), 13);
    wrapping.text->maxWidth = 560;
    wrapping.text->wraps = true;
    EXPECT_LE(ViewLayout::fittedSize(wrapping, {560, 10000}, text).width, 560);
}

TEST(ViewWindowRuntime, AVerticalScrollViewScrollsByTheWheelAndScrollsToATargetAtOnce) {
    RuntimeScene scene;
    scene.root([&] {
        ViewNode content;
        content.kind = ViewNode::Kind::vstack;
        for (int i = 0; i < 10; ++i) content.children.push_back(runtimeBox("section" + std::to_string(i), 100, 50));
        ViewNode view = ViewScrollReader{"scroll", content, false}.node();
        view.fixedHeight = 120;
        ViewNode root;
        root.kind = ViewNode::Kind::vstack;
        root.id = "root";
        root.children.push_back(std::move(view));
        return root;
    }, 100);
    // Ten sections of 50 make 500 in a view of 120, so the offset runs from 0 to 380. section4
    // starts at 200 and can reach the top; section9 starts at 450 and stops at 380.
    EXPECT_TRUE(scene.host.scrollTo("scroll", "section4"));
    EXPECT_EQ(scene.host.find("section4")->frame.minY(), scene.host.find("scroll")->frame.minY());
    EXPECT_TRUE(scene.host.scrollTo("scroll", "section9"));
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 500 - 120) << "no further than the content's end";
    // A positive delta moves back towards the top, 10 a line: 380 - 30 = 350.
    EXPECT_TRUE(scene.host.scroll(PanelScrollEvent{{50, 60}, 0, 3, false}));
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 350) << "three wheel lines up";
    EXPECT_FALSE(scene.host.scrollTo("scroll", "nowhere"));
    EXPECT_FALSE(scene.host.scrollTo("root", "section1")) << "not a scroll view";
}

// A request the scroll view carries centres its target once per serial: at
// once, or eased over its animation (each build along the way shows it
// further); a target it does not hold, or the same serial again, scrolls nothing.
TEST(ViewWindowRuntime, AScrollRequestCentresItsTargetOncePerSerialAtOnceOrEased) {
    RuntimeScene scene;
    std::optional<ViewScrollRequest> request;
    scene.root([&] {
        ViewNode content;
        content.kind = ViewNode::Kind::vstack;
        for (int i = 0; i < 10; ++i) content.children.push_back(runtimeBox("section" + std::to_string(i), 100, 50));
        ViewNode view = ViewScrollReader{"scroll", content, false}.node();
        view.fixedHeight = 120;
        view.scrollRequest = request;
        ViewNode root;
        root.kind = ViewNode::Kind::vstack;
        root.children.push_back(std::move(view));
        return root;
    }, 100);
    const auto centreOf = [&](const char* id) { return scene.host.find(id)->frame.midY(); };
    request = ViewScrollRequest{"section4", 1, std::nullopt};
    scene.host.rebuild();
    EXPECT_EQ(centreOf("section4"), centreOf("scroll"));
    // The middle of section4 is at 225 and half the view is 60, so centring gives 165. Two wheel
    // lines then take off 20, which leaves 145.
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 225 - 60);
    // The wheel moves it; the same request again does not bring it back.
    scene.host.scroll(PanelScrollEvent{{50, 60}, 0, 2, false});
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 145);
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 145);
    request = ViewScrollRequest{"nowhere", 2, std::nullopt};
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 145);
    // Centring section0 would need 25 - 60 = -35, which is held at 0.
    request = ViewScrollRequest{"section0", 3, std::nullopt};
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 0) << "as near as the content's top allows";

    request = ViewScrollRequest{"section9", 4, ViewAnimation{ViewAnimation::Curve::linear, 0.2}};
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 0) << "an eased scroll starts where it is";
    EXPECT_TRUE(scene.host.isAnimating());
    scene.now = 0.1;
    scene.host.takeDamage();  // a frame of the panel builds the next step
    // The wanted offset, 475 - 60 = 415, is held to 380 before the ease starts: half-way shows
    // 190, not 207.5.
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 190);
    scene.now = 0.3;
    scene.host.rebuild();
    EXPECT_EQ(scene.host.scrollOffset("scroll"), 380) << "no further than the content's end";
    EXPECT_FALSE(scene.host.isAnimating());
}

// A gradient mask fades what the node draws to clear at its edges over the
// lengths it names, and leaves the middle as it is.
TEST(ViewWindowRuntime, AGradientMaskFadesTheNodeAtItsEdges) {
    RuntimeScene scene;
    scene.root([&] {
        ViewNode faded = runtimeBox("faded", 40, 100);
        faded.backgrounds = {ViewShape{ShapeKind::roundedRect, 0, ViewColor{1, 1, 1, 1}, std::nullopt, 0, {}}};
        // The fade takes 20 at the top and 10 at the bottom. The fill is opaque white, so a
        // pixel's alpha is the mask's strength there: about half at row 10 and at row 95, full at
        // row 50.
        faded.gradientMask = ViewGradientMask{false, 20, 10};
        ViewNode root;
        root.kind = ViewNode::Kind::vstack;
        root.children.push_back(std::move(faded));
        return root;
    });
    ViewSurface surface({40, 100}, 1);
    scene.host.render(surface);
    const auto alphaAt = [&](int y) { return static_cast<int>(surface.row(y)[20] >> 24); };
    EXPECT_LT(alphaAt(0), 16);
    EXPECT_NEAR(alphaAt(10), 128, 16);
    EXPECT_EQ(alphaAt(50), 255);
    EXPECT_NEAR(alphaAt(95), 128, 20);
    EXPECT_LT(alphaAt(99), 20);
}

TEST(ViewWindowRuntime, HitTestsPassOverWhatIsDisabledShowsNothingOrLetsClicksThrough) {
    const struct {
        const char* what;
        std::function<void(ViewNode&)> change;
        const char* hit;
    } cases[] = {
        {"as it is", [](ViewNode&) {}, "front"},
        {"disabled", [](ViewNode& n) { n.disabled = true; }, "back"},
        {"at opacity 0", [](ViewNode& n) { n.opacity = 0; }, "back"},
        {"hit testing off", [](ViewNode& n) { n.allowsHitTesting = false; }, "back"},
    };
    for (const auto& c : cases) {
        RuntimeScene scene;
        std::string tapped;
        scene.root([&] {
            ViewNode stack;
            stack.kind = ViewNode::Kind::zstack;
            stack.id = "stack";
            for (const char* id : {"back", "front"}) {
                ViewNode box = runtimeBox(id, 40, 40);
                // id is captured by value, since the loop variable is gone by the time the tap
                // comes.
                box.onTap = [&tapped, id] { tapped = id; };
                stack.children.push_back(std::move(box));
            }
            // Both boxes fill the same place and the later child lies on top, so the change goes
            // to the last one. When that one cannot be hit, the tap has to reach the one behind.
            c.change(stack.children.back());
            return stack;
        });
        scene.host.handle({PanelPointerEvent::Kind::leftDown, {20, 20}, 0, 1});
        scene.host.handle({PanelPointerEvent::Kind::leftUp, {20, 20}, 0, 1});
        EXPECT_EQ(tapped, c.hit) << c.what;
    }
}

TEST(ViewWindowRuntime, StateByIdentityGoesWithTheChildThatLeftTheTree) {
    ViewStateMap<int> drafts;
    drafts.of("a") = 3;
    drafts.of("b") = 4;
    // sweep drops the entries that of was not asked for since the last sweep. Here both were, so
    // both stay; in the next round only a is, and b goes with its 4.
    drafts.sweep();
    drafts.of("a");
    drafts.sweep();
    EXPECT_EQ(drafts.size(), 1u);
    ASSERT_TRUE(drafts.find("a"));
    EXPECT_EQ(*drafts.find("a"), 3);
    EXPECT_EQ(drafts.of("b"), 0) << "back in the tree: it starts anew";
}

}  // namespace
}  // namespace kestrune
