/*
 * Turns the coach model's current values into a tree of view nodes. body builds the card and its
 * shapes, adds the header and the instruction, and then one block chosen by the mode: the lesson
 * or its recording form, the warm-up, or the no-windows row. The small builders at the top supply
 * rows, columns, texts and buttons with shared defaults, which callers adjust on the returned
 * node. The tree is a snapshot: texts, flags and callbacks are copied from the model as it is
 * built, so a later change of the model shows only in the next tree.
 */
#include "Kestrune/Onboarding/CoachView.hpp"

#include "Kestrune/Overlays/Keycap.hpp"
#include "Kestrune/ShortcutRecorder/ShortcutRecorder.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewFitToWidth.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

namespace {

// The width between the card's side paddings; every text limit here is derived from it, so texts
// follow a change of width or padding.
constexpr double coachInner = CoachView::width - 2 * CoachView::padding;
constexpr ViewColor coachOrange{1, 0.58, 0, 1};

/// Runs the callback when it is set at the time of the press.
template <class... Arguments>
std::function<void(std::int64_t)> coachPress(const std::function<void(Arguments...)>& callback, Arguments... arguments) {
    // The lambda owns copies of the callback and its arguments, so it does not refer back to the
    // model's storage. The number a button passes is dropped; what the callback receives is bound
    // here, as the jump buttons do with their target's id.
    return [callback, arguments...](std::int64_t) {
        if (callback) callback(arguments...);
    };
}

// Covers buttons that need just an id, a title, an action and a style. Back, Cancel and the
// recording's primary button are built by hand because they also set an enabled state or a key
// equivalent.
ViewNode coachButton(std::string id, std::string title, std::function<void(std::int64_t)> action,
                     const ViewEnvironment& environment,
                     ViewPushButton::Style style = ViewPushButton::Style::bordered) {
    ViewPushButton button;
    button.id = std::move(id);
    button.title = std::move(title);
    button.width = 0;
    button.style = style;
    button.action = std::move(action);
    return button.node(environment);
}

ViewNode coachText(std::string id, std::string content, double size, ViewColor colour, bool wraps) {
    ViewNode node = ViewTextStyle::text(std::move(id), std::move(content), ViewTextStyle::body);
    // Starts from the body style and overrides the size of the first run, so the text node must
    // come back with at least one run, even for an empty string.
    node.text->runs.front().size = size;
    node.foreground = colour;
    if (wraps) {
        node.text->maxWidth = coachInner;
        node.text->wraps = true;
    }
    return node;
}

// Keeps the style's own size and sets no width limit; a caller whose text may be long sets
// maxWidth, and wraps if wanted, on the result.
ViewNode coachStyled(std::string id, std::string content, ViewTextStyle::Style style, ViewColor colour) {
    ViewNode node = ViewTextStyle::text(std::move(id), std::move(content), style);
    node.foreground = colour;
    return node;
}

ViewNode coachRow(std::string id, double spacing) {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = std::move(id);
    row.spacing = spacing;
    row.fillsWidth = true;
    return row;
}

ViewNode coachColumn(std::string id, double spacing) {
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.id = std::move(id);
    column.spacing = spacing;
    column.alignment = ViewNode::Alignment::topLeading;
    column.fillsWidth = true;
    return column;
}

ViewNode coachSpacer(double least) {
    // The least width matters where a row is measured at its ideal width, as the lesson's halves
    // are.
    ViewNode spacer = spacerNode();
    spacer.minWidth = least;
    return spacer;
}

}  // namespace

