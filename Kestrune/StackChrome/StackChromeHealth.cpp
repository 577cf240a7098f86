/*
 * Joins the window server's answer to each entry's item: observations asks once about the chrome
 * windows, observeEntry turns the answer into an Observed, and Observed::problem names at most one
 * disagreement. observe logs the result, queueing itself again while chrome moves or cannot be
 * read; heal rebuilds through recard when a problem is found. Both consult chromeMoving first,
 * since chrome in motion need not stand where its item says. chromeStatus is separate: it logs
 * hosting records and Space levels without judging them.
 */
#include "Kestrune/StackChrome/StackBackdropController.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/HostLifecycle/WindowOnscreenStates.hpp"
#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Kestrune/StackChrome/StackTrace.hpp"

#include <charconv>
#include <cmath>

// Comparing each stack's chrome with what the window server shows, naming
// the disagreement, writing observation and status lines, and healing by
// building all chrome again. None of it keeps state.

namespace kestrune {

namespace {

// In points, per edge: a card drawn exactly 2 off still passes, one drawn 2.5 off does not.
constexpr double misplacedBy = 2;
constexpr double observeRetrySeconds = 0.05;

// A NaN edge can make the comparison with misplacedBy false and pass for a well placed card, so
// observeEntry drops such a rectangle first.
bool finite(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

std::string rectOrNone(const std::optional<Rect>& rect) { return rect ? formatRect(*rect) : "none"; }

}  // namespace

// The first match wins, so the order ranks the findings. With no card expected nothing is wrong,
// not even with the scrollbar, and the bar is judged only once the card is on screen and in place.
std::optional<std::string> StackBackdropController::Observed::problem() const {
    if (!expected) return std::nullopt;
    if (!cardOnScreen) return "unreadable";
    if (!*cardOnScreen) return "card-missing";
    if (!drawn) return "unreadable";
    // The largest distance between matching edges, so a wrong size counts like a wrong position:
    // expected x 100 to 500 but drawn 100 to 510 gives 10, which is misplaced.
    const double off = std::max({std::abs(drawn->minX() - expected->minX()), std::abs(drawn->minY() - expected->minY()),
                                 std::abs(drawn->maxX() - expected->maxX()), std::abs(drawn->maxY() - expected->maxY())});
    if (off > misplacedBy) return "card-misplaced";
    // An unreported bar is unequal to true and so counts as missing here, while the next test does
    // not take it for an extra one.
    if (overflow && barOnScreen != true) return "bar-missing";
    if (!overflow && barOnScreen == true) return "bar-extra";
    return std::nullopt;
}

std::string StackBackdropController::Observed::line() const {
    const char* card = !cardOnScreen ? "unknown" : *cardOnScreen ? "onscreen" : "missing";
    const char* bar = !barOnScreen ? "unknown" : *barOnScreen ? "onscreen" : "hidden";
    return "stacks: chrome observe sid=" + sid.raw + " expected=" + rectOrNone(expected) + " card=" + card +
           " drawn=" + rectOrNone(drawn) + " bar=" + bar + " overflow=" + (overflow ? "1" : "0") +
           " problem=" + problem().value_or("none");
}

StackBackdropController::Observed StackBackdropController::observeEntry(const Entry& entry,
                                                                    const std::map<WindowNumber, bool>& onscreen) {
    const Item& item = entry.item;
    Observed seen;
    seen.sid = item.id;
    const Rect expected = item.backdrop.intersection(item.bounds);
    // A card with only a 0.5 point strip left inside its bounds gets no expected rectangle, and so
    // can have no problem.
    if (!expected.isNull() && expected.width() >= 1 && expected.height() >= 1) seen.expected = expected;
    // A window absent from the answer leaves the flag empty, which problem reports as unreadable,
    // not as missing.
    if (auto flag = onscreen.find(entry.backdrop->windowNumber()); flag != onscreen.end())
        seen.cardOnScreen = flag->second;
    if (!entry.card) {
        // The panel's frame, already turned into top-left coordinates.
        if (entry.backdrop->isVisible()) seen.drawn = entry.backdrop->frame();
    } else if (auto transform = context_.spaceMover().readTransform(entry.card->space)) {
        // The transform holds the negated shift, so subtracting it gives the place on screen: home
        // x 1000 with tx -500 shows at 1500. The clip is the bounds recorded at hosting, not the
        // item's current ones.
        const Rect shown = entry.card->home.offsetBy(-transform->tx, -transform->ty).intersection(entry.card->bounds);
        if (!shown.isNull()) seen.drawn = shown;
    }
    if (seen.drawn && !finite(*seen.drawn)) seen.drawn.reset();
    if (entry.scrollbar) {
        if (auto flag = onscreen.find(entry.scrollbar->windowNumber()); flag != onscreen.end())
            seen.barOnScreen = flag->second;
    } else {
        // Having no panel is a definite answer, so a stack that overflows without one is reported
        // as bar-missing.
        seen.barOnScreen = false;
    }
    // A track alone is not enough: when the gutter lies wholly outside the bounds, no bar is
    // expected.
    seen.overflow = item.track.has_value() && item.gutter.intersects(item.bounds);
    return seen;
}

std::vector<StackBackdropController::Observed> StackBackdropController::observations() {
    std::vector<WindowNumber> windows;
    for (const auto& [id, entry] : entries) {
        windows.push_back(entry.backdrop->windowNumber());
        if (entry.scrollbar) windows.push_back(entry.scrollbar->windowNumber());
    }
    std::map<WindowNumber, bool> onscreen;
    if (!windows.empty()) {
        // One query covers all cards and bars, so the observations compared with each other come
        // from the same moment.
        context_.host().graphics().describeWindowsInto(windows, described_);
        onscreen = windowOnscreenStates(described_);
    }
    // The entries are kept in ascending order of stack id.
    std::vector<Observed> out;
    out.reserve(entries.size());
    for (const auto& [id, entry] : entries) out.push_back(observeEntry(entry, onscreen));
    return out;
}

bool StackBackdropController::chromeMoving() {
    return !following.empty() || !riding.empty() || context_.hostGlide().isActive();
}

void StackBackdropController::observe(int retries) {
    const auto unreadable = [](const std::vector<Observed>& seen) {
        for (const Observed& one : seen)
            if (one.problem() == std::optional<std::string>("unreadable")) return true;
        return false;
    };
    const auto retry = [&] {
        // The weak reference lets a queued attempt lapse quietly if the controller is gone by
        // then.
        context_.host().mainQueue().after(observeRetrySeconds, [weak = weakSelf(), retries] {
            if (auto self = weak.lock()) self->observe(retries - 1);
        });
    };
    const bool moving = chromeMoving();
    // Motion uses up attempts like an unreadable answer does. observe(2) during a long glide tries
    // again after about 0.05 and 0.1 s, then reports anyway with moving=1 on each stack's line.
    if (moving && retries > 0) {
        retry();
        return;
    }
    const std::vector<Observed> seen = observations();
    if (!moving && unreadable(seen) && retries > 0) {
        retry();
        return;
    }
    Logger& logger = context_.logger();
    for (const Observed& one : seen) logger.log(LogLevel::info, one.line() + (moving ? " moving=1" : ""));
    logger.log(LogLevel::info, "stacks: chrome observed n=" + std::to_string(seen.size()));
}

void StackBackdropController::chromeStatus() {
    SpaceMover& mover = context_.spaceMover();
    Logger& logger = context_.logger();
    const auto level = [&](SpaceId space) {
        const auto read = mover.absoluteLevel(space);
        return read ? std::to_string(*read) : std::string("nil");
    };
    for (const auto& [id, entry] : entries) {
        const std::string head = "stacks: chrome status sid=" + id.raw;
        const auto hostedLine = [&](const char* label, const StackChromePanel* panel, const std::optional<Hosted>& hosted) {
            // Chrome placed by frame has no hosting record and gets no line here; its stack still
            // gets the child container line below.
            if (!panel || !hosted) return;
            const WindowNumber window = panel->windowNumber();
            // Level and membership are read live, while shown, home and translation come from the
            // record, so one line sets both side by side.
            logger.log(LogLevel::info, head + " " + label + " wid=" + std::to_string(window) +
                                           " space=" + std::to_string(hosted->space) + " level=" + level(hosted->space) +
                                           " membership=" + formatSpaceList(mover.bridgedSpacesForWindow(window)) +
                                           " shown=" + (hosted->shown ? "true" : "false") +
                                           " home=" + formatRect(hosted->home) + " translation=" +
                                           shortestDecimal(hosted->translation.x) + "," +
                                           shortestDecimal(hosted->translation.y));
        };
        hostedLine("backdrop", entry.backdrop.get(), entry.card);
        hostedLine("scrollbar", entry.scrollbar.get(), entry.bar);
        const std::optional<SpaceId> space = entry.item.glideSpace;
        // A stack without a glide container is logged as space=0 level=nil.
        logger.log(LogLevel::info, head + " child container space=" + std::to_string(space.value_or(0)) +
                                       " level=" + (space ? level(*space) : std::string("nil")));
    }
}

std::optional<std::vector<std::string>> StackBackdropController::heal(const std::string& trigger) {
    if (chromeMoving()) return std::nullopt;
    const std::vector<Observed> seen = observations();
    std::vector<std::string> problems;
    for (const Observed& one : seen) {
        const auto problem = one.problem();
        // One unreadable stack calls off the healing of all, even when problems were already
        // collected, because recard rebuilds every stack and not just the faulty one.
        if (problem == std::optional<std::string>("unreadable")) return std::nullopt;
        if (problem) problems.push_back(one.sid.raw + ":" + *problem);
    }
    // An empty list means checked and in order, unlike none, which means no verdict was possible.
    if (problems.empty()) return problems;
    std::string joined;
    for (const std::string& problem : problems) joined += (joined.empty() ? "" : ",") + problem;
    context_.logger().log(LogLevel::warn, "stacks: chrome healed trigger=" + trigger + " was=[" + joined + "]");
    recard();
    // These are the problems seen before the rebuild; the new chrome is not observed here.
    return problems;
}

void StackBackdropController::recard() {
    std::map<std::string, std::vector<Item>> byDisplay;
    std::vector<StackID> stacks;
    // The entries are in ascending stack id order, so each display's list is too.
    for (const auto& [id, entry] : entries) {
        // Items are copied out because the removal below takes away the entries they live in.
        byDisplay[entry.item.displayUUID].push_back(entry.item);
        stacks.push_back(id);
    }
    for (const StackID& stack : stacks) remove(stack);
    // Each display's items go in one call, since update makes the display match the list it is
    // given: passing them singly would leave only the last.
    for (const auto& [display, items] : byDisplay) update(items, display);
}

}  // namespace kestrune
