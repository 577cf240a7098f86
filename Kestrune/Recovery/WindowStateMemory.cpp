/*
 * Remembers per window its canvas, strip index, group and smart strip, and per canvas its lane
 * board, for the length of one login session. load() picks the store and takes in fresh entries of
 * the same epoch; setters change memory and ask for a flush one second later, and persist()
 * prunes, encodes and stores. A null defaults_ switches the memory off: entry() finds nothing,
 * setBoard() ignores changes and persist() writes nothing. Readers test freshness themselves,
 * since stale entries stay in memory until the next persist().
 */
#include "Kestrune/Recovery/WindowStateMemory.hpp"

#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "KestruneRules/Lanes/LaneReplay.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

#include <algorithm>

namespace kestrune {

WindowStateMemory::WindowStateMemory(WindowStateMemoryServices services) : services_(std::move(services)) {}

WindowStateMemory::~WindowStateMemory() {
    if (flushWork_) flushWork_->cancel();
}

// The object has to be owned by a shared_ptr before any change is made, because scheduleFlush()
// takes a weak pointer to it.
std::shared_ptr<WindowStateMemory> WindowStateMemory::create(WindowStateMemoryServices services,
                                                             std::shared_ptr<UserDefaults> defaults) {
    std::shared_ptr<WindowStateMemory> memory(new WindowStateMemory(std::move(services)));
    memory->load(std::move(defaults));
    return memory;
}

void WindowStateMemory::load(std::shared_ptr<UserDefaults> chosen) {
    epoch_ = services_.sessionEpoch();
    Logger& logger = services_.logger;
    if (!chosen) {
        if (JQX246MissionControlCurtain::probeEnabled(services_.environment)) {
            // When the probe's own suite is missing, `chosen` stays null and the memory is off; it
            // does not fall back to the standard store.
            chosen = JQX246MissionControlCurtain::stateDefaults(services_.environment, services_.suites);
            if (!chosen)
                logger.log(LogLevel::warn,
                           "JQX246-MC probe: isolated state suite unavailable; window state memory disabled");
        } else {
            chosen = services_.suites.standard();
        }
    }
    if (!LaunchRecovery::sessionKnown(epoch_)) {
        logger.log(LogLevel::warn,
                   "window state memory: session epoch unreadable (" + epoch_ + ") \u2014 disabled this session");
        // Without a known session, stored window ids cannot be tied to the windows now open, so
        // even a store handed in by the caller is let go.
        chosen.reset();
    }
    defaults_ = std::move(chosen);
    if (defaults_) {
        if (auto stored = defaults_->object(payloadKey)) {
            if (auto payload = Payload::decode(*stored)) {
                if (payload->epoch != epoch_) {
                    logger.log(LogLevel::info, "window state memory: epoch changed (" + payload->epoch + " \u2192 " +
                                                   epoch_ + ") \u2014 discarding " +
                                                   std::to_string(payload->entries.size()) + " entries");
                } else {
                    // One time for the whole loop, so all records are judged against the same
                    // moment.
                    const double t = now();
                    for (auto& [id, record] : payload->entries)
                        if (isFresh(record, t)) entries.emplace(id, std::move(record));
                    if (payload->boards) boards_ = std::move(*payload->boards);
                }
            }
        }
    }
    logger.log(LogLevel::info, "window state memory: " + std::to_string(entries.size()) +
                                   " entries loaded (epoch " + epoch_ + ")");
}

std::optional<WindowStateRecord> WindowStateMemory::entry(std::uint32_t windowID,
                                                          const std::optional<std::string>& bundleID) const {
    if (!defaults_) return std::nullopt;
    const auto it = entries.find(windowID);
    if (it == entries.end() || !isFresh(it->second, now())) return std::nullopt;
    // The bundle must match as well as the id, and a window without a bundle id matches only a
    // record whose bundle is the empty string.
    if (it->second.bundleID != bundleID.value_or("")) return std::nullopt;
    return it->second;
}

std::vector<std::uint32_t> WindowStateMemory::windowIDs(const std::string& canvas) const {
    // Pairs are gathered in ascending id order. Ids 4, 7 and 9 with strip indices 2, 2 and 1 come
    // out as 9, 4, 7.
    std::vector<std::pair<std::int64_t, std::uint32_t>> placed;
    const double t = now();
    for (const auto& [id, record] : entries)
        if (isFresh(record, t) && record.canvas == canvas && record.stripIndex)
            placed.emplace_back(*record.stripIndex, id);
    // Equal indices keep ascending window ids: a fixed order where none is asked.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> out;
    out.reserve(placed.size());
    for (const auto& [index, id] : placed) out.push_back(id);
    return out;
}

std::optional<LaneBoardRecord> WindowStateMemory::board(const std::string& canvas) const {
    const auto it = boards_.find(canvas);
    if (it == boards_.end()) return std::nullopt;
    return it->second;
}

void WindowStateMemory::setBoard(const std::optional<LaneBoardRecord>& board, const std::string& canvas) {
    if (!defaults_) return;
    const auto it = boards_.find(canvas);
    const bool stored = it != boards_.end();
    if (!stored && !board) return;
    // An equal board asks for no flush, so repeated calls with the same layout cost no write.
    if (stored && board && it->second == *board) return;
    if (board) boards_.insert_or_assign(canvas, *board);
    else boards_.erase(it);
    scheduleFlush();
}

void WindowStateMemory::setSmartStripID(const std::optional<std::string>& id, std::uint32_t windowID) {
    const auto it = entries.find(windowID);
    if (it == entries.end() || it->second.smartStripID == id) return;
    // Only clearing is held back: while the configuration is unreliable, a missing strip may just
    // not have been read, and its id must outlast that. Setting an id still goes through.
    if (!id && services_.configurationUnreliable && services_.configurationUnreliable()) return;
    it->second.smartStripID = id;
    scheduleFlush();
}

void WindowStateMemory::forget(std::uint32_t windowID) {
    setSmartStripID(std::nullopt, windowID);
    // The entry survives if the call above declined to clear its strip id, so forgetting a window
    // under an unreliable configuration keeps the record.
    if (const auto it = entries.find(windowID); it != entries.end() && !it->second.smartStripID) entries.erase(it);
    for (auto board = boards_.begin(); board != boards_.end();) {
        bool lists = false;
        for (const auto& lane : board->second.lanes)
            lists |= std::find(lane.windowIDs.begin(), lane.windowIDs.end(), windowID) != lane.windowIDs.end();
        if (!lists) {
            ++board;
            continue;
        }
        // Every other window on the board is passed as live, so the replay takes out only the
        // forgotten one.
        LaneReplay::LiveWindows live;
        for (const auto& lane : board->second.lanes)
            for (std::size_t i = 0; i < lane.windowIDs.size(); ++i)
                if (lane.windowIDs[i] != windowID)
                    live.emplace(lane.windowIDs[i], lane.bundleID(static_cast<std::int64_t>(i)));
        auto replayed = LaneReplay::restore(board->second.lanes, live);
        if (replayed) {
            board->second = LaneBoardRecord{replayed->lanes};
            ++board;
        } else {
            // No lanes could be rebuilt without the window, so the whole board goes; erase() hands
            // back the next one to visit.
            board = boards_.erase(board);
        }
    }
    scheduleFlush();
}

std::optional<std::string> WindowStateMemory::groupID(std::uint32_t windowID) const {
    const auto it = entries.find(windowID);
    if (it == entries.end() || !isFresh(it->second, now())) return std::nullopt;
    return it->second.group;
}

bool WindowStateMemory::hasFreshGroupMate(std::uint32_t windowID) const {
    const auto group = groupID(windowID);
    // Has to come first: two absent groups compare equal, and ungrouped windows would otherwise
    // count as mates.
    if (!group) return false;
    const double t = now();
    for (const auto& [id, record] : entries)
        if (id != windowID && isFresh(record, t) && record.group == group) return true;
    return false;
}

void WindowStateMemory::clearGroup(std::uint32_t windowID) {
    const auto it = entries.find(windowID);
    if (it == entries.end() || !it->second.group) return;
    it->second.group.reset();
    scheduleFlush();
}

// Touches the records now in `group` and those in `members`; one without an assignment loses its
// group. If 1 and 2 are in "a", members are 2 and 3, and both are assigned "b", then 1 is cleared
// while 2 and 3 get "b".
void WindowStateMemory::rewriteGroups(const std::string& group, const std::set<std::uint32_t>& members,
                                      const std::map<std::uint32_t, std::string>& assignments) {
    for (auto& [id, record] : entries) {
        if (record.group != group && !members.contains(id)) continue;
        const auto assigned = assignments.find(id);
        record.group = assigned == assignments.end() ? std::nullopt : std::optional(assigned->second);
    }
    // The immediate write covers whatever the pending flush was waiting to store.
    if (flushWork_) flushWork_->cancel();
    persist();
}

void WindowStateMemory::scheduleFlush() {
    // A pending flush takes later changes along. The second counts from the first change, so
    // steady changes cannot put the write off.
    if (flushWork_) return;
    // A weak pointer, so a waiting flush does not keep the memory alive.
    std::weak_ptr<WindowStateMemory> weak = weak_from_this();
    flushWork_ = services_.mainQueue.after(1.0, [weak] {
        if (auto memory = weak.lock()) memory->flush();
    });
}

void WindowStateMemory::flush() { persist(); }

void WindowStateMemory::persist() {
    // Cleared before any return, or scheduleFlush() would believe a flush is still pending and
    // start no other.
    flushWork_.reset();
    if (!defaults_) return;
    const double t = now();
    // Stale records go first, so that a canvas named only by them no longer keeps its board in the
    // step below.
    std::erase_if(entries, [&](const auto& entry) { return !isFresh(entry.second, t); });
    std::set<std::string> canvases;
    for (const auto& [id, record] : entries)
        if (record.canvas) canvases.insert(*record.canvas);
    std::erase_if(boards_, [&](const auto& board) { return !canvases.contains(board.first); });
    if (entries.size() > recordCap) {
        std::vector<std::pair<double, std::uint32_t>> byAge;
        for (const auto& [id, record] : entries) byAge.emplace_back(record.updatedAt, id);
        // Newest first, so everything from recordCap on is the oldest: two records over the cap
        // lose the two with the smallest updatedAt. On equal times the higher id is kept.
        std::sort(byAge.begin(), byAge.end(), std::greater<>());
        for (std::size_t i = recordCap; i < byAge.size(); ++i) entries.erase(byAge[i].second);
    }
    // The payload's text, each record's made again only when the record changed.
    const auto text = encoder_.encode(epoch_, entries, boards_);
    // A failed encoding leaves the previously stored value in place.
    if (!text) return;
    defaults_->setObject(payloadKey, PlistValue(PlistData(text->begin(), text->end())));
}

}  // namespace kestrune
