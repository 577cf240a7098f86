// A stored layout checkpoint is read back from user defaults by a later run:
// any bytes either decode to a checkpoint or give a fresh one, and a decoded
// checkpoint encodes and reads back equal.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto restored = LayoutRecovery::Checkpoint::restored(text, "boot:session");
    auto decoded = decodeRecord<LayoutRecovery::Checkpoint>(text);
    if (!decoded) {
        if (restored != LayoutRecovery::Checkpoint("boot:session")) std::abort();
        return 0;
    }
    auto encoded = encodeRecord(*decoded);
    if (!encoded) std::abort();  // nothing decoded can fail to encode
    auto again = decodeRecord<LayoutRecovery::Checkpoint>(*encoded);
    if (!again || !(*again == *decoded)) std::abort();
    // The edit rules accept whatever was stored.
    LayoutRecovery::Checkpoint edited = *decoded;
    for (const auto& [key, canvas] : decoded->canvases) {
        LayoutRecovery::Canvas after = canvas;
        std::reverse(after.windows.begin(), after.windows.end());
        if (!after.board.lanes.empty()) std::reverse(after.board.lanes.begin(), after.board.lanes.end());
        edited.applyEdits(canvas, after);
        if (!canvas.windows.empty()) edited.confirmMove(canvas.windows.front().id, LayoutRecovery::Desktop{"X", "Y", 0, 1});
    }
    if (!encodeRecord(edited)) std::abort();
    return 0;
}
