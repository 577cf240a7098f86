// What a panel draws, on both hosts: the same statuses, generations and kept
// pixels; over the socket a content comes in parts, applied once the last is
// in, and a newer generation drops an incomplete older one.

#include "ParitySides.hpp"

#include "Platform/Remote/PanelContentWire.hpp"
#include "Sim/Daemon/PanelContentParts.hpp"

#include <cairo.h>

#include <cstring>
#include <functional>

namespace kestrune::sim::daemon_test {
namespace {

// Runs one sequence of panel content calls against an in-process host and a daemon-backed one,
// compares the transcripts line by line, then looks closer at contents that travel in parts.
// Helpers build pixel buffers and read results back, as a digest of the kept PNG or as one pixel
// of a screenshot. The part tests send over a raw connection first, then feed the assembler
// directly on a World in this process. Generation numbers tie the steps together: whether a
// content is taken depends on what came before it, so steps cannot be reordered freely.
std::shared_ptr<const std::vector<std::uint8_t>> filledWith(std::int64_t pixels, std::uint32_t word) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pixels) * 4);
    for (std::int64_t i = 0; i < pixels; ++i) std::memcpy(bytes.data() + i * 4, &word, 4);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// Gives opaque pixels that vary from one to the next, so a shifted or swapped pixel changes the
