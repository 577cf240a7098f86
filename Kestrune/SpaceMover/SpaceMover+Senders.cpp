/*
 * Turns typed arguments into bridged operations, sends them and unpacks the typed results. Most
 * synchronous sends pass through sendSync, which checks the class, records whether windows may
 * have changed Space, and reuses an operation kept by the thread. Window queries and transforms,
 * sent far more often, fill kept operations themselves and skip the recording because they move no
 * window. The recorded stamps let a caller go on using a known window-to-Space answer until a
 * later send could have changed it.
 */
#include "Kestrune/SpaceMover/SpaceMover.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace kestrune {

// Tests that the class exists but not its method encodings; comparing those is the gates' work.
bool SpaceMover::canSendSync(std::string_view cls) {
    const EntryPoints entries = entryPoints();
    return entries.objcMsgSend && entries.objcGetClass && services_.bridge.classExists(cls);
}

// The operation's class name labels the timed call.
SyncReply SpaceMover::performTimed(const BridgedOp& op) {
    return timedPlatformCall(services_.timing, NavTrace::Kind::ws, op.cls,
                             [&] { return services_.bridge.performSync(op); });
}

// Without requirePerformed, an operation that was initialised but not performed still yields its
// reply. destroySpace relies on this.
std::optional<SyncReply> SpaceMover::performMade(const BridgedOp& op, bool requirePerformed) {
    SyncReply reply = performTimed(op);
    if (!reply.initialised || (requirePerformed && !reply.performed)) return std::nullopt;
    return reply;
}

namespace {

// Raises `stamp` to `value` unless it holds a later one already.
void raiseStamp(std::atomic<std::uint64_t>& stamp, std::uint64_t value) {
    // A failed exchange reloads `held`, so the loop ends once this value or a later one is stored.
    // If a thread with count 8 arrives after count 9 was written, 9 stays.
    std::uint64_t held = stamp.load(std::memory_order_relaxed);
    while (held < value && !stamp.compare_exchange_weak(held, value, std::memory_order_acq_rel)) {
    }
}

}  // namespace

// Called before the operation goes out, so the stamp is already raised when the window server acts
// on it. A send that then fails still counts, which costs at most a needless query.
void SpaceMover::noteMembershipSend(std::string_view cls, std::span<const BridgeArg> args) {
    // What leaves every window on the Spaces that held it; any other class counts.
    static constexpr std::array<std::string_view, 12> leaves{
        bridgedClass::create,       bridgedClass::setName,      bridgedClass::withName,
        bridgedClass::setAbsoluteLevel, bridgedClass::getAbsoluteLevel, bridgedClass::show,
        bridgedClass::hide,         bridgedClass::setShape,     bridgedClass::setTransform,
        bridgedClass::getTransform, bridgedClass::setAlpha,     bridgedClass::copySpacesForWindows};
    if (std::find(leaves.begin(), leaves.end(), cls) != leaves.end()) return;
    // fetch_add returns the old value, hence the + 1: the first counted send gets stamp 1, and a
    // `since` of 0 predates them all.
    const std::uint64_t count = membershipSends_.fetch_add(1, std::memory_order_acq_rel) + 1;
    // These move only the windows their list names; anything else may move any window.
    static constexpr std::array<std::string_view, 3> naming{bridgedClass::moveToManagedSpace,
                                                            bridgedClass::addWindowsAndRemove,
                                                            bridgedClass::removeWindows};
    const BridgeArg* list = nullptr;
    if (std::find(naming.begin(), naming.end(), cls) != naming.end())
        for (const BridgeArg& arg : args)
            if (std::holds_alternative<WindowList>(arg) || std::holds_alternative<SignedWindowList>(arg)) {
                // With two window lists it is unclear which one is moved, so the send is treated
                // as able to move any window.
                if (list) {
                    list = nullptr;
                    break;
                }
                list = &arg;
            }
    // Also taken when a naming class arrives without a window list.
    if (!list) return raiseStamp(lastSendOfAny_, count);
    // Windows whose numbers share a remainder share a slot, so a clash can report a change that
    // did not happen but cannot hide one. Signed numbers go through 32-bit unsigned first: -1
    // becomes 4294967295 and is not widened to 64 bits of ones.
    const auto name = [&](std::uint64_t window) { raiseStamp(lastSendNaming_[window % lastSendNaming_.size()], count); };
    if (const auto* windows = std::get_if<WindowList>(list))
        for (WindowNumber window : windows->windows) name(window);
    else
        for (std::int32_t window : std::get<SignedWindowList>(*list).windows) name(static_cast<std::uint32_t>(window));
}

