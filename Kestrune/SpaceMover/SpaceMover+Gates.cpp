/*
 * Finds out which window server features this system offers and remembers each answer for the life
 * of the SpaceMover. Every gate has an atomic slot that is read without a lock once filled; the
 * first caller fills it under onceMutex_ by checking entry points and then comparing method
 * encodings with the signature tables. Entry points are resolved under that same mutex, so they
 * have to be fetched before a gate takes it.
 */
#include "Kestrune/SpaceMover/SpaceMover.hpp"

namespace kestrune {

SpaceMover::SpaceMover(SpaceMoverServices services)
    : services_(services),
      onceMutex_(services.sync.makeMutex()),
      registryMutex_(services.sync.makeMutex()),
      tileRestoreFault_(services.processInfo, services.sync, "KESTRUNE_FAIL_TILE_RESTORE") {
    // -1 means not yet computed; 0 is refused and 1 is open.
    for (auto& gate : gates_) gate.store(-1, std::memory_order_relaxed);
}

// The result is copied out before the mutex is released.
SpaceMover::EntryPoints SpaceMover::resolveEntryPoints() {
    onceMutex_->lock();
    if (!entryPoints_) {
        WindowServer& loader = services_.loader;
        const auto resolves = [&](std::string_view name) {
            return loader.lookup(Library::process(), name).has_value();
        };
        entryPoints_ = EntryPoints{resolves("objc_msgSend"), resolves("objc_getClass"),
                                   resolves("CGSNewRegionWithRect"), resolves("CGSReleaseRegion")};
    }
    const EntryPoints out = *entryPoints_;
    // Stored with release order after entryPoints_ is filled, so a thread that sees the flag
    // through an acquire load also sees the values.
    entryPointsResolved_.store(true, std::memory_order_release);
    onceMutex_->unlock();
    return out;
}

bool SpaceMover::hasObjcMsgSend() { return entryPoints().objcMsgSend; }
bool SpaceMover::hasObjcGetClass() { return entryPoints().objcGetClass; }
bool SpaceMover::hasNewRegion() { return entryPoints().newRegion; }
bool SpaceMover::hasReleaseRegion() { return entryPoints().releaseRegion; }

// Looked up in the SkyLight image on first use, apart from the other entry points. A failed lookup
// is remembered too. Each call takes onceMutex_.
bool SpaceMover::hasAsyncPerform() {
    onceMutex_->lock();
    if (!asyncPerform_)
        asyncPerform_ = services_.axPrivate.imageSymbolAddress(skyLightImagePath, asyncPerformSymbol).has_value();
    const bool out = *asyncPerform_;
    onceMutex_->unlock();
    return out;
}

bool SpaceMover::classNamed(std::string_view cls) {
    return entryPoints().objcGetClass && services_.bridge.classExists(cls);
}

// The match is exact: a method found as "@24@0:8@16" fails against "@24@0:8Q16", since an object
// is not a 64-bit id.
bool SpaceMover::methodMatches(std::string_view cls, std::string_view selector, std::string_view encoding) {
    Bridge& bridge = services_.bridge;
    if (!bridge.classExists(cls)) return false;
    const auto found = bridge.instanceMethodEncoding(cls, selector);
    return found && *found == encoding;
}

// Stops at the first mismatch, so at most one line is logged. An empty prefix makes the refusal
// silent, and an empty list matches.
bool SpaceMover::signaturesMatch(std::span<const MethodSignature> signatures, std::string_view refusalPrefix) {
    for (const MethodSignature& signature : signatures) {
        if (methodMatches(signature.className, signature.selector, signature.encoding)) continue;
        if (!refusalPrefix.empty()) {
            std::string line(refusalPrefix);
            line.append("gate refused — ")
                .append(signature.className)
                .append(" ")
                .append(signature.selector)
                .append(" does not match ")
                .append(signature.encoding)
                .append(" on this macOS");
            services_.logger.log(LogLevel::warn, line);
        }
        return false;
    }
    return true;
}

// Called with onceMutex_ held; it works from the entries passed in because entryPoints() may take
// that mutex.
bool SpaceMover::computeGate(Gate which, const EntryPoints& entries) {
    using namespace bridgedSignatures;
    std::vector<MethodSignature> list;
    const auto add = [&](std::span<const MethodSignature> part) { list.insert(list.end(), part.begin(), part.end()); };
    std::string_view refusal;
    switch (which) {
    case Gate::floatHost:
        if (!entries.objcMsgSend) return false;
        add(host), add(query), refusal = "floatHost: ";
        break;
    case Gate::tileHost:
        // The region calls are required here because a tile host's shape is sent as a region. The
        // joined list then holds 10 + 4 + 5 = 19 signatures.
        if (!entries.objcMsgSend || !entries.newRegion || !entries.releaseRegion) return false;
        add(host), add(query), add(tile), refusal = "tileHost: ";
        break;
    case Gate::query:
        if (!entries.objcMsgSend) return false;
        add(query);
        break;
    case Gate::cleanup:
        if (!entries.objcMsgSend) return false;
        add(query), add(windowSpace);
        break;
    case Gate::asyncMove:
        if (!entries.objcMsgSend) return false;
        add(asyncMove);
        break;
    // Must not test an entry point: gate() passes a blank EntryPoints for this case, so such a
    // test would refuse every time.
    case Gate::spaceAlpha:
        add(spaceAlpha);
        break;
    // Not a feature, so it stays closed.
    case Gate::count:
        return false;
    }
    return signaturesMatch(list, refusal);
}

bool SpaceMover::gate(Gate which) {
    std::atomic<std::int8_t>& slot = gates_[static_cast<std::size_t>(which)];
    const std::int8_t known = slot.load(std::memory_order_acquire);
    if (known >= 0) return known == 1;
    // The alpha gate needs no entry point; the others ask for them before taking the once lock.
    const EntryPoints entries = which == Gate::spaceAlpha ? EntryPoints{} : entryPoints();
    onceMutex_->lock();
    // Read again under the lock, since another thread may have filled the slot meanwhile; this
    // keeps the comparison and its warning to one run per gate.
    std::int8_t value = slot.load(std::memory_order_acquire);
    if (value < 0) {
        value = computeGate(which, entries) ? 1 : 0;
        slot.store(value, std::memory_order_release);
    }
    onceMutex_->unlock();
    return value == 1;
}

bool SpaceMover::floatHostGate() { return gate(Gate::floatHost); }
bool SpaceMover::tileHostGate() { return gate(Gate::tileHost); }
bool SpaceMover::queryGate() { return gate(Gate::query); }
bool SpaceMover::cleanupGate() { return gate(Gate::cleanup); }
bool SpaceMover::asyncMoveGate() { return gate(Gate::asyncMove); }
bool SpaceMover::spaceAlphaGate() { return gate(Gate::spaceAlpha); }

}  // namespace kestrune
