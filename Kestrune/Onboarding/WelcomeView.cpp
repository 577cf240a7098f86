/*
 * Builds the welcome card's node tree and keeps what must survive a rebuild: the checkbox value,
 * the refusal, the picture's state and the image cache. Input reaches it through handlers in the
 * tree; `setScratchpad` and `defaultsChanged` update the flags and then call `changed_`, which
 * leads to a new `body`. The two buttons go straight to the callbacks in the inputs. Handlers that
 * need the view reach it through a weak hold on `self_`, so they do nothing once it is destroyed.
 */
#include "Kestrune/Onboarding/WelcomeView.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"
#include "Kestrune/Views/ViewToggle.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

namespace kestrune {

namespace {

constexpr double welcomeInset = 28;
/// The space bar presses the focused button.
constexpr std::uint16_t welcomeSpaceKey = 49;

// Wraps a handler so that it runs only while the view exists. The lock keeps the pointer's holder
// alive, not the view itself, so handlers and the view's destruction belong on the same thread.
template <class F>
auto welcomeGuarded(const std::shared_ptr<WelcomeView*>& self, F fn) {
    return [weak = std::weak_ptr<WelcomeView*>(self), fn](auto&&... arguments) {
        if (const auto view = weak.lock()) fn(**view, std::forward<decltype(arguments)>(arguments)...);
    };
}

}  // namespace

WelcomeView::WelcomeView(Inputs inputs, MainQueue& queue, std::function<void()> changed)
    : inputs_(std::move(inputs)), queue_(queue), changed_(std::move(changed)) {
    // Without a reader the box starts unticked.
    scratchpadEnabled_ = inputs_.storedScratchpadEnabled && inputs_.storedScratchpadEnabled();
}

// Covers a view destroyed while the row's `onDisappear` has not run and the timer is still going.
WelcomeView::~WelcomeView() {
    if (picture_->timer) picture_->timer->cancel();
}

// The flag follows the setter's answer, not the click. On a refusal it keeps its old value, and
// the rebuild below still runs, so the box is drawn from that value again and the refusal line
// appears.
void WelcomeView::setScratchpad(bool on) {
    if (!inputs_.setScratchpadEnabled) return;
    if (inputs_.setScratchpadEnabled(on)) {
        scratchpadDisableRefused_ = false;
        scratchpadEnabled_ = on;
    } else {
        scratchpadDisableRefused_ = true;
    }
    if (changed_) changed_();
}

void WelcomeView::defaultsChanged() {
    const bool stored = inputs_.storedScratchpadEnabled && inputs_.storedScratchpadEnabled();
    // The notification comes for any change of the defaults, so an unchanged flag ends here
    // without a rebuild, and a refusal on show stays.
    if (stored == scratchpadEnabled_) return;
    scratchpadEnabled_ = stored;
    scratchpadDisableRefused_ = false;
    if (changed_) changed_();
}

ViewNode WelcomeView::body(const ViewEnvironment& environment) {
    const ViewPalette palette = ViewPalette::of(environment);
    // The room between the side insets, 540 - 2 * 28 = 484; the picture and the wrapped texts
    // share it.
    const double inner = width - 2 * welcomeInset;
    ViewNode card;
    card.kind = ViewNode::Kind::vstack;
    card.id = "welcome";
    card.alignment = ViewNode::Alignment::topLeading;
    card.fixedWidth = width;
    card.spacing = 18;
    card.padding = EdgeInsets{12, welcomeInset, 24, welcomeInset};
    card.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, palette.window, std::nullopt, 0, {}});
    card.observes.push_back(ViewObservation{std::string(userDefaultsDidChangeNotification),
                                            welcomeGuarded(self_, [](WelcomeView& view) { view.defaultsChanged(); }),
                                            ViewObservation::Center::defaultCenter});

    ViewNode header;
    header.kind = ViewNode::Kind::hstack;
    header.id = "welcome.header";
    header.spacing = 12;
    ViewNode icon;
    // Without an image an empty box of the same size holds the place, so the title does not move.
    if (inputs_.icon) {
        icon = images_.node(*inputs_.icon, Size{48, 48});
    } else {
        icon.kind = ViewNode::Kind::box;
        icon.fixedWidth = 48;
        icon.fixedHeight = 48;
    }
    icon.id = "welcome.icon";
    icon.accessibility.hidden = true;
    header.children.push_back(std::move(icon));
    ViewNode heading = ViewTextStyle::text("welcome.title", title, ViewTextStyle::title);
    // Relies on the text having at least one run.
    heading.text->runs.front().weight = FontWeight::semibold;
    heading.foreground = palette.text;
    heading.accessibility.label = title;
    heading.accessibility.traits = {AccessibilityTrait::header};
    header.children.push_back(std::move(heading));
    card.children.push_back(std::move(header));

    // The struct is a temporary; `picture_` carries the highlight and the timer from one build to
    // the next.
    card.children.push_back(StripPicture{"welcome.picture", inputs_.outlines, inner, picture_, &queue_, changed_}.node(environment));

    ViewNode lead = ViewTextStyle::text("welcome.text", text, ViewTextStyle::body);
    lead.text->maxWidth = inner;
    lead.text->wraps = true;
    lead.foreground = palette.secondaryText;
    card.children.push_back(std::move(lead));

    // The refusal line sits inside this branch too, so without a setter neither it nor the box is
    // built.
    if (inputs_.setScratchpadEnabled) {
        ViewToggle box;
        box.id = "welcome.scratchpad";
        box.style = ViewToggle::Style::checkbox;
        box.title = "Enable Scratchpad";
        box.caption = "Keep windows in a strip you can show from any Desktop.";
        box.accessibilityLabel = "Enable Scratchpad";
        box.accessibilityHint = "Keep windows in a strip you can show from any Desktop.";
        const std::weak_ptr<WelcomeView*> weak = self_;
        // Written out instead of using `welcomeGuarded`, whose wrapper returns nothing, while a
        // getter must answer: false once the view is gone. It reads the flag at the time of the
        // call, not at the time of the build.
        box.isOn = ViewBinding<bool>{[weak] {
                                         const auto view = weak.lock();
                                         return view && (*view)->scratchpadEnabled_;
                                     },
                                     welcomeGuarded(self_, [](WelcomeView& view, bool on) { view.setScratchpad(on); })};
        card.children.push_back(box.node(environment));
        if (scratchpadDisableRefused_) {
            ViewNode line = ViewTextStyle::text("welcome.refusal", refusal, ViewTextStyle::callout);
            line.text->maxWidth = inner;
            line.text->wraps = true;
            line.foreground = palette.secondaryText;
            card.children.push_back(std::move(line));
        }
    }

    ViewNode buttons;
    buttons.kind = ViewNode::Kind::hstack;
    buttons.id = "welcome.buttons";
    buttons.fillsWidth = true;
    ViewPushButton skip;
    skip.id = "welcome.skip";
    skip.title = "Skip Tour";
    skip.width = 0;
    skip.style = ViewPushButton::Style::link;
    skip.keyEquivalent = ViewPushButton::Key::escape;
    // Holds its own copy of the callback, so the press needs nothing from this view, which the
    // callback may cause to be removed.
    skip.action = [onSkip = inputs_.onSkip](std::int64_t) {
        if (onSkip) onSkip();
    };
    buttons.children.push_back(skip.node(environment));
    buttons.children.push_back(spacerNode());
    ViewPushButton start;
    // The shared constant lets the window's owner put the focus on this button by id.
    start.id = startID;
    start.title = "Get Started";
    start.width = 0;
    start.style = ViewPushButton::Style::borderedProminent;
    start.controlSize = ViewPushButton::ControlSize::large;
    start.keyEquivalent = ViewPushButton::Key::returnKey;
    start.action = [onStart = inputs_.onStart](std::int64_t) {
        if (onStart) onStart();
    };
    ViewNode startNode = start.node(environment);
    // Return works through the key equivalent wherever the focus is, while the space bar needs
    // this handler on the focused button. Other events answer false and count as not handled.
    startNode.focusable = ViewFocusable{false, {}, [onStart = inputs_.onStart](const PanelEvent& event) {
                                            if (event.kind != PanelEvent::Kind::keyDown || event.keyCode != welcomeSpaceKey)
                                                return false;
                                            if (onStart) onStart();
                                            return true;
                                        }};
    buttons.children.push_back(std::move(startNode));
    card.children.push_back(std::move(buttons));
    return card;
}

}  // namespace kestrune
