/*
 * Carries out a key action on the query, the cursor, the drag or the canvas camera. A change to
 * the query is built as a new string, stored with `setQuery` and followed by `rank`, which gets
 * the policy for the cursor. Text is measured in whole characters, not bytes, so that caps and
 * deletions do not split one. Cursor moves work on two fields that belong together: `selIndex`, a
 * position in `navigable`, and the selected id.
 */
#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "KestruneRules/Zoom/InfiniteCanvasCamera.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

// The switcher's keys: the dispatcher, typing into the query with its
// clipboard keys, and the cursor's moves through the navigable items.

namespace kestrune {
namespace {

// Judges by the first scalar alone, which is enough for CR LF: the pair is one character and
// starts with 0x0D.
bool switcherLineBreak(std::string_view character) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
    std::int32_t at = 0;
    UChar32 first = 0;
    U8_NEXT(bytes, at, static_cast<std::int32_t>(character.size()), first);
    return (first >= 0x0A && first <= 0x0D) || first == 0x85 || first == 0x2028 || first == 0x2029;
}

// The bounds include both the start and the end of the text, one more than its characters: "abc"
// has 0, 1, 2, 3, so the count is 3.
std::int64_t switcherCharacterCount(const std::string& text) {
    return static_cast<std::int64_t>(Graphemes::bounds(text).size()) - 1;
}

}  // namespace

void SwitcherModel::handleKey(const SwitcherKey& key) {
    // While a desktop name is being edited, its handler takes the key and the query stays
    // untouched.
    if (editingSpaceID_) {
        handleNameKey(key);
        return;
    }
    Workspace* workspace = context_ ? &context_->host().workspace() : nullptr;
    // Shared by Copy and Cut. An empty query returns before the clear, so it does not wipe what
    // the pasteboard holds.
    const auto copy = [&] {
        if (query_.empty() || !workspace) return;
        workspace->clearPasteboard();
        workspace->setPasteboardString(query_);
    };
    std::visit(
        [&]<class Key>(const Key& value) {
            if constexpr (std::is_same_v<Key, SwitcherKey::Text>) {
                insertQueryText(value.text);
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Backspace>) {
                deleteQueryBackward();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Next> || std::is_same_v<Key, SwitcherKey::Down>) {
                moveSelection(1);
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Prev> || std::is_same_v<Key, SwitcherKey::Up>) {
                moveSelection(-1);
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Commit>) {
                commitSelection();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Cancel>) {
                // One press undoes one layer: a drag first, then the query, and only with neither
                // does the switcher cancel.
                if (isDragging()) {
                    abandonDrag();
                } else if (!query_.empty()) {
                    clearQuery();
                } else {
                    if (context_) context_->logger().log(LogLevel::info, "switcher cancel");
                    if (onCancel) onCancel();
                }
            } else if constexpr (std::is_same_v<Key, SwitcherKey::SelectAll>) {
                setFieldSelected(!query_.empty());
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Copy>) {
                copy();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Cut>) {
                // The copy reads `query_`, so it has to come before the clear.
                copy();
                clearQuery();
            } else if constexpr (std::is_same_v<Key, SwitcherKey::Paste>) {
                // No workspace or no string on the pasteboard gives an empty text, which
                // `insertQueryText` ignores.
                insertQueryText(workspace ? workspace->pasteboardString().value_or(std::string()) : std::string());
            } else if constexpr (std::is_same_v<Key, SwitcherKey::FitBoard>) {
                if (presentation_ == SwitcherPresentation::canvas)
                    camera.updateCamera(InfiniteCanvasCamera::fit(camera.board, camera.visible));
            }
        },
        key.value);
}

// Clears the dragged items and both drop targets together, so no target outlives its drag.
void SwitcherModel::abandonDrag() {
    setStripDrag(std::nullopt);
    setDraggingWindow(std::nullopt);
    setDropBeforeID(std::nullopt);
    setDropTargetSpaceID(std::nullopt);
}

// The bounds are byte offsets into the validated text, so the pieces are cut from that and not
// from the argument. "a", CR LF, "b" becomes "ab".
std::string SwitcherModel::withoutLineBreaks(const std::string& text) {
    const std::string valid = Graphemes::validUTF8(text);
    const std::vector<std::size_t> bounds = Graphemes::bounds(valid);
    std::string kept;
    kept.reserve(valid.size());
    // Two neighbouring bounds frame one character; the last bound only ends one.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string_view character = std::string_view(valid).substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (!switcherLineBreak(character)) kept.append(character);
    }
    return kept;
}