// `since` is a send count noted earlier. With since = 5, send 6 naming this window makes the
// answer false, send 6 naming a window in another slot leaves it true, and a send 6 that may move
// anything makes it false for every window.
bool SpaceMover::membershipUnchangedSince(WindowNumber window, std::uint64_t since) const {
    return lastSendOfAny_.load(std::memory_order_acquire) <= since &&
           lastSendNaming_[window % lastSendNaming_.size()].load(std::memory_order_acquire) <= since;
}

namespace {

// The operation each thread sends, kept so that its class and selector names
// (longer than a string holds in place) and its argument list reuse their
// storage from one send to the next. A send made while another is under way
// on the same thread builds its own.
struct SentOp {
    BridgedOp op;
    bool busy = false;
};
// One per thread, so no lock is needed; `busy` guards only against a nested send on the same
// thread.
thread_local SentOp sentOp;

class SentOpUse {
public:
    // free_ is initialised from `busy` before the body sets it. A nested use therefore gets free_
    // = false, and its destructor leaves the outer use's mark in place.
    SentOpUse() : free_(!sentOp.busy) { sentOp.busy = true; }
    ~SentOpUse() {
        if (free_) sentOp.busy = false;
    }
    SentOpUse(const SentOpUse&) = delete;
    SentOpUse& operator=(const SentOpUse&) = delete;
    /// The thread's kept operation, named; none while another send holds it.
    BridgedOp* op(std::string_view cls, std::string_view selector) {
        if (!free_) return nullptr;
        // Most sends repeat the last one's names.
        if (std::string_view(sentOp.op.cls) != cls) sentOp.op.cls.assign(cls);
        if (std::string_view(sentOp.op.initSelector) != selector) sentOp.op.initSelector.assign(selector);
        // The arguments of the previous send are still in it; the caller has to replace them
        // before performing.
        return &sentOp.op;
    }

private:
    bool free_;
};

}  // namespace

// None means the class could not be sent, the operation did not initialise or, when required, it
// was not performed.
std::optional<SyncReply> SpaceMover::sendSync(std::string_view cls, std::string_view selector,
                                              std::vector<BridgeArg> args, bool requirePerformed) {
    if (!canSendSync(cls)) return std::nullopt;
    // Has to come before the arguments are moved or swapped away below.
    noteMembershipSend(cls, args);
    SentOpUse use;
    BridgedOp* op = use.op(cls, selector);
    // Reached when another send on this thread holds the kept operation; overwriting that one
    // would change it while in use.
    if (!op) return performMade(BridgedOp{std::string(cls), std::string(selector), std::move(args)}, requirePerformed);
    // The previous list ends up in `args` and is freed on return.
    op->args.swap(args);
    return performMade(*op, requirePerformed);
}

bool SpaceMover::sendSyncPerformed(std::string_view cls, std::string_view selector, std::vector<BridgeArg> args) {
    return sendSync(cls, selector, std::move(args)).has_value();
}

// Needs the asynchronous perform symbol besides what a synchronous send needs. No reply comes
// back, so true is only the bridge's answer to the call and not a confirmed effect.
bool SpaceMover::sendAsync(std::string_view cls, std::string_view selector, std::vector<BridgeArg> args) {
    const EntryPoints entries = entryPoints();
    if (!entries.objcMsgSend || !entries.objcGetClass || !hasAsyncPerform() || !services_.bridge.classExists(cls))
        return false;
    noteMembershipSend(cls, args);
    // Owns its strings and arguments and leaves the thread's kept operation alone.
    const BridgedOp op{std::string(cls), std::string(selector), std::move(args)};
    return timedPlatformCall(services_.timing, NavTrace::Kind::ws, cls,
                             [&] { return services_.bridge.performAsync(op); });
}

namespace {

// Takes the result out of the reply, which is not used after.
template <class Result>
std::optional<Result> resultOf(std::optional<SyncReply>&& reply) {
    // A missing reply, a reply without a result and a result of another type all come out as none.
    if (!reply || !reply->result) return std::nullopt;
    Result* result = std::get_if<Result>(&*reply->result);
    if (!result) return std::nullopt;
    return std::move(*result);
}

}  // namespace

// The argument types follow the encoding "I16@20": a 32-bit unsigned value and then an object,
// here nil. An id of 0 is passed on for createSpace to reject.
std::optional<SpaceId> SpaceMover::performCreate() {
    const auto result = resultOf<SpaceIDResult>(
        sendSync(bridgedClass::create, "initWithOptions:values:", {std::uint32_t{1}, BridgeNil{}}));
    if (!result) return std::nullopt;
    return result->spaceID;
}

// An id of 0 is returned as it is; spaceIDNamed turns it into none.
std::optional<SpaceId> SpaceMover::performWithName(std::string_view cls, const std::string& name) {
    const auto result = resultOf<SpaceIDResult>(sendSync(cls, "initWithName:", {name}));
    if (!result) return std::nullopt;
    return result->spaceID;
}

