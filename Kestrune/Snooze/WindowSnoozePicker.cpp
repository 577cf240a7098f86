/*
 * Builds the snooze panel's view tree from the picker's state and turns key, pointer and panel
 * events into changes of that state. Typed text and the date control both write one date, which
 * Return and the Snooze button hand to `onConfirm`; a preset hands over its own date directly.
 * Handlers set fields first and then call `redraw`, which rebuilds the tree. A refusal keeps the
 * panel open, while success, Cancel and the close button end in `windowWillClose`, which runs
 * `onClose`. A picker starts open and cannot be reopened once closed.
 */
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/PanelPointerEvent.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewDatePicker.hpp"
#include "Kestrune/Views/ViewFixedGrid.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLabel.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewTextField.hpp"
#include "KestruneControl/Snooze/SnoozeTime.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr double insetSides = 22;
constexpr double insetTop = 20;
constexpr double insetBottom = 18;
// The width left between the side insets: 470 - 2 * 22 = 426.
constexpr double stackWidth = WindowSnoozePicker::contentSize.width - 2 * insetSides;
constexpr double presetWidth = 138;
constexpr double presetHeight = 42;
constexpr double rowSpacing = 8;
constexpr double datePickerWidth = 160;
constexpr std::int32_t floatingLevel = 3;
constexpr std::uint32_t moveToActiveSpace = 1u << 1;
constexpr std::uint32_t transientBehavior = 1u << 3;
/// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t pickerActivateIgnoringOtherApps = 1u << 1;

ViewNode gap(double height) {
    ViewNode box;
    box.kind = ViewNode::Kind::box;
    box.minHeight = height;
    return box;
}

bool isBlank(const std::string& text) { return WhiteSpace::trimmedSpaces(text).empty(); }

// Changes ASCII letters only; the bytes of multi-byte UTF-8 characters pass through untouched.
std::string pickerUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

// With `enabled` false the panel still opens and can be cancelled, but presets, inputs and the
// Snooze button are off; `note` can then say why, in red.
WindowSnoozePicker::WindowSnoozePicker(ProcessContext& context, Date date, std::string title,
                                       std::optional<std::string> note, bool enabled)
    : context_(context),
      calendar_(context.host().processInfo().timeZone()),
      format_{context.host().processInfo().timeZone(), context.host().processInfo().locale()},
      title_(std::move(title)),
      date_(date),
      enabled_(enabled),
      self_(std::make_shared<WindowSnoozePicker*>(this)) {
    if (note) setMessage(*note, Tone::red);
    else setMessage(defaultNote, Tone::secondary);
    const auto now = std::chrono::floor<std::chrono::seconds>(context.host().processInfo().wallClock());
    // Computed once, so the preset dates stay fixed however long the panel is open; only their
    // time labels are worked out again on each rebuild.
    presets_ = SnoozePresets::all(now, calendar_);
}

// The event handler is cleared before the panel closes, because `self_` is still alive in this
// body and a will-close would otherwise call back into a picker being destroyed. Destroying an
// open picker therefore does not run `onClose`.
WindowSnoozePicker::~WindowSnoozePicker() {
    content_.reset();
    if (panel_) {
        Panels& panels = context_.host().panels();
        panels.setEventHandler(*panel_, {});
        if (open_) panels.close(*panel_);
    }
}

std::string WindowSnoozePicker::mediumDateText(Date date) const { return format_.mediumDateShortTime(date); }

std::string WindowSnoozePicker::presetTimeText(Date date) const {
    const auto day = [&](Date at) {
        const auto wall = calendar_.wallTime(std::chrono::floor<std::chrono::seconds>(at));
        return wall ? std::optional(wall->date) : std::nullopt;
    };
    // Compares calendar days in the picker's time zone, not elapsed hours: at 23:00 a preset for
    // 09:00 next morning gets the weekday form, and a rebuild after midnight drops the weekday.
    const bool today = day(date) == day(context_.host().processInfo().wallClock());
    return format_.templated(today ? "jmm" : "EEEjmm", date);
}

// Only stores the text and tone; the caller must call `redraw` afterwards for an open panel to
// show them.
void WindowSnoozePicker::setMessage(std::string text, Tone tone) {
    message_ = std::move(text);
    tone_ = tone;
}

