/*
 * Serves bridge calls from plain maps that a test can edit beforehand and read afterwards. The
 * constructor installs the method signatures the mover expects, and a test alters them to make a
 * gate refuse. A synchronous send is recorded, passed to the onSend hook, checked against the
 * fault switches and only then applied to the stored Spaces. An asynchronous send is recorded
 * separately and changes no Space.
 */
#pragma once

// A window server's bridged operations reduced to what the Space mover's
// answers depend on: container Spaces with name, level, transform, shape,
// shown flag and alpha; window memberships; and switches for each answer a
// faulty server can give. Every operation sent is kept in order.

#include "Kestrune/SpaceMover/BridgedSignatures.hpp"
#include "Platform/Bridge/Bridge.hpp"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

// The defaults describe a Space just created: unnamed, hidden, at level 0 and without a shape, so
// a setup step that was skipped can be seen in the fields.
struct FakeSpace {
    std::string name;
    std::int32_t level = 0;
    AffineTransform transform;
    std::optional<Rect> shape;
    bool shown = false;
    float alpha = 1;
};

class FakeBridge final : public Bridge {
public:
    FakeBridge() {
        using namespace bridgedSignatures;
        const auto add = [&](std::span<const MethodSignature> part) {
            // Parts may list the same method; assigning through the map keeps one entry for it.
            for (const auto& s : part) methods[std::string(s.className)][std::string(s.selector)] = s.encoding;
        };
        add(host), add(query), add(tile), add(windowSpace), add(asyncMove), add(spaceAlpha);
    }

    // --- Bridge.
    bool classExists(std::string_view cls) override { return methods.contains(std::string(cls)); }
    // Uses find instead of indexing, because indexing would add the class and make classExists
    // answer true afterwards. An unknown class and an unknown selector both give nullopt.
    std::optional<std::string> instanceMethodEncoding(std::string_view cls, std::string_view selector) override {
        auto c = methods.find(std::string(cls));
        if (c == methods.end()) return std::nullopt;
        auto m = c->second.find(std::string(selector));
        if (m == c->second.end()) return std::nullopt;
        return m->second;
    }
    // Mode 1 hands out a region together with an error status and counts it as made, so a caller
    // that forgets to release it leaves the two counters unequal. Mode 2 makes nothing and counts
    // nothing.
    RegionResult newRegion(Rect rect) override {
        if (regionFails == 2) return {regionStatus, 0};
        ++regionsMade;
        if (regionFails) return {regionStatus, nextRegion++};
        regions[nextRegion] = rect;
        return {0, nextRegion++};
    }
    // Each call is counted, even for an id that does not exist, so a double release also
    // unbalances the counters.
    void releaseRegion(RegionId region) override {
        ++regionsReleased;
        regions.erase(region);
    }
    // The switches are tried in order and the first hit returns, leaving later ones unspent. With
    // initNil and refused both at 1 for a class, the first send fails at init, the second is
    // refused and the third succeeds.
    SyncReply performSync(const BridgedOp& op) override {
        // Recorded before any switch is consulted, so sends that fail are counted too.
        sent.push_back(op);
        if (onSend) onSend(op);
        if (takes(initNil, op.cls)) return {false, false, std::nullopt};
        if (takes(refused, op.cls)) return {true, false, std::nullopt};
        if (takes(silentlyRefused, op.cls)) return {true, true, std::nullopt};
        // Applied before nullResult is consulted: the operation takes effect and only its answer
        // is lost.
        auto result = apply(op);
        if (takes(nullResult, op.cls)) result.reset();
        return {true, true, result};
    }
    bool performAsync(const BridgedOp& op) override {
        // Kept apart from sent, so count and last do not see asynchronous operations.
        asyncSent.push_back(op);
        return !takes(refused, op.cls);
    }

    // --- Reading what happened.
    std::size_t count(std::string_view cls) const {
        std::size_t n = 0;
        for (const auto& op : sent) n += op.cls == cls;
        return n;
    }
    // Gives the latest match, or null if there is none. The pointer refers into sent, so a further
    // send may invalidate it.
    const BridgedOp* last(std::string_view cls) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->cls == cls) return &*it;
        return nullptr;
    }

    std::map<std::string, std::map<std::string, std::string>> methods;
    std::map<SpaceId, FakeSpace> spaces;
    std::map<WindowNumber, std::vector<SpaceId>> windowSpaces;
    std::map<RegionId, Rect> regions;
    std::vector<BridgedOp> sent;
    std::vector<BridgedOp> asyncSent;
    std::size_t regionsMade = 0;
    std::size_t regionsReleased = 0;

    // --- Switches: class -> how many sends it hits (-1: all).
    std::map<std::string, int> initNil, refused, silentlyRefused, nullResult;
    /// Level read-backs: what a Space at level k reports.
    std::map<std::int32_t, std::int32_t> levelReads;
    // When false, setting a name is accepted but has no effect, which only a later lookup by name
    // reveals.
    bool namesStick = true;
    // When set, it replaces the stored transform in each read-back.
    std::optional<AffineTransform> transformRead;
    /// The "numbers" every copy-Spaces result carries instead of the memberships.
    std::optional<std::optional<PlistValue>> numbers;
    /// 1: a status with a region; 2: a status and no region.
    int regionFails = 0;
    WSStatus regionStatus = 1000;
    std::function<void(const BridgedOp&)> onSend;
    // The first Space created gets id 1000, and expected log lines in the tests contain that
    // number.
    SpaceId nextSpace = 1000;