// Allocates a new list on each call; the overload taking `spaces` lets a caller reuse one.
std::optional<std::vector<SpaceId>> SpaceMover::performSpacesForWindows(std::string_view cls,
                                                                        std::span<const WindowNumber> windows) {
    std::vector<SpaceId> spaces;
    if (!performSpacesForWindows(cls, windows, spaces)) return std::nullopt;
    return spaces;
}

namespace {

// Sent at every ownership check: the thread keeps one operation, filled in
// place for each query, so its names and lists keep their storage. A query
// sent while it is in use builds its own.
struct KeptSpacesQuery {
    BridgedOp op;
    bool inUse = false;
};

constexpr std::string_view spacesQuerySelector = "initWithOptions:windows:";

class KeptSpacesQueryUse {
public:
    // When the kept query is in use, kept_ is null: op() then builds one in own_, and the
    // destructor has no mark to clear.
    explicit KeptSpacesQueryUse(KeptSpacesQuery& kept) : kept_(kept.inUse ? nullptr : &kept) {
        if (kept_) kept_->inUse = true;
    }
    ~KeptSpacesQueryUse() {
        if (kept_) kept_->inUse = false;
    }
    KeptSpacesQueryUse(const KeptSpacesQueryUse&) = delete;
    KeptSpacesQueryUse& operator=(const KeptSpacesQueryUse&) = delete;

    /// The operation, its selector and the shape of its arguments in place.
    BridgedOp& op() {
        // Non-empty arguments mean an earlier query already set the selector and both arguments,
        // so only the class and the windows remain to be filled in.
        if (kept_ && !kept_->op.args.empty()) return kept_->op;
        // own_ keeps a nested query's operation alive as long as this object, so the returned
        // reference stays valid.
        BridgedOp& made = kept_ ? kept_->op : own_.emplace();
        made.initSelector.assign(spacesQuerySelector);
        made.args.clear();
        made.args.emplace_back(SpaceMover::allSpacesMask);
        made.args.emplace_back(WindowList{});
        return made;
    }

private:
    KeptSpacesQuery* kept_;
    std::optional<BridgedOp> own_;
};

}  // namespace

// `spaces` is cleared first, so it is empty after any failure. An empty result with true means the
// windows are on no listed Space.
bool SpaceMover::performSpacesForWindows(std::string_view cls, std::span<const WindowNumber> windows,
                                         std::vector<SpaceId>& spaces) {
    spaces.clear();
    if (!canSendSync(cls)) return false;
    // Kept apart from sentOp, whose arguments change with each kind of send; here the mask and
    // window list must stay at their places.
    thread_local KeptSpacesQuery kept;
    KeptSpacesQueryUse use(kept);
    BridgedOp& op = use.op();
    if (op.cls != cls) op.cls.assign(cls);
    // Index 1 has to hold a WindowList, as op() arranges; std::get throws on any other type.
    // Assigning in place reuses the list's storage.
    std::get<WindowList>(op.args[1]).windows.assign(windows.begin(), windows.end());
    // The ids are read from the reply where it lies.
    const SyncReply reply = performTimed(op);
    if (!reply.initialised || !reply.performed || !reply.result) return false;
    const auto* result = std::get_if<NumbersResult>(&*reply.result);
    return result && spaceIDsFromResult(result->numbers, spaces);
}

// None is distinct from 0, which is a valid level.
std::optional<std::int32_t> SpaceMover::performIntQuery(std::string_view cls, SpaceId space) {
    const auto result = resultOf<Int32Result>(sendSync(cls, "initWithSpaceID:", {space}));
    if (!result) return std::nullopt;
    return result->int32Value;
}

std::optional<AffineTransform> SpaceMover::performTransformQuery(std::string_view cls, SpaceId space) {
    const auto result = resultOf<TransformResult>(sendSync(cls, "initWithSpaceID:", {space}));
    if (!result) return std::nullopt;
    return result->affineTransform;
}

// Like the other synchronous wrappers below, true means the operation was both initialised and
// performed.
bool SpaceMover::performWithObject(std::string_view cls, std::string_view selector, BridgeArg object) {
    return sendSyncPerformed(cls, selector, {std::move(object)});
}

bool SpaceMover::performWithTwoObjects(std::string_view cls, std::string_view selector, BridgeArg first,
                                       BridgeArg second) {
    return sendSyncPerformed(cls, selector, {std::move(first), std::move(second)});
}

bool SpaceMover::performWithTwoValues(std::string_view cls, std::string_view selector, BridgeArg first,
                                      BridgeArg second) {
    return sendSyncPerformed(cls, selector, {std::move(first), std::move(second)});
}