ViewNode WindowSnoozePicker::body() {
    std::weak_ptr<WindowSnoozePicker*> weak = self_;
    // Wraps a handler so that it does nothing once the picker is gone. The lock holds the shared
    // pointer cell, not the picker itself, so it does not extend the picker's life.
    const auto later = [weak](auto body) {
        return [weak, body](auto... arguments) {
            if (const auto self = weak.lock()) body(**self, arguments...);
        };
    };

    ViewNode root;
    root.kind = ViewNode::Kind::vstack;
    root.id = "snoozePicker";
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = contentSize.width;
    root.fixedHeight = contentSize.height;
    root.padding = EdgeInsets{insetTop, insetSides, insetBottom, insetSides};
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, UX::panelBase, std::nullopt, 0, {}});

    root.children.push_back(
        ViewLabel{"snoozePicker.heading", title_, 13, FontWeight::semibold, LabelColour::primary, stackWidth, 2, {}}.node());
    root.children.push_back(gap(16));

    std::vector<ViewNode> cells;
    for (std::size_t i = 0; i < presets_.size(); ++i) {
        const Date at(presets_[i].date);
        ViewPushButton button;
        button.id = "snoozePicker.preset" + std::to_string(i);
        button.title = presets_[i].label + "\n" + presetTimeText(at);
        // The index into `presets_` travels with the click and comes back as the argument of
        // `presetClicked`.
        button.tag = static_cast<std::int64_t>(i);
        button.enabled = enabled_;
        button.width = presetWidth;
        button.height = presetHeight;
        button.fontSize = 12;
        button.accessibilityLabel = "Snooze until " + mediumDateText(at);
        button.toolTip = "Returns " + mediumDateText(at);
        button.action = later([](WindowSnoozePicker& self, std::int64_t tag) { self.presetClicked(tag); });
        cells.push_back(button.node());
    }
    root.children.push_back(
        ViewFixedGrid{"snoozePicker.presets", 3, presetWidth, presetHeight, rowSpacing, rowSpacing}.node(std::move(cells)));
    root.children.push_back(gap(18));

    root.children.push_back(ViewLabel{"snoozePicker.caption", pickerUpper("Or choose a time"), 9, FontWeight::semibold,
                                      LabelColour::tertiary, stackWidth, 1, {}}
                                .node());
    root.children.push_back(gap(12));

    ViewTextField field;
    field.id = "snoozePicker.when";
    field.text = text_;
    field.placeholder = placeholder;
    field.accessibilityLabel = "Snooze time as text";
    field.enabled = enabled_;
    // `onFocus` sets the flag without looking at `enabled_`, so both this line and the key
    // handling in `handle` combine the two.
    field.focused = fieldFocused_ && enabled_;
    // The field takes what the date picker and the gap leave: 426 - 8 - 160 = 258.
    field.width = stackWidth - rowSpacing - datePickerWidth;
    field.onFocus = later([](WindowSnoozePicker& self) {
        self.fieldFocused_ = true;
        self.redraw();
    });
    ViewDatePicker picker;
    picker.id = "snoozePicker.date";
    picker.value = date_;
    picker.accessibilityLabel = "Restore date and time";
    picker.enabled = enabled_;
    picker.width = datePickerWidth;
    picker.onChange = later([](WindowSnoozePicker& self, Date date) { self.datePicked(date); });
    ViewNode inputs;
    inputs.kind = ViewNode::Kind::hstack;
    inputs.id = "snoozePicker.inputs";
    inputs.spacing = rowSpacing;
    inputs.fillsWidth = true;
    inputs.children.push_back(field.node());
    inputs.children.push_back(picker.node(calendar_));
    root.children.push_back(std::move(inputs));
    root.children.push_back(gap(12));

    root.children.push_back(ViewLabel{"snoozePicker.message", message_, 11, FontWeight::regular,
                                      tone_ == Tone::red ? LabelColour::red : LabelColour::secondary, stackWidth,
                                      std::nullopt, tone_ == Tone::red ? message_ : std::string()}
                                .node());
    root.children.push_back(gap(14));

    // Cancel is not tied to `enabled_`, and `cancelSnooze` does not test it either, so a disabled
    // picker can still be dismissed.
    ViewPushButton cancel;
    cancel.id = "snoozePicker.cancel";
    cancel.title = "Cancel";
    cancel.keyEquivalent = ViewPushButton::Key::escape;
    cancel.action = later([](WindowSnoozePicker& self, std::int64_t) { self.cancelSnooze(); });
    ViewPushButton confirm;
    confirm.id = "snoozePicker.confirm";
    confirm.title = "Snooze";
    confirm.keyEquivalent = ViewPushButton::Key::returnKey;
    confirm.enabled = enabled_;
    confirm.action = later([](WindowSnoozePicker& self, std::int64_t) { self.confirmSnooze(); });
    ViewNode buttons;
    buttons.kind = ViewNode::Kind::hstack;
    buttons.id = "snoozePicker.buttons";
    buttons.spacing = rowSpacing;
    buttons.fillsWidth = true;
    // The spacer comes first in a row that fills the width, which pushes both buttons to the
    // trailing edge.
    buttons.children.push_back(spacerNode());
    buttons.children.push_back(cancel.node());
    buttons.children.push_back(confirm.node());
    root.children.push_back(std::move(buttons));
    return root;
}