private:
    // A positive count is used up one hit at a time, 0 means off, and a negative count is never
    // reduced, so it hits every time.
    static bool takes(std::map<std::string, int>& switches, const std::string& cls) {
        auto found = switches.find(cls);
        if (found == switches.end() || found->second == 0) return false;
        if (found->second > 0) --found->second;
        return true;
    }
    template <class T>
    static T arg(const BridgedOp& op, std::size_t i) {
        if (i < op.args.size())
            if (const T* value = std::get_if<T>(&op.args[i])) return *value;
        // A missing argument, or one of another type, becomes a default value instead of an error.
        return T{};
    }

    std::optional<BridgeResult> apply(const BridgedOp& op) {
        const std::string_view cls = op.cls;
        // Operations whose first argument is a list or a string get 0 here and read their own
        // argument below.
        const SpaceId space = arg<std::uint64_t>(op, 0);
        if (cls == bridgedClass::create) {
            spaces[nextSpace] = FakeSpace{};
            return SpaceIDResult{nextSpace++};
        }
        if (cls == bridgedClass::setName) {
            // Each write checks contains first, because indexing alone would create a Space under
            // an unknown id.
            if (namesStick && spaces.contains(space)) spaces[space].name = arg<std::string>(op, 1);
        } else if (cls == bridgedClass::withName) {
            const auto name = arg<std::string>(op, 0);
            // The map is ordered by id, so of two Spaces with the same name the lower id is found.
            // No match answers 0, not an empty result.
            for (const auto& [id, s] : spaces)
                if (s.name == name) return SpaceIDResult{id};
            return SpaceIDResult{0};
        } else if (cls == bridgedClass::setAbsoluteLevel) {
            if (spaces.contains(space)) spaces[space].level = arg<std::int32_t>(op, 1);
        } else if (cls == bridgedClass::getAbsoluteLevel) {
            const std::int32_t level = spaces.contains(space) ? spaces[space].level : 0;
            // Only the answer is replaced; the stored level stays. With levelReads[0] = 3, a Space
            // at level 0 reports 3.
            auto read = levelReads.find(level);
            return Int32Result{read == levelReads.end() ? level : read->second};
        } else if (cls == bridgedClass::setTransform) {
            if (spaces.contains(space)) spaces[space].transform = arg<AffineTransform>(op, 1);
        } else if (cls == bridgedClass::getTransform) {
            return TransformResult{transformRead ? *transformRead
                                                 : (spaces.contains(space) ? spaces[space].transform
                                                                           : AffineTransform{})};
        } else if (cls == bridgedClass::setShape) {
            // The region must still exist when the shape is sent. Releasing it earlier leaves the
            // Space without a shape.
            auto region = regions.find(arg<RegionArg>(op, 1).region);
            if (spaces.contains(space) && region != regions.end()) spaces[space].shape = region->second;
        } else if (cls == bridgedClass::setAlpha) {
            if (spaces.contains(space)) spaces[space].alpha = arg<float>(op, 1);
        } else if (cls == bridgedClass::show || cls == bridgedClass::hide) {
            for (SpaceId id : arg<BridgeSpaceList>(op, 0).spaces)
                if (spaces.contains(id)) spaces[id].shown = cls == bridgedClass::show;
        } else if (cls == bridgedClass::destroy) {
            spaces.erase(space);
        } else if (cls == bridgedClass::copySpacesForWindows) {
            if (numbers) return NumbersResult{*numbers};
            PlistArray list;
            // A window with no entry adds nothing, and a Space shared by two windows is listed
            // twice.
            for (WindowNumber w : arg<WindowList>(op, 1).windows)
                for (SpaceId id : windowSpaces[w]) list.emplace_back(std::uint64_t{id});
            return NumbersResult{PlistValue(std::move(list))};
        }
        return std::nullopt;
    }

    // Starts at 1 because 0 stands for no region in newRegion.
    RegionId nextRegion = 1;
};

}  // namespace kestrune
