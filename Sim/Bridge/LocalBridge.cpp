/*
 * Plays the window server's bridge against the simulated World: it answers whether classes and
 * methods exist, makes and releases regions, and performs operations at once or later. A send is
 * first checked as an init message, and only one that initialises reaches applyBridged, directly
 * or through the scheduler. Each public call opens a PlatformCall, which tells whether a
 * configured fault applies and records the outcome in the journal. Regions and the overrides of
 * the class table live in the World's state, not in the bridge.
 */
#include "Sim/Bridge/LocalBridge.hpp"

#include "Sim/Bridge/BridgeClasses.hpp"
#include "Sim/Bridge/BridgeOperations.hpp"
#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/LineText.hpp"

#include <cmath>

namespace kestrune::sim {

namespace {

// Items are parted by spaces: 3 and 7 give "[3 7]", and an empty list gives "[]".
template <typename T>
std::string listText(const std::vector<T>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(items[i]);
    }
    return out + "]";
}

// The fields stand in the same order in which transformFrom reads them from a fault value.
std::string transformText(const AffineTransform& t) {
    return "(" + numberText(t.a) + "," + numberText(t.b) + "," + numberText(t.c) + "," + numberText(t.d) + "," +
           numberText(t.tx) + "," + numberText(t.ty) + ")";
}

// Suffixes keep the integer widths apart in the journal: 5 is "5" as u64, "5u" as u32 and "5i" as
// i32.
std::string argText(const BridgeArg& arg) {
    struct Visitor {
        std::string operator()(const BridgeNil&) const { return "nil"; }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint32_t v) const { return std::to_string(v) + "u"; }
        std::string operator()(std::int32_t v) const { return std::to_string(v) + "i"; }
        std::string operator()(float v) const { return numberText(v) + "f"; }
        std::string operator()(bool v) const { return v ? "YES" : "NO"; }
        std::string operator()(const std::string& v) const { return quotedText(v); }
        std::string operator()(const BridgeSpaceList& v) const { return "spaces " + listText(v.spaces); }
        std::string operator()(const WindowList& v) const { return "windows " + listText(v.windows); }
        std::string operator()(const SignedWindowList& v) const { return "cfwindows " + listText(v.windows); }
        std::string operator()(const RegionArg& v) const { return "region " + std::to_string(v.region); }
        std::string operator()(const AffineTransform& v) const { return transformText(v); }
    };
    return std::visit(Visitor{}, arg);
}

// An absent result reads "nil", which is also what an operation that answers nothing gives.
std::string resultText(const std::optional<BridgeResult>& result) {
    if (!result) return "nil";
    struct Visitor {
        std::string operator()(const SpaceIDResult& r) const { return "spaceID " + std::to_string(r.spaceID); }
        std::string operator()(const NumbersResult& r) const {
            return "numbers " + (r.numbers ? plistText(*r.numbers) : std::string("nil"));
        }
        std::string operator()(const Int32Result& r) const { return "int32Value " + std::to_string(r.int32Value); }
        std::string operator()(const TransformResult& r) const {
            return "affineTransform " + transformText(r.affineTransform);
        }
    };
    return std::visit(Visitor{}, *result);
}

// A transform fault value: [a, b, c, d, tx, ty] of numbers, or "inf", "-inf", "nan".
std::optional<AffineTransform> transformFrom(const PlistValue& value) {
    const PlistArray* fields = value.asArray();
    if (!fields || fields->size() != 6) return std::nullopt;
    double out[6];
    for (std::size_t i = 0; i < 6; ++i) {
        const PlistValue& field = (*fields)[i];
        // Reals are tried first, then whole numbers. Text is kept out of the whole-number branch,
        // so the string "12" is refused and only the three special words pass.
        if (const auto* real = field.asReal()) {
            out[i] = *real;
        } else if (auto whole = field.integerReading(); whole && !field.asString()) {
            out[i] = static_cast<double>(*whole);
        } else if (const auto* text = field.asString(); text && (*text == "inf" || *text == "-inf" || *text == "nan")) {
            out[i] = *text == "nan" ? NAN : *text == "inf" ? INFINITY : -INFINITY;
        } else {
            return std::nullopt;
        }
    }
    return AffineTransform{out[0], out[1], out[2], out[3], out[4], out[5]};
}

// The result a `value` fault gives in place of the real one, of the same kind.
std::optional<BridgeResult> chosenResult(const std::optional<BridgeResult>& real, const PlistValue& value) {
    // An operation that gave no result gets none from the fault either. A value that cannot be
    // read as the needed number becomes 0, while one that is no transform leaves the result empty.
    if (!real) return std::nullopt;
    if (std::holds_alternative<SpaceIDResult>(*real)) return SpaceIDResult{value.unsignedReading().value_or(0)};
    if (std::holds_alternative<Int32Result>(*real)) {
        const auto whole = value.integerReading().value_or(0);
        return Int32Result{static_cast<std::int32_t>(whole)};
    }
    if (std::holds_alternative<NumbersResult>(*real)) return NumbersResult{value};
    if (auto transform = transformFrom(value)) return TransformResult{*transform};
    return std::nullopt;
}