// Adds as many leading characters of `addition` as still fit. With a capacity of 5, "abc" and
// "defg" leave room for 2 and give "abcde". A text already at or over the capacity comes back
// unchanged.
std::string SwitcherModel::appendCapped(std::string text, const std::string& addition, std::int64_t capacity) {
    const std::vector<std::size_t> textBounds = Graphemes::bounds(text);
    const auto room = capacity - static_cast<std::int64_t>(textBounds.size() - 1);
    if (room <= 0) return text;
    const std::vector<std::size_t> additionBounds = Graphemes::bounds(addition);
    const auto take = std::min<std::int64_t>(room, static_cast<std::int64_t>(additionBounds.size() - 1));
    text.append(addition, 0, additionBounds[static_cast<std::size_t>(take)]);
    // A mark may join the last character, so count the whole again.
    const std::vector<std::size_t> joined = Graphemes::bounds(text);
    if (static_cast<std::int64_t>(joined.size() - 1) > capacity) text.resize(joined[static_cast<std::size_t>(capacity)]);
    return text;
}

void SwitcherModel::insertQueryText(const std::string& text) {
    const std::string kept = withoutLineBreaks(text);
    // Comes before the field is deselected, so pasting nothing but line breaks does not replace a
    // selected query.
    if (kept.empty()) return;
    std::string query = fieldSelected_ ? std::string() : query_;
    setFieldSelected(false);
    // A query longer than a title is of no use, and each character costs a
    // row of every score: what is typed or pasted past the cap is dropped.
    query = appendCapped(std::move(query), kept, queryCapacity);
    setQuery(std::move(query));
    const bool devLog = context_ && context_->logger().devLogEnabled();
    // Counting walks the whole query, so it is done only when the log will use it.
    const std::int64_t length = devLog ? switcherCharacterCount(query_) : 0;
    if (devLog) context_->logger().log(LogLevel::info, "switcher query received len=" + std::to_string(length));
    rank(SwitcherSelection::Policy::followRanking);
    if (devLog)
        context_->logger().log(LogLevel::info, "switcher query applied len=" + std::to_string(length) +
                                                   " n=" + std::to_string(matchCount_));
}

void SwitcherModel::deleteQueryBackward() {
    if (fieldSelected_) {
        clearQuery();
        return;
    }
    if (query_.empty()) return;
    const std::vector<std::size_t> bounds = Graphemes::bounds(Graphemes::validUTF8(query_));
    std::string query = Graphemes::validUTF8(query_);
    // The last bound is the end and the one before it the start of the last character: bounds 0,
    // 1, 3 cut the query to 1 byte. Both calls validate the query, so the offsets match the string
    // being cut.
    query.resize(bounds[bounds.size() - 2]);
    setQuery(std::move(query));
    rank(SwitcherSelection::Policy::followRanking);
}

// Deselects the field in any case, but ranks again only if there was a query to clear.
void SwitcherModel::clearQuery() {
    setFieldSelected(false);
    if (query_.empty()) return;
    setQuery(std::string());
    rank(SwitcherSelection::Policy::preferCurrent);
}

void SwitcherModel::moveSelection(std::int64_t step) {
    setFieldSelected(false);
    const auto count = static_cast<std::int64_t>(navigable.size());
    // An empty list must stop here, as the remainder below would divide by zero.
    if (count == 0) return;
    // Wraps at both ends. A C++ remainder keeps the sign, hence the added `count`: with 4 items, 0
    // and a step of -1 give -1, then 3.
    selIndex = ((selIndex + step) % count + count) % count;
    setSelectedID(navigable[static_cast<std::size_t>(selIndex)]);
}

void SwitcherModel::setMode(SwitcherJump::Mode mode) {
    if (mode == mode_) return;
    // Leaving search for jump remembers the selected item; coming back restores it before `rank`,
    // which is told to preserve the cursor.
    if (mode_ == SwitcherJump::Mode::search && mode == SwitcherJump::Mode::jump) searchCursor = selectedID_;
    announceAndStore(mode_, mode);
    if (mode == SwitcherJump::Mode::search && searchCursor) setSelectedID(searchCursor);
    rank(SwitcherSelection::Policy::preserveCursor);
}

// A window missing from `byID` changes nothing; one that is known but not navigable is selected
// while `selIndex` stays.
void SwitcherModel::moveCursor(WindowNumber window) {
    if (!byID.contains(window)) return;
    const SwitcherItemID item = SwitcherItemID::window(window);
    if (auto at = std::find(navigable.begin(), navigable.end(), item); at != navigable.end())
        selIndex = at - navigable.begin();
    setSelectedID(item);
}

}  // namespace kestrune
