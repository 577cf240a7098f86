// A panel's content as it arrives over kestrune-sim's socket is outside input:
// any process may send parts of any shape, bands of any coding. The bytes are
// read as a run of parts for one panel of one process and taken as the daemon
// takes them. Nothing may crash, and what the panel shows may change only on
// the reply to a content's last part, accepted: a refused or incomplete
// content leaves the kept one as it was.
#include "Platform/Remote/PanelContentWire.hpp"
#include "Sim/Daemon/DaemonClient.hpp"
#include "Sim/Daemon/PanelContentParts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

using namespace kestrune;
using namespace kestrune::sim;

namespace {

struct ContentPartsWorld {
    World world;
    std::unique_ptr<DaemonClient> client;
    PanelId panel = 0;
    WindowNumber number = 0;
    ContentPartsWorld() : world(contentPartsScenario()) {
        ClientSetup setup;
        setup.bundle = "org.kestrune.Kestrune";
        client = std::make_unique<DaemonClient>(world, setup, [](const std::string&, const std::string&, remote::Json) {});
        onLane([&] {
            Panels& panels = client->host->panels();
            panel = panels.create(PanelOptions{"Content", {10, 10, 64, 32}, 3, 1, false});
            panels.orderFrontRegardless(panel);
            number = panels.windowNumber(panel);
        });
    }
    ~ContentPartsWorld() { client.reset(); }
    template <class F>
    void onLane(F f) {
        world.scheduler().post(client->host->lane(), 0, f);
        world.runUntilIdle(30);
    }
    static Scenario contentPartsScenario() {
        auto scenario = Scenario::decode(R"({"format": 1,
            "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [3], "current": 3, "scale": 2}],
            "trust": {"accessibility": ["org.kestrune.Kestrune"]}})",
                                         "content-parts.json");
        return std::move(*scenario);
    }
    /// What the panel shows: its content's record and pixels.
    std::pair<std::optional<PanelContentInfo>, std::vector<std::uint32_t>> shown() {
        const PanelState* state = world.panel(number);
        const auto* pixels = world.panelPixels(number);
        return {state ? state->content : std::nullopt, pixels ? *pixels : std::vector<std::uint32_t>{}};
    }
};

// Reads the fuzzer's bytes as little numbers, zero once they run out.
class ContentPartsReader {
public:
    explicit ContentPartsReader(std::span<const std::uint8_t> data) : data_(data) {}
    bool done() const { return at_ >= data_.size(); }
    std::uint8_t byte() { return at_ < data_.size() ? data_[at_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
    /// A side or place: mostly small; with the top bit set, a large one
    /// (even) or a negative one (odd).
    std::int32_t measure() {
        const std::uint16_t raw = u16();
        if (!(raw & 0x8000)) return raw % 97;
        return (raw & 1) ? -static_cast<std::int32_t>((raw >> 1) & 0x3fff) : static_cast<std::int32_t>(raw & 0x7fff);
    }
    std::vector<std::uint8_t> bytes(std::size_t count) {
        std::vector<std::uint8_t> out;
        while (count-- > 0 && !done()) out.push_back(byte());
        return out;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
};

constexpr double contentPartsScales[] = {1, 2, 0.5, 0, -1, 8, 9, 3};

// Generations count from the kept one (0 is that one again), so a long run
// keeps reaching newer contents.
remote::PanelContentPart readContentPart(ContentPartsReader& in, std::uint64_t kept) {
    remote::PanelContentPart part;
    part.generation = kept + in.byte() % 4;
    part.pixelWidth = in.measure();
    part.pixelHeight = in.measure();
    part.scale = contentPartsScales[in.byte() % std::size(contentPartsScales)];
    part.patchCount = in.byte() % 5;
    part.part = in.byte() % 4;
    part.parts = in.byte() % 4;
    const int bands = in.byte() % 4;
    for (int i = 0; i < bands; ++i) {
        remote::PanelContentBand band;
        band.patch = in.byte() % 5;
        band.x = in.measure();
        band.y = in.measure();
        band.width = in.measure();
        band.height = in.measure();
        band.firstRow = in.measure();
        band.rows = in.measure();
        const std::uint8_t coding = in.byte();
        if (coding & 1) {
            // A flat fill of the band, coded as the program codes it, so the
            // fuzzer reaches whole contents as well as broken codes.
            const std::int64_t words = std::int64_t{std::max(band.width, 0)} * std::max(band.rows, 0);
            std::vector<std::uint8_t> plain(static_cast<std::size_t>(std::min<std::int64_t>(words, 4096)) * 4,
                                            in.byte());
            remote::PanelContentWire::codeRuns(plain, band.coded);
        } else {
            band.coded = in.bytes(coding >> 1);
        }
        part.bands.push_back(std::move(band));
    }
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One World and panel for the run, as the daemon keeps its processes; a
    // content left incomplete by one input meets the next.
    static ContentPartsWorld* w = new ContentPartsWorld();
    ContentPartsReader in(std::span<const std::uint8_t>(data, size));
    while (!in.done()) {
        const auto before = w->shown();
        const remote::PanelContentPart part = readContentPart(in, before.first ? before.first->generation : 0);
        std::optional<PanelContentStatus> status;
        w->onLane([&] {
            const Caller caller{w->client->host->pid(), "org.kestrune.Kestrune"};
            status = w->client->contentParts.take(w->client->host->panels(), w->world, caller, w->panel, part);
        });
        if (!status) std::abort();
        const auto after = w->shown();
        const bool last = part.parts > 0 && part.part + 1 == part.parts;
        if (after != before && !(*status == PanelContentStatus::accepted && last)) std::abort();
        if (after.first && after.second.size() != static_cast<std::size_t>(after.first->pixelWidth) *
                                                      static_cast<std::size_t>(after.first->pixelHeight))
            std::abort();
    }
    return 0;
}