// A result object of another class than the query expects.
BridgeResult otherKind(const BridgeResult& real) {
    // Whatever comes in, the answer holds another alternative: a number list turns into a space
    // ID, and all else into a number list result holding a string.
    if (std::holds_alternative<NumbersResult>(real)) return SpaceIDResult{0};
    return NumbersResult{PlistValue("not a number list")};
}

}  // namespace

// The pid marks the regions made through this bridge, and later calls find only regions with that
// mark.
LocalBridge::LocalBridge(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

// Without faults there is nothing to match these fields against, so the two strings are not
// copied.
FaultSubject LocalBridge::subject(const BridgedOp& op) const {
    if (world_.faults().empty()) return {};
    return {{"class", op.cls}, {"selector", op.initSelector}};
}

std::vector<JournalValue> LocalBridge::arguments(const BridgedOp& op) const {
    std::vector<JournalValue> out{op.cls, op.initSelector};
    for (const BridgeArg& arg : op.args) out.emplace_back(argText(arg));
    return out;
}

// True only when the class exists, its init method is present and each argument fits. Both senders
// rely on this for the null check, and read the class's operation only after it has returned true.
bool LocalBridge::initialises(const BridgeClass* cls, const BridgedOp& op) const {
    const BridgeOverrides& overrides = world_.state().bridge;
    if (!cls || (!overrides.missing.empty() && overrides.missing.count(op.cls))) return false;
    const BridgeMethod* method = bridgeMethod(*cls, op.initSelector);
    // Compared as views, which test the length first: this runs before every operation.
    const std::string_view selector = method ? std::string_view(method->selector) : std::string_view();
    // These methods are in the table but take no arguments, so without this test a send with an
    // empty argument list would pass as an init.
    if (!method || selector == "performWithWMBridgeDelegate" || selector == "affineTransform") return false;
    // One set holds both forms of entry: a class name alone removes the whole class, while the
    // class name, a space and a selector remove just that method.
    if (!overrides.missing.empty() && overrides.missing.count(op.cls + " " + op.initSelector)) return false;
    // The counts must be equal before the loop, which indexes both lists with one counter.
    if (op.args.size() != method->args.size()) return false;
    for (std::size_t i = 0; i < op.args.size(); ++i)
        if (!argumentFits(op.args[i], method->args[i])) return false;
    return true;
}

// Gives the rectangle of the first region argument that is live and owned by the caller. Others
// are passed over, and with none found applyBridged leaves the container's shape as it was.
std::optional<Rect> LocalBridge::regionOf(const BridgedOp& op) const {
    for (const BridgeArg& arg : op.args) {
        const auto* region = std::get_if<RegionArg>(&arg);
        if (!region) continue;
        auto found = world_.state().regions.find(region->region);
        if (found != world_.state().regions.end() && found->second.owner == caller_.pid) return found->second.rect;
    }
    return std::nullopt;
}

// Asked before every bridged operation: its fault fields and journal text are
// built only when a fault or the journal can use them.
bool LocalBridge::classExists(std::string_view cls) {
    PlatformCall call(world_, caller_, "bridge.classExists", [&] { return FaultSubject{{"class", std::string(cls)}}; });
    const auto& missing = world_.state().bridge.missing;
    // An override can only take a class away: a name outside the table stays absent whatever the
    // overrides say.
    const bool answer = !call.hit(FaultEffectKind::missing) && bridgeClass(cls) &&
                        (missing.empty() || !missing.count(std::string(cls)));
    if (call.journalled()) call.finish({quotedText(cls)}, answer ? "true" : "false");
    return answer;
}

std::optional<std::string> LocalBridge::instanceMethodEncoding(std::string_view cls, std::string_view selector) {
    PlatformCall call(world_, caller_, "bridge.instanceMethodEncoding",
                      {{"class", std::string(cls)}, {"selector", std::string(selector)}},
                      {quotedText(cls), quotedText(selector)});
    std::optional<std::string> answer;
    const BridgeOverrides& overrides = world_.state().bridge;
    const std::string key = std::string(cls) + " " + std::string(selector);
    if (call.hit(FaultEffectKind::value)) {
        // A fault value that is not a string leaves the answer empty, and the table is not
        // consulted.
        if (const auto* text = call.effect()->value->asString()) answer = *text;
    } else if (!call.hit(FaultEffectKind::missing)) {
        const BridgeClass* found = bridgeClass(cls);
        const BridgeMethod* method = found ? bridgeMethod(*found, selector) : nullptr;
        if (method && !overrides.missing.count(std::string(cls)) && !overrides.missing.count(key)) {
            // A changed encoding replaces only that of a method the table has and no override
            // removes.
            auto changed = overrides.encodings.find(key);
            answer = changed == overrides.encodings.end() ? method->encoding : changed->second;
        }
    }
    call.finish(answer ? quotedText(*answer) : std::string("null"));
    return answer;
}

// A rectangle that is not finite, or of negative size, is refused with 1001
// (choice), so the World never holds one.
RegionResult LocalBridge::newRegion(Rect rect) {
    PlatformCall call(world_, caller_, "bridge.newRegion", {}, {rectText(rect)});
    RegionResult answer;
    const bool usable = std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
                        std::isfinite(rect.size.width) && std::isfinite(rect.size.height) && rect.size.width >= 0 &&
                        rect.size.height >= 0;
    // An error fault comes before the check of the rectangle, so its code is returned even for an
    // unusable one. A null fault makes no region and leaves the answer's fields at their initial
    // values.
    if (call.hit(FaultEffectKind::error)) {
        answer.status = call.effect()->code;
    } else if (!usable) {
        answer.status = wsStatus::illegalArgument;
    } else if (!call.hit(FaultEffectKind::null)) {
        auto& regions = world_.state().regions;
        // The next number is one above the highest live one: with 1 and 3 live it is 4. If 3 is
        // released first it is 2, so a number can return after a release.
        answer.region = regions.empty() ? 1 : regions.rbegin()->first + 1;
        regions.emplace(answer.region, RegionState{caller_.pid, rect});
    }
    call.finish(std::to_string(answer.status) + " region " + std::to_string(answer.region));
    return answer;
}

void LocalBridge::releaseRegion(RegionId region) {
    PlatformCall call(world_, caller_, "bridge.releaseRegion", {}, {std::to_string(region)});
    auto& regions = world_.state().regions;
    auto found = regions.find(region);
    // A region of another process counts as not live here, and stays in the World.
    const bool live = found != regions.end() && found->second.owner == caller_.pid;
    if (live) regions.erase(found);
    call.finish(live ? "released" : "not live");
}

SyncReply LocalBridge::performSync(const BridgedOp& op) {
    SyncReply reply;
    // The class is found once a send: it says what the operation does.
    const BridgeClass* cls = bridgeClass(op.cls);
    {
        // The init call has its own scope, so it ends before the perform call opens. A null fault
        // is asked for only when the init would otherwise succeed.
        PlatformCall init(world_, caller_, "bridge.init", [&] { return subject(op); });
        reply.initialised = initialises(cls, op) && !init.hit(FaultEffectKind::null);
    }
    PlatformCall call(world_, caller_, "bridge.performSync", [&] { return subject(op); });
    // The arguments' texts are made only for the journal.
    const auto finish = [&](const JournalView& result) {
        if (call.journalled()) call.finish(arguments(op), result);
    };
    // The class pointer may be null up to here; returning now keeps it from being read below.
    if (!reply.initialised) {
        finish("init nil");
        return reply;
    }
    if (call.hit(FaultEffectKind::refuse)) {
        // A refusal that is not reported looks performed to the sender, yet has no result and
        // leaves the World untouched.
        reply.performed = !call.effect()->reported;
        finish(reply.performed ? "refused silently" : "refused");
        return reply;
    }
    reply.performed = true;
    // Made in the reply: a query's list is not moved again.
    std::optional<BridgeResult>& result = reply.result;
    // The operation runs before the result faults are looked at, so they alter only the answer: a
    // space created under a null fault still exists.
    result = applyBridged(world_, cls->operation, op, regionOf(op));
    if (call.effect()) {
        if (call.hit(FaultEffectKind::null)) result.reset();
        if (call.hit(FaultEffectKind::value)) result = chosenResult(result, *call.effect()->value);
        if (call.hit(FaultEffectKind::wrongType) && result) result = otherKind(*result);
    }
    // Tested here as well as in the helper, so that the result's text is not built when nothing
    // records it.
    if (call.journalled()) finish(resultText(reply.result));
    return reply;
}

// True means the send was accepted, not that it took effect. The result of the later operation is
// discarded.
bool LocalBridge::performAsync(const BridgedOp& op) {
    bool made = false;
    const BridgeClass* cls = bridgeClass(op.cls);
    {
        PlatformCall init(world_, caller_, "bridge.init", [&] { return subject(op); });
        made = initialises(cls, op) && !init.hit(FaultEffectKind::null);
    }
    PlatformCall call(world_, caller_, "bridge.performAsync", [&] { return subject(op); });
    const auto finish = [&](const JournalView& result) {
        if (call.journalled()) call.finish(arguments(op), result);
    };
    if (!made) {
        finish("init nil");
        return false;
    }
    // The sender is told the same as for an accepted send, but nothing is posted.
    if (call.hit(FaultEffectKind::drop)) {
        finish("dropped");
        return true;
    }
    // Without a delay fault the work is still posted with 0 seconds rather than run in this call.
    const double delay = call.hit(FaultEffectKind::delay) ? call.effect()->seconds : 0;
    // The region is read now: the sender releases it right after.
    world_.scheduler().post(world_.worldLane(), delay,
                            [&world = world_, operation = cls->operation, op, shape = regionOf(op)] {
                                // The op, its operation and the shape are copies, so the sender's
                                // may be gone by now, but the World is held by reference and must
                                // outlive the posted work. Containers are looked up by id at this
                                // point, so a change to one that has since been destroyed does
                                // nothing.
                                applyBridged(world, operation, op, shape);
                            });
    finish("accepted");
    return true;
}

}  // namespace kestrune::sim