ViewNode CoachView::body(const ViewEnvironment& given) const {
    // The argument is const, so the forced dark flag goes into a copy. The blocks below must be
    // given this copy, or their buttons would be built with the caller's appearance.
    ViewEnvironment environment = given;
    // The panel is always dark.
    environment.dark = true;

    ViewNode card = coachColumn("coach", 20);
    // coachColumn makes a column that fills its parent; the card has a fixed width instead.
    card.fillsWidth = false;
    card.fixedWidth = width;
    card.padding = EdgeInsets{padding, padding, padding, padding};
    // Background, border and clip share one radius and continuous corners. Changing one alone
    // would make their edges part at the corners.
    ViewShape back{ShapeKind::roundedRect, cornerRadius, std::nullopt, std::nullopt, 0, {}};
    back.continuousCorners = true;
    // The order decides: reduced transparency comes first, so even system 26 gets the solid base
    // instead of glass. Older systems take both a material and a fill from the panel layers.
    if (environment.reduceTransparency) {
        back.fill = UX::panelBase;
    } else if (environment.osMajor >= 26) {
        back.material = ViewMaterial::glass;
    } else {
        const UX::PanelLayers layers = UX::PanelBackground{false}.layers();
        back.material = layers.material;
        back.fill = layers.fill;
    }
    card.backgrounds.push_back(back);
    // The fainter white16 is used only on system 26 or later without increased contrast. System 15
    // gets white24 either way, and 26 gets it once contrast is increased.
    ViewShape border{ShapeKind::roundedRect, cornerRadius, std::nullopt,
                     environment.increasedContrast || environment.osMajor < 26 ? UX::white24 : UX::white16, 0.75, {}};
    border.continuousCorners = true;
    card.overlays.push_back(border);
    ViewShape clip{ShapeKind::roundedRect, cornerRadius, UX::white, std::nullopt, 0, {}};
    clip.continuousCorners = true;
    card.clipShape = clip;

    card.children.push_back(header(environment));
    std::string instruction;
    switch (model.mode()) {
        case CoachModel::Mode::warmup: instruction = warmupText; break;
        case CoachModel::Mode::noWindows: instruction = noWindowsText; break;
        // Only a missing note falls back to the instruction; a note that is set but empty shows an
        // empty line. The other two modes read neither.
        case CoachModel::Mode::lesson: instruction = model.note().value_or(model.instruction()); break;
    }
    card.children.push_back(coachText("coach.instruction", std::move(instruction), 15, UX::textSecondary, true));
    switch (model.mode()) {
        case CoachModel::Mode::lesson:
            // A recording replaces the whole lesson block, footer included, so Back and Skip Step
            // are not offered while it lasts. In the other modes a recording left in the model is
            // not drawn.
            card.children.push_back(model.recording() ? recordingBlock(*model.recording(), environment)
                                                      : lesson(environment));
            break;
        case CoachModel::Mode::warmup: card.children.push_back(warmup(environment)); break;
        case CoachModel::Mode::noWindows: card.children.push_back(noWindows(environment)); break;
    }
    return card;
}

ViewNode CoachView::header(const ViewEnvironment& environment) const {
    ViewNode row = coachRow("coach.header", 8);
    row.alignsFirstBaseline = true;
    if (!model.title().empty()) {
        // The limit from coachText is lowered below by 52: 8 for the spacer's least width, 28 for
        // the Exit button and 16 for the row's two gaps of 8. Change those sizes together.
        ViewNode title = coachText("coach.title", model.title(), 22, UX::textPrimary, true);
        title.text->runs.front().weight = FontWeight::semibold;
        // Room for the spacer and the Exit button beside it.
        title.text->maxWidth = coachInner - 8 - 28 - 16;
        title.accessibility.label = model.title();
        title.accessibility.traits = {AccessibilityTrait::header};
        row.children.push_back(std::move(title));
    }
    row.children.push_back(coachSpacer(8));
    ViewNode mark;
    mark.kind = ViewNode::Kind::symbol;
    mark.id = "coach.exit.mark";
    mark.symbol = "xmark";
    mark.symbolSize = 12;
    mark.symbolWeight = FontWeight::bold;
    mark.foreground = UX::textTertiary;
    // The mark is only 12 points, so a fixed 28 by 28 frame gives the plain button its full size.
    ViewNode frame;
    frame.kind = ViewNode::Kind::zstack;
    frame.id = "coach.exit.frame";
    frame.fixedWidth = 28;
    frame.fixedHeight = 28;
    frame.children.push_back(std::move(mark));
    ViewPushButton exit;
    exit.id = "coach.exit";
    exit.width = 28;
    exit.height = 28;
    exit.style = ViewPushButton::Style::plain;
    exit.label = std::move(frame);
    exit.toolTip = "Exit Tour";
    exit.accessibilityLabel = "Exit Tour";
    exit.contentShape = true;
    exit.action = coachPress(model.onExit);
    row.children.push_back(exit.node(environment));
    return row;
}