// digest where a flat fill would hide it. With from = 1, pixel 0 is 0xff000001 and pixel 1 is
// 0xff3779b2.
std::shared_ptr<const std::vector<std::uint8_t>> countingBytes(std::int64_t pixels, std::uint32_t from) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pixels) * 4);
    for (std::int64_t i = 0; i < pixels; ++i) {
        // The index is 64 bits wide, so the product does not wrap for these sizes; the mask then
        // keeps the low 24 bits and the alpha byte stays 0xff.
        const std::uint32_t word = 0xff000000u | static_cast<std::uint32_t>((from + i * 2654435761u) & 0xffffff);
        std::memcpy(bytes.data() + i * 4, &word, 4);
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// Wraps one buffer as a single patch covering the whole surface. The buffer has to hold width *
// height * 4 bytes, as a patch with too few pixels is expected to be refused.
PanelContent wholeContent(std::uint64_t generation, int width, int height, double scale,
                          std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    return PanelContent{generation, width, height, scale, {{0, 0, width, height, std::move(bytes)}}};
}

// The kept pixels as the command line gives them, as a digest.
std::string keptDigest(ParitySide& side, WindowNumber window) {
    const Json png = side.command("sim.content", Json::array({window}));
    // An answer without binary data becomes a fixed text, so the transcript keeps its line and the
    // two hosts can still be compared.
    if (!png.is_binary()) return "no content";
    const auto& bytes = png.get_binary();
    // std::hash need only give equal results within one run of a program, which is enough here
    // because both sides' digests are computed in this process.
    return std::to_string(std::hash<std::string>{}(std::string(bytes.begin(), bytes.end())));
}

std::vector<std::string> runContentBehaviours(ParitySide& side) {
    std::vector<std::string> t;
    Panels& panels = side.host().panels();
    const PanelId panel = panels.create(PanelOptions{"Content", {100, 100, 300, 80}, 3, 1, false});
    const WindowNumber window = panels.windowNumber(panel);
    panels.orderFront(panel);
    t.push_back("scale " + std::to_string(panels.backingScale(panel)));
    const auto status = [&](const PanelContent& content) {
        t.push_back(std::to_string(content.generation) + " " + std::string(toString(panels.setContent(panel, content))));
    };
    // The panel is 300 by 80 points and the content has scale 2, hence 600 by 160 pixels.
    status(wholeContent(1, 600, 160, 2, countingBytes(600 * 160, 1)));
    t.push_back("kept " + keptDigest(side, window));
    // Two patches go over generation 1: 10 by 4 needs 40 pixels and 20 by 20 needs 400. The second
    // has an alpha of 0x80, so translucent pixels are compared too.
    status(PanelContent{2, 600, 160, 2, {{6, 8, 10, 4, countingBytes(40, 7)}, {300, 100, 20, 20, filledWith(400, 0x80402010)}}});
    const std::string patched = keptDigest(side, window);
    t.push_back("kept " + patched);
    // Refusals, each leaving the kept pixels as they were.
    status(PanelContent{3, 16385, 10, 2, {{0, 0, 16385, 10, nullptr}}});
    // The patch runs past the right edge: 595 + 10 = 605 on a surface 600 wide.
    status(PanelContent{3, 600, 160, 2, {{595, 0, 10, 4, countingBytes(40, 2)}}});
    // A 10 by 4 patch needs 40 pixels and gets 39.
    status(PanelContent{3, 600, 160, 2, {{0, 0, 10, 4, countingBytes(39, 2)}}});
    // Generation 2 is already kept, so a well-formed patch is refused for not being newer.
    status(PanelContent{2, 600, 160, 2, {{0, 0, 10, 4, countingBytes(40, 2)}}});
    // Size and byte count are right here, which leaves the scale of 9 as the reason for the
    // refusal.
    status(wholeContent(3, 600, 160, 9, countingBytes(600 * 160, 3)));
    // The size and scale change but the patch covers just 10 by 10 of the surface; the same change
    // is accepted below when it comes whole. Refused attempts do not use up generation 3.
    status(PanelContent{3, 300, 80, 1, {{0, 0, 10, 10, countingBytes(100, 2)}}});
    t.push_back(keptDigest(side, window) == patched ? "kept unchanged" : "kept changed");
    // A new size and scale, whole.
    status(wholeContent(4, 300, 80, 1, filledWith(300 * 80, 0xff336699)));
    t.push_back("kept " + keptDigest(side, window));
    const Json list = side.command("sim.list", Json::array());
    for (const Json& entry : list["windows"])
        if (entry["id"] == window) t.push_back("listed " + entry["content"].dump() + " level " + entry["level"].dump());
    // Key status follows what the panel's class answers.
    panels.setCanBecomeKey(panel, false);
    panels.makeKey(panel);
    t.push_back(panels.isKey(panel) ? "key" : "not key");
    panels.setCanBecomeKey(panel, true);
    panels.makeKey(panel);
    t.push_back(panels.isKey(panel) ? "key" : "not key");
    panels.close(panel);
    // The content is newer and well formed, so the closed panel alone decides the answer, "5
    // gone".
    status(wholeContent(5, 300, 80, 1, filledWith(300 * 80, 0)));
    return t;
}

TEST(HostParity, PanelContentKeepsTheSameBytesGenerationsAndStatuses) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runContentBehaviours(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    const auto remote = runContentBehaviours(remoteSide);
    // Runs to the longer of the two lengths and puts "(none)" for a missing line, so a transcript
    // that stops early is reported at the place where it stops.
    for (std::size_t i = 0; i < std::max(local.size(), remote.size()); ++i)
        EXPECT_EQ(i < local.size() ? local[i] : "(none)", i < remote.size() ? remote[i] : "(none)") << "line " << i;
    ASSERT_EQ(local.size(), 18u);
    EXPECT_EQ(local[0], "scale 2.000000");
    EXPECT_EQ(local[1], "1 accepted");
    EXPECT_EQ(local[3], "2 accepted");
    // Index 5 is the oversized surface and has its own status; the five after it are expected to
    // be badContent.
    for (std::size_t i = 5; i < 11; ++i) EXPECT_NE(local[i].find(i == 5 ? "overLimit" : "badContent"), std::string::npos) << local[i];
    EXPECT_EQ(local[11], "kept unchanged");
    EXPECT_EQ(local[12], "4 accepted");
    EXPECT_EQ(local.back(), "5 gone");
}

// The colour of a screenshot's pixel at a point of the display, at scale 1.
std::uint32_t screenPixelAt(RemoteSide& side, int x, int y) {
    const Json png = side.command("sim.screenshot", Json::array({nullptr, 1.0, nullptr}));
    // Zero cannot be mistaken for a hit, since the colours looked for here have an alpha of 0xff.
    if (!png.is_binary()) return 0;
    // Cairo asks for the PNG in pieces, so the position is kept between calls of the reader below.
    struct Reading {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } reading{&png.get_binary()};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reading*>(closure);
            // A request beyond the end is answered with a read error instead of a copy past the
            // buffer.
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reading);
    std::uint32_t word = 0;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        std::memcpy(&word, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
    // Cairo returns a surface object even when decoding fails, so it is destroyed on both paths.
    cairo_surface_destroy(surface);
    return word;
}

TEST(HostParity, AFullDisplayContentShowsOnlyOnceItsLastPartIsIn) {
    RemoteSide side;
    ASSERT_TRUE(side.ready());
    // A process of its own that sends the parts one by one.
    remote::Hello hello;
    hello.bundle = "org.kestrune.Parts";
    hello.name = "Parts";
    auto opened = remote::RemoteConnection::open(side.socketPath(), hello, {});
    ASSERT_TRUE(opened) << opened.error();
    auto& connection = **opened;
    // A failed call marks the test as failed, then an empty Json goes on to the caller.
    const auto call = [&](std::string_view method, Json arguments) {
        auto answer = connection.call(method, std::move(arguments));
        EXPECT_TRUE(answer.value) << method << ": " << answer.error;
        return answer.value.value_or(Json());
    };
    const auto panel = remote::decode<PanelId>(
        call("panel.create", remote::encodeArguments(PanelOptions{"Dim", {0, 0, 1512, 982}, 3, 1, false})));
    call("panel.orderFront", remote::encodeArguments(panel));
    const auto send = [&](const remote::PanelContentPart& part) {
        return remote::decode<PanelContentStatus>(call("panel.setContent", remote::encodeArguments(panel, part)));
    };
    const std::uint32_t red = 0xffcc0000, blue = 0xff0000cc;
    // Twice the panel's 1512 by 982 points, to go with scale 2. That is 5,939,136 pixels or
    // 23,756,544 bytes, which the wire cuts into three parts.
    const int width = 3024, height = 1964;
    for (const auto& part : remote::PanelContentWire::cut(wholeContent(1, width, height, 2, filledWith(width * height, red))))
        ASSERT_EQ(send(part), PanelContentStatus::accepted);
    EXPECT_EQ(screenPixelAt(side, 700, 700), red);

    const auto blues = remote::PanelContentWire::cut(wholeContent(2, width, height, 2, filledWith(width * height, blue)));
    // The parts are sent by index below, so the test stops here if the cut gives another number of
    // them.
    ASSERT_EQ(blues.size(), 3u);
    EXPECT_EQ(send(blues[0]), PanelContentStatus::accepted);
    EXPECT_EQ(send(blues[1]), PanelContentStatus::accepted);
    EXPECT_EQ(screenPixelAt(side, 700, 700), red) << "half a content never shows";
    EXPECT_EQ(send(blues[2]), PanelContentStatus::accepted);
    EXPECT_EQ(screenPixelAt(side, 700, 700), blue);

    // Generation 5 while 4 is incomplete: 4 is dropped, its later parts refused.
    const auto fours = remote::PanelContentWire::cut(wholeContent(4, width, height, 2, filledWith(width * height, red)));
    const auto fives = remote::PanelContentWire::cut(wholeContent(5, width, height, 2, filledWith(width * height, red)));
    EXPECT_EQ(send(fours[0]), PanelContentStatus::accepted);
    EXPECT_EQ(send(fives[0]), PanelContentStatus::accepted);
    EXPECT_EQ(send(fours[1]), PanelContentStatus::badContent);
    // Generation 5 has one part of three in by now, so the screen still shows generation 2.
    EXPECT_EQ(screenPixelAt(side, 700, 700), blue) << "parts that never come leave the generation before on show";
    connection.bye();
}

// The daemon's assembly on its own, on a World in the process.
struct Assembly : ::testing::Test {
    World world{*Scenario::read(daemonData("small.json"))};
    LocalHost host{world};
    PanelContentParts parts;
    Caller caller{host.pid(), ""};
    PanelId panel = host.panels().create(PanelOptions{"Parts", {0, 0, 100, 50}, 0, 1, false});

    PanelContentStatus take(const remote::PanelContentPart& part) {
        return parts.take(host.panels(), world, caller, panel, part);
    }
};

TEST_F(Assembly, ANewerGenerationDropsAnIncompleteOneAndSaysSo) {
    const auto fours = remote::PanelContentWire::cut(wholeContent(4, 3000, 1500, 1, filledWith(3000 * 1500, 1)));
    ASSERT_EQ(fours.size(), 3u);
    EXPECT_EQ(take(fours[0]), PanelContentStatus::accepted);
    // A 10 by 10 content fits in one part, so its first part is also its last and generation 5 is
    // kept at once.
    const auto five = remote::PanelContentWire::cut(wholeContent(5, 10, 10, 1, filledWith(100, 2)));
    EXPECT_EQ(take(five[0]), PanelContentStatus::accepted);
    EXPECT_EQ(world.panel(host.panels().windowNumber(panel))->content->generation, 5u);
    std::vector<JournalEntry> dropped;
    for (const auto& entry : world.journal().entries(host.pid()))
        if (entry.method == "panel.contentDropped") dropped.push_back(entry);
    ASSERT_EQ(dropped.size(), 1u);
    // The journal names the panel, the generation given up and its progress: one part of
    // generation 4 had been accepted out of three.
    EXPECT_EQ(dropped[0].arguments, (std::vector<JournalValue>{std::to_string(panel), "4", "1 of 3 parts"}));
}

TEST_F(Assembly, BadPartsAreRefusedAndNothingKeptChanges) {
    auto good = remote::PanelContentWire::cut(wholeContent(1, 10, 10, 1, filledWith(100, 3)));
    ASSERT_EQ(good.size(), 1u);
    // A row pairs one change to a good part with the status it must bring, and shows names the row
    // when an expectation fails.
    struct Row {
        const char* shows;
        std::function<void(remote::PanelContentPart&)> spoil;
        PanelContentStatus status;
    };
    const Row rows[] = {
        {"a band decoding to fewer words", [](auto& p) { p.bands[0].coded.resize(p.bands[0].coded.size() - 4); },
         PanelContentStatus::badContent},
        {"a band claiming more rows than its code holds", [](auto& p) { p.bands[0].height = 11; p.bands[0].rows = 11; },
         PanelContentStatus::badContent},
        {"a surface over the limit, refused before anything is made",
         [](auto& p) { p.pixelWidth = 20000; }, PanelContentStatus::overLimit},
        {"a part that is not the first", [](auto& p) { p.part = 1; p.parts = 2; }, PanelContentStatus::badContent},
        {"a patch that never began", [](auto& p) { p.bands[0].patch = 1; }, PanelContentStatus::badContent},
        {"a band past the surface", [](auto& p) { p.bands[0].x = 5; }, PanelContentStatus::badContent},
        {"a patch missing at the end", [](auto& p) { p.patchCount = 2; }, PanelContentStatus::badContent},
        {"a band wider than a part", [](auto& p) { p.bands[0].width = 3000000; }, PanelContentStatus::badContent},
    };
    for (const Row& row : rows) {
        // Each row spoils a fresh copy, so changes do not add up and good[0] stays usable for the
        // end.
        auto part = good[0];
        row.spoil(part);
        EXPECT_EQ(take(part), row.status) << row.shows;
        EXPECT_FALSE(world.panel(host.panels().windowNumber(panel))->content) << row.shows;
    }
    // The unspoiled part is still accepted as generation 1, which shows that the refusals left no
    // half-begun assembly in its way.
    EXPECT_EQ(take(good[0]), PanelContentStatus::accepted);
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
