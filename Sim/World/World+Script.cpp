/*
 * Carries out one step of a script by passing its action to the matching World call. A visitor
 * picks the handler by the action's type, fills in what the step left out from the window's
 * present state, and calls the same World methods that other callers can use. Several handlers
 * write a refusal to the journal instead of raising it, so that the script can go on.
 */
#include "Sim/World/World.hpp"

#include <stdexcept>

namespace kestrune::sim {

void World::runScriptStep(const ScriptStep& step) {
    // Needs a call operator for each alternative of step.action, since std::visit does not compile
    // without one. It holds the world by reference and lives only for the visit.
    struct Run {
        World& world;
        void operator()(const SelfMove& move) const {
            const WindowRef ref = world.window(move.window);
            if (!ref.window) {
                world.selfMove(move.window, Rect{});  // journalled as refused
                return;
            }
            // Starts from the present frame, so a step that gives only a position keeps the size,
            // and the reverse.
            Rect frame = ref.window->frame;
            if (move.position) frame.origin = *move.position;
            if (move.size) frame.size = *move.size;
            world.selfMove(move.window, frame);
        }
        void operator()(const SetAttribute& set) const {
            const WindowRef ref = world.window(set.window);
            if (!ref.window) {
                // Journalled under pid 0, as no window means no app to name.
                world.journalApp(0, "app.setAttribute", {std::to_string(set.window), set.attribute}, "no such window");
                return;
            }
            // One of the three is applied, in this order: a title wins over a value, and a value
            // over an error.
            if (set.title) {
                ref.window->title = *set.title;
                world.noteVisibleChange();
            } else if (set.value) {
                ref.window->attributes[set.attribute] = *set.value;
            } else if (set.error) {
                // The error is not stored on the window. It becomes a fault on ax.copyAttribute,
                // matched by this window and attribute, with the step's seconds passed along.
                FaultRecord failing{"ax.copyAttribute",
                                    {{"window", std::to_string(set.window)}, {"attribute", set.attribute}},
                                    FaultEffect::error(*set.error),
                                    std::nullopt,
                                    0,
                                    set.seconds};
                // addFault can refuse the record; its reason is then journalled under the app's
                // pid, or 0 if the window has none.
                if (auto added = world.addFault(std::move(failing)); !added)
                    world.journalApp(ref.app ? ref.app->pid : 0, "app.setAttribute", {set.attribute}, added.error());
            }
        }
        void operator()(const CloseWindow& close) const { world.closeWindow(close.window); }
        void operator()(const Reincarnate& again) const { world.reincarnate(again.window, again.as, again.gap); }
        void operator()(const StaleElement& stale) const { world.renewElement(stale.window); }
        void operator()(const TearOff& tear) const {
            const WindowRef ref = world.window(tear.window);
            WindowState torn;
            torn.id = tear.id;
            // The torn-off window takes its title and frame from the source, set 30 points right
            // and down: (100, 80) becomes (130, 110). Without a source window both keep their
            // defaults.
            if (ref.window) {
                torn.title = ref.window->title;
                torn.frame = ref.window->frame;
                torn.frame.origin.x += 30;
                torn.frame.origin.y += 30;
            }
            // Values given by the step come last, so an explicit frame replaces the shifted one
            // entirely.
            if (tear.title) torn.title = *tear.title;
            if (tear.frame) torn.frame = *tear.frame;
            world.tearOff(tear.window, std::move(torn), tear.to, tear.seconds);
        }
        void operator()(const StealFocus& steal) const { world.stealFocus(steal.app, steal.window); }
        void operator()(const LaunchApp& launch) const {
            // A launch refused with invalid_argument ends up in the journal; other exceptions
            // still leave runScriptStep.
            try {
                world.launch(launch.app);
            } catch (const std::invalid_argument& refused) {
                world.journalApp(launch.app.pid, "app.launch", {launch.app.name}, refused.what());
            }
        }
        void operator()(const QuitApp& quit) const {
            if (!world.quit(quit.app)) world.journalApp(quit.app, "app.quit", {}, "not running");
        }
        void operator()(const OpenWindow& open) const {
            WindowState window;
            window.id = open.id;
            window.title = open.title;
            window.frame = open.frame;
            // Both outcomes are journalled, with the new window's number or the word refused.
            const auto number = world.openWindow(open.app, std::move(window));
            world.journalApp(open.app, "app.openWindow", {open.title}, number ? std::to_string(*number) : "refused");
        }
        void operator()(const PressKey& press) const { world.pressKey(press.keyCode, press.modifiers); }
        void operator()(const DesktopChange& change) const {
            switch (change.op) {
            case DesktopChange::Op::add: world.addDesktop(change.display); break;
            case DesktopChange::Op::remove: world.removeDesktop(change.space); break;
            case DesktopChange::Op::move: world.moveDesktop(change.space, change.to); break;
            }
        }
        void operator()(const DisplayChange& change) const {
            using Kind = DisplayChange::Kind;
            const DisplayId id = change.display.id;
            // Stays false unless the chosen call succeeds, so a failed change is journalled as
            // refused.
            bool done = false;
            switch (change.kind) {
                case Kind::add: done = world.addDisplay(change.display); break;
                case Kind::remove: done = world.removeDisplay(id); break;
                case Kind::resize: done = world.resizeDisplay(id, change.size); break;
                case Kind::rotate: done = world.rotateDisplay(id); break;
            }
            if (!done) world.journalApp(0, "display.change", {std::to_string(id)}, "refused");
        }
        void operator()(const MissionControlStep& step) const {
            using Op = MissionControlStep::Op;
            switch (step.op) {
                case Op::open:
                    // The state is checked first, so opening twice or closing twice has no further
                    // effect.
                    if (!world.state().missionControlOpen) world.exposeAwake();
                    break;
                case Op::close:
                    if (world.state().missionControlOpen) world.closeMissionControl();
                    break;
                case Op::drag: world.missionControlDrag(step.window, step.space); break;
                case Op::dragTile: world.missionControlTileDrag(step.space, step.to); break;
            }
        }
        void operator()(const ClickStep& step) const { world.click(step.point, step.right, step.modifiers, step.count); }
        void operator()(const DragStep& step) const { world.drag(step.from, step.to, step.modifiers); }
        void operator()(const ScrollStep& step) const {
            world.userScroll(step.dx, step.dy, step.lines, step.phases, step.momentum);
        }
    };
    // The visitor is a temporary, which is enough because the visit finishes within this
    // statement.
    std::visit(Run{*this}, step.action);
}

}  // namespace kestrune::sim