// Compares each half's index with the number done. With three chords and one done, half 0 is drawn
// pressed with its own modifiers, half 1 follows the live keyboard and half 2 is a ghost, with
// "then" between them: five items. When all are done, no half follows the keyboard.
std::vector<ViewNode> CoachView::halfItems(const ViewEnvironment& environment) const {
    std::vector<ViewNode> items;
    const auto& chords = model.halfChords();
    // Clamped before the cast, since a negative count would become a huge unsigned number and mark
    // every half as done.
    const auto done = static_cast<std::size_t>(std::max(0, model.halvesDone()));
    const bool pops = model.flashTick() > 0 && !environment.reduceMotion;
    for (std::size_t i = 0; i < chords.size(); ++i) {
        if (i >= 1)
            items.push_back(coachStyled("coach.then." + std::to_string(i), "then", ViewTextStyle::caption, UX::textTertiary));
        // A half without a chord still takes its index, so the later halves keep their place in
        // the count. If it is the current one, no keycap follows the keyboard.
        if (!chords[i]) {
            items.push_back(coachStyled(halfID(i), "No shortcut", ViewTextStyle::caption, UX::textTertiary));
            continue;
        }
        ChordView view;
        view.chord = *chords[i];
        view.prominent = true;
        view.reduceMotion = environment.reduceMotion;
        view.victoryTick = model.flashTick();
        if (i < done) {
            view.heldModifiers = view.chord.modifierSet();
            view.keyPressed = true;
            view.victory = pops;
        } else if (i == done) {
            // The monitor may be null, in which case nothing counts as held or pressed.
            view.heldModifiers = model.monitor ? model.monitor->held() : KeyModifiers{};
            view.keyPressed = model.monitor && model.monitor->keyFlash();
        } else {
            view.ghost = true;
        }
        ViewNode row = view.build(halfID(i), environment.accent.current());
        row.accessibility.identifier = halfID(i);
        // The pressed caps show a finished half only to the eye, so the spoken label has to say
        // it.
        row.accessibility.label = spokenChord(view.chord) + (i < done ? ", done" : "");
        row.accessibility.childrenKept = false;
        items.push_back(std::move(row));
    }
    return items;
}

ViewNode CoachView::lesson(const ViewEnvironment& environment) const {
    ViewNode block = coachColumn("coach.lesson", 12);
    ViewNode change = coachButton("coach.change", "Change\u2026", coachPress(model.onChange), environment);
    change.accessibility.hint = "Record a different shortcut for this step.";

    ViewNode wide = coachRow("coach.halves.row", 8);
    wide.children = halfItems(environment);
    ViewNode narrow = coachColumn("coach.halves.column", 12);
    narrow.fillsWidth = false;
    // Copied before the spacer and the Change button join the row, so the column receives the
    // halves and their "then" texts alone.
    narrow.children = wide.children;
    // With the row's gaps of 8 on both sides, the spacer keeps at least 24 between the last half
    // and the Change button.
    wide.children.push_back(coachSpacer(8));
    // The row takes a copy and the column then takes the original by move; in the reverse order
    // the row would get a moved-from node.
    wide.children.push_back(change);
    narrow.children.push_back(std::move(change));
    // The row's ideal width counts its spacer at its least.
    ViewFitToWidth halves{"coach.halves", {std::move(wide), std::move(narrow)}};
    block.children.push_back(halves.node());

    ViewNode footer = coachRow("coach.footer", 8);
    footer.children.push_back(coachStyled("coach.step",
                                          "Step " + std::to_string(model.position()) + " of " + std::to_string(model.total()),
                                          ViewTextStyle::caption, UX::textTertiary));
    footer.children.push_back(coachSpacer(8));
    ViewPushButton back;
    back.id = "coach.back";
    back.title = "Back";
    back.width = 0;
    back.style = ViewPushButton::Style::bordered;
    // Back stays in the footer when there is no earlier step, only disabled, so the footer keeps
    // its layout.
    back.enabled = model.canGoBack();
    back.action = coachPress(model.onBack);
    footer.children.push_back(back.node(environment));
    footer.children.push_back(coachButton("coach.skip", "Skip Step", coachPress(model.onSkip), environment));
    block.children.push_back(std::move(footer));
    return block;
}