bool SpaceMover::performWithSpaceAndObject(std::string_view cls, std::string_view selector, SpaceId space,
                                           BridgeArg object) {
    return sendSyncPerformed(cls, selector, {space, std::move(object)});
}

// The C++ type of each argument decides how it is packed, so the value has to stay a signed 32-bit
// integer to fit "i24" in the level signature.
bool SpaceMover::performWithSpaceValue(std::string_view cls, std::string_view selector, SpaceId space,
                                       std::int32_t value) {
    return sendSyncPerformed(cls, selector, {space, value});
}

// Arguments go in selector order, Space, object, options, which matches "Q16@24I32".
bool SpaceMover::performWithSpaceAndObjects(std::string_view cls, std::string_view selector, SpaceId space,
                                            BridgeArg object, std::uint32_t options) {
    return sendSyncPerformed(cls, selector, {space, std::move(object), options});
}

bool SpaceMover::performSetTransform(SpaceId space, const AffineTransform& transform) {
    // Sent on every scroll tick by each host in view: its arguments go
    // straight into the kept operation.
    constexpr std::string_view selector = "initWithSpaceID:transform:options:";
    const std::string_view cls = bridgedClass::setTransform;
    SentOpUse use;
    BridgedOp* op = use.op(cls, selector);
    // The nested case takes the general route, where sendSync makes the class check that the next
    // line makes for the kept operation.
    if (!op) return sendSyncPerformed(cls, selector, {space, transform, std::uint32_t{0}});
    if (!canSendSync(cls)) return false;
    // clear() keeps the vector's capacity, so the three arguments normally need no new allocation.
    op->args.clear();
    op->args.emplace_back(space);
    op->args.emplace_back(transform);
    op->args.emplace_back(std::uint32_t{0});
    // A transform leaves every window on the Spaces that held it: it is not
    // a membership send (`noteMembershipSend` passes it by).
    return performMade(*op, true).has_value();
}

// RegionArg marks the number as a region so it is not packed as a plain integer. The region is not
// released here; that stays with the caller.
bool SpaceMover::performSetShape(SpaceId space, RegionId region) {
    return performWithTwoValues(bridgedClass::setShape, "initWithSpaceID:shape:", space, RegionArg{region});
}

// Does not ask the alpha gate; presentCue does so before calling.
bool SpaceMover::performSetAlpha(SpaceId space, float alpha) {
    return sendSyncPerformed(bridgedClass::setAlpha, "initWithSpaceID:alpha:", {space, alpha});
}

bool SpaceMover::performAsyncWithObjectAndFlag(std::string_view cls, std::string_view selector, BridgeArg object,
                                               bool flag) {
    return sendAsync(cls, selector, {std::move(object), flag});
}

bool SpaceMover::performAsyncWithObject(std::string_view cls, std::string_view selector, BridgeArg object) {
    return sendAsync(cls, selector, {std::move(object)});
}

// The value is 64 bits wide, as the "Q24" of the managed-Space move requires.
bool SpaceMover::performAsyncWithObjectAndValue(std::string_view cls, std::string_view selector, BridgeArg object,
                                                std::uint64_t value) {
    return sendAsync(cls, selector, {std::move(object), value});
}

std::optional<std::vector<SpaceId>> SpaceMover::spaceIDsFromResult(const std::optional<PlistValue>& numbers) {
    std::vector<SpaceId> ids;
    if (!spaceIDsFromResult(numbers, ids)) return std::nullopt;
    return ids;
}

// The ids keep the array's order. An empty array succeeds with no ids, while a missing value or
// one that is not an array fails.
bool SpaceMover::spaceIDsFromResult(const std::optional<PlistValue>& numbers, std::vector<SpaceId>& ids) {
    ids.clear();
    const PlistArray* array = numbers ? numbers->asArray() : nullptr;
    if (!array) return false;
    ids.reserve(array->size());
    // An integer -1 becomes 18446744073709551615 and a real 3.9 becomes 3. A real that is
    // negative, not finite or at least 2 to the 64th is refused, because converting it would be
    // undefined.
    for (const PlistValue& element : *array) {
        // unsignedLongLongValue of an NSNumber: a negative number wraps, a real truncates.
        if (const auto* positive = element.asUnsigned()) ids.push_back(*positive);
        else if (const auto* whole = element.asInteger()) ids.push_back(static_cast<SpaceId>(*whole));
        else if (const auto* real = element.asReal(); real && std::isfinite(*real) && *real >= 0 &&
                                                      *real < 18446744073709551616.0)
            ids.push_back(static_cast<SpaceId>(*real));
        else {
            // One unusable element discards the whole list, so a caller never mistakes part of the
            // Spaces for all of them.
            ids.clear();
            return false;
        }
    }
    return true;
}

}  // namespace kestrune