ViewHost& WindowSnoozePicker::viewHost() {
    if (!viewHost_) {
        ProcessInfo& process = context_.host().processInfo();
        viewHost_ = std::make_unique<ViewHost>(context_.textSystem(), [&process] { return process.uptime(); });
        std::weak_ptr<WindowSnoozePicker*> weak = self_;
        // The host calls this builder on every rebuild, so the tree reflects the state at that
        // moment; with the picker gone it gets an empty node.
        viewHost_->setRoot([weak] {
            const auto self = weak.lock();
            return self ? (*self)->body() : ViewNode{};
        }, contentSize.width);
    }
    return *viewHost_;
}

// Does nothing before the view host exists. The tree is rebuilt before the content is invalidated,
// so the next drawing uses the new one; without a panel only the rebuild happens.
void WindowSnoozePicker::redraw() {
    if (!viewHost_) return;
    viewHost_->rebuild();
    if (content_) content_->invalidate();
}

void WindowSnoozePicker::setText(std::string text) {
    text_ = std::move(text);
    textChanged(text_);
}

// Only text that parses moves `date_`. Blank, past or unreadable text changes the message and
// leaves the date alone: if "20m" was read and the text then becomes unreadable, the date picker
// still shows the "20m" result and Return confirms it.
void WindowSnoozePicker::textChanged(std::string text) {
    if (!open_) return;
    text_ = std::move(text);
    if (isBlank(text_)) {
        setMessage(defaultNote, Tone::secondary);
    } else {
        const auto now = std::chrono::floor<std::chrono::seconds>(context_.host().processInfo().wallClock());
        const auto parsed = SnoozeTime::parse(text_, now, calendar_);
        if (parsed) {
            date_ = Date(*parsed);
            setMessage("Returns " + mediumDateText(date_) + ".", Tone::secondary);
        } else if (parsed.error() == SnoozeTimeError::past) {
            setMessage(pastText, Tone::red);
        } else {
            setMessage(unreadableText, Tone::secondary);
        }
    }
    redraw();
}

// Leaves the typed text as it is. Since typing and picking write the same `date_`, whichever last
// gave a date decides what is confirmed.
void WindowSnoozePicker::datePicked(Date date) {
    if (!open_ || !enabled_) return;
    date_ = date;
    redraw();
}

void WindowSnoozePicker::confirmSnooze() {
    if (!open_ || !enabled_) return;
    // Editing ends first; what counts is the date the date picker shows.
    fieldFocused_ = false;
    confirm(date_);
}

void WindowSnoozePicker::presetClicked(std::int64_t tag) {
    if (!open_ || !enabled_) return;
    // The sign is tested before the cast to an unsigned index; a tag outside the list is ignored.
    if (tag < 0 || static_cast<std::size_t>(tag) >= presets_.size()) return;
    confirm(Date(presets_[static_cast<std::size_t>(tag)].date));
}

// A refusal from `onConfirm` shows its sentence and leaves the panel open for another try.
// Success, or no `onConfirm` set, closes it.
void WindowSnoozePicker::confirm(Date date) {
    if (onConfirm) {
        const auto outcome = onConfirm(date);
        if (!outcome) {
            setMessage(outcome.error().message, Tone::red);
            redraw();
            return;
        }
    }
    close();
}

void WindowSnoozePicker::cancelSnooze() { close(); }

void WindowSnoozePicker::close() {
    if (!open_) return;
    // The panel's will-close, heard within the close, ends the picker and may let go of it.
    const std::weak_ptr<WindowSnoozePicker*> alive = self_;
    if (panel_) {
        // The content draws into this panel, so it is released before the panel closes.
        content_.reset();
        context_.host().panels().close(*panel_);
    }
    // If `onClose` destroyed the picker during the panel's close, no member may be touched from
    // here on. Otherwise the call below is a no-op when will-close already ran, and the one that
    // runs `onClose` when there is no panel.
    if (alive.expired()) return;
    windowWillClose();
}