// Whether a primary choice is set selects the state. Without one the recorder is shown and waits
// for a chord; with one the recorder is gone, Return presses the primary button and Escape presses
// Cancel. A message may appear in either state, so a warning can stand under a recorder that still
// accepts another chord.
ViewNode CoachView::recordingBlock(const CoachModel::Recording& recording, const ViewEnvironment& environment) const {
    ViewNode block = coachColumn("coach.recording", 10);
    ViewNode capture = coachRow("coach.capture", 8);
    ViewNode action = coachStyled("coach.action", recording.actionTitle, ViewTextStyle::callout, UX::textSecondary);
    // Half the inner width at most, which leaves the other half for the recorder and Cancel.
    action.text->maxWidth = coachInner / 2;
    capture.children.push_back(std::move(action));
    if (!recording.primary) {
        ShortcutRecorder recorder;
        recorder.id = "coach.recorder";
        recorder.prompt = ShortcutRecorder::tourPrompt;
        recorder.width = 180;
        recorder.label = "Shortcut for " + recording.actionTitle;
        recorder.height = 32;
        // coachPress binds its arguments in advance, but the chord and the fn flag exist only at
        // the moment of capture, so this guard is written out. It also holds its own copy of the
        // callback.
        recorder.onCapture = [callback = model.onCapture](const KeyChord& chord, bool fn) {
            if (callback) callback(chord, fn);
        };
        // Cancelling inside the recorder and pressing the Cancel button end in the same callback.
        recorder.onCancel = [callback = model.onCancelRecording] {
            if (callback) callback();
        };
        capture.children.push_back(recorder.node(environment));
    }
    capture.children.push_back(spacerNode());
    ViewPushButton cancel;
    cancel.id = "coach.cancel";
    cancel.title = "Cancel";
    cancel.width = 0;
    cancel.style = ViewPushButton::Style::bordered;
    // While a choice is asked Escape cancels; otherwise the recorder takes it.
    cancel.keyEquivalent = recording.primary ? ViewPushButton::Key::escape : ViewPushButton::Key::none;
    cancel.action = coachPress(model.onCancelRecording);
    capture.children.push_back(cancel.node(environment));
    block.children.push_back(std::move(capture));

    if (recording.message) {
        ViewNode warning = coachRow("coach.warning", 6);
        warning.alignsFirstBaseline = true;
        ViewNode mark;
        mark.kind = ViewNode::Kind::symbol;
        mark.id = "coach.warning.mark";
        mark.symbol = "exclamationmark.triangle.fill";
        mark.symbolSize = ViewTextStyle::size(ViewTextStyle::callout);
        mark.foreground = coachOrange;
        mark.accessibility.hidden = true;
        warning.children.push_back(std::move(mark));
        ViewNode message = coachStyled("coach.message", *recording.message, ViewTextStyle::callout, UX::textPrimary);
        // The 24 leaves room for the row's gap of 6 and 18 for the mark, so a long message wraps
        // inside the card.
        message.text->maxWidth = coachInner - 24;
        message.text->wraps = true;
        warning.children.push_back(std::move(message));
        // The row is spoken as one element carrying the message, which is why the mark is hidden.
        warning.accessibility.identifier = "coach.warning";
        warning.accessibility.label = *recording.message;
        warning.accessibility.childrenKept = false;
        block.children.push_back(std::move(warning));
    }
    // Without any choice no row is added, since an empty one would still cost the column a gap. A
    // secondary choice can appear alone, beside the recorder, and has no key equivalent.
    if (recording.primary || recording.secondary) {
        ViewNode choices = coachRow("coach.choices", 8);
        if (recording.primary) {
            ViewPushButton primary;
            primary.id = "coach.primary";
            primary.title = *recording.primary;
            primary.width = 0;
            primary.style = ViewPushButton::Style::bordered;
            primary.keyEquivalent = ViewPushButton::Key::returnKey;
            primary.action = coachPress(model.onRecordingPrimary);
            choices.children.push_back(primary.node(environment));
        }
        if (recording.secondary)
            choices.children.push_back(coachButton("coach.secondary", *recording.secondary,
                                                   coachPress(model.onRecordingSecondary), environment));
        block.children.push_back(std::move(choices));
    }
    return block;
}

ViewNode CoachView::warmup(const ViewEnvironment& environment) const {
    ViewNode block = coachColumn("coach.warmup", 10);
    if (!model.jumpTargets().empty()) {
        ViewNode jumps = coachRow("coach.jumps", 8);
        // The target's id is copied into the press, so a button does not depend on the model's
        // list after it is built. The id also names the button's node, so it must be unique among
        // the targets.
        for (const CoachModel::JumpTarget& target : model.jumpTargets())
            jumps.children.push_back(
                coachButton(jumpID(target.id), "Go to " + target.label, coachPress(model.onJump, target.id), environment));
        block.children.push_back(std::move(jumps));
    }
    ViewNode row = coachRow("coach.continueRow", 8);
    // The spacer comes first and pushes the button to the trailing edge.
    row.children.push_back(spacerNode());
    row.children.push_back(coachButton("coach.continue", "Continue with Current Windows",
                                       coachPress(model.onContinueWithCurrentWindows), environment,
                                       ViewPushButton::Style::borderedProminent));
    block.children.push_back(std::move(row));
    return block;
}

// Done runs the same callback as the Exit button in the header, so both leave the tour the same
// way.
ViewNode CoachView::noWindows(const ViewEnvironment& environment) const {
    ViewNode row = coachRow("coach.doneRow", 8);
    row.children.push_back(spacerNode());
    row.children.push_back(
        coachButton("coach.done", "Done", coachPress(model.onExit), environment, ViewPushButton::Style::borderedProminent));
    return row;
}

}  // namespace kestrune