void WindowSnoozePicker::windowWillClose() {
    if (!open_) return;
    // Cleared before `onClose` runs, so a `close` called from inside it returns at once.
    open_ = false;
    content_.reset();
    // The owner may let go of the picker here.
    const auto keep = self_;
    // The callback is moved into a local first: it runs at most once, and it stays valid while
    // running even if it destroys the picker that held it.
    if (const auto closed = std::exchange(onClose, nullptr)) closed();
}

bool WindowSnoozePicker::handle(const PanelEvent& event) {
    using Kind = PanelEvent::Kind;
    // Handled ahead of the `open_` test and followed by an immediate return, because the picker
    // may no longer exist after `windowWillClose`.
    if (event.kind == Kind::willClose) {
        windowWillClose();
        return true;
    }
    if (!open_) return false;
    if (event.kind == Kind::keyDown && fieldFocused_ && enabled_) {
        // Edits a copy, so `text_` changes only through `setText`, which also parses the new text
        // and redraws.
        std::string edited = text_;
        switch (ViewTextField::apply(edited, event)) {
            case ViewTextField::Edit::changed: setText(std::move(edited)); return true;
            case ViewTextField::Edit::returnKey: confirmSnooze(); return true;
            case ViewTextField::Edit::escape: cancelSnooze(); return true;
            // A key the focused field does not use is reported as unhandled here and does not go
            // on to the button keys below.
            case ViewTextField::Edit::none: return false;
        }
    }
    if (event.kind == Kind::keyDown || event.kind == Kind::keyEquivalent) {
        switch (ViewPushButton::keyOf(event)) {
            case ViewPushButton::Key::returnKey: confirmSnooze(); return true;
            case ViewPushButton::Key::escape: cancelSnooze(); return true;
            case ViewPushButton::Key::none: return false;
        }
    }
    if (event.kind == Kind::cancelOperation) {
        cancelSnooze();
        return true;
    }
    if (const auto pointer = viewPointerEvent(event, contentSize.height)) {
        viewHost().handle(*pointer);
        if (content_) content_->invalidate();
        return true;
    }
    return false;
}

bool WindowSnoozePicker::windowVisible() const {
    return open_ && panel_ && context_.host().panels().isVisible(*panel_);
}

// The panel is created on the first call; later calls bring the same one forward and put focus
// back in the field.
void WindowSnoozePicker::show() {
    if (!open_) return;
    Host& host = context_.host();
    Panels& panels = host.panels();
    if (!panel_) {
        const auto screen = host.workspace().mainScreen();
        const Rect area = screen ? screen->frame : Rect{0, 0, contentSize.width, contentSize.height};
        PanelOptions options;
        options.title = panelTitle;
        // Centred on the main screen: on a 1440 by 900 screen at the origin the panel starts at x
        // = (1440 - 470) / 2 = 485 and y = (900 - 320) / 2 = 290. Without a screen the area equals
        // the panel's size, which places it at 0, 0.
        options.frame = Rect{area.minX() + (area.width() - contentSize.width) / 2,
                             area.minY() + (area.height() - contentSize.height) / 2, contentSize.width,
                             contentSize.height};
        options.level = floatingLevel;
        options.floating = true;
        options.collection = moveToActiveSpace | transientBehavior;
        options.closable = true;
        panel_ = panels.create(options);
        panels.setCanBecomeKey(*panel_, true);
        std::weak_ptr<WindowSnoozePicker*> weak = self_;
        panels.setEventHandler(*panel_, [weak](const PanelEvent& event) {
            const auto self = weak.lock();
            return self && (*self)->handle(event);
        });
        viewHost();
        // The drawing callback keeps this raw pointer, so `content_` must not outlive `viewHost_`;
        // the member order in the class destroys `content_` first.
        ViewHost* view = viewHost_.get();
        content_ = std::make_unique<PanelContentHost>(context_.viewCommits(), context_.logger(), *panel_,
                                                      [view](cairo_t* cr) { view->draw(cr); });
        content_->invalidate();
    }
    host.workspace().activate(host.processInfo().ownPid(), pickerActivateIgnoringOtherApps);
    panels.makeKey(*panel_);
    panels.orderFrontRegardless(*panel_);
    fieldFocused_ = enabled_;
    redraw();
}

}  // namespace kestrune
