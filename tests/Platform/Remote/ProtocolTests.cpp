/*
 * Covers what crosses the simulator's socket, from single values up to the stream and the path it
 * is reached by. Codec tests send values through real CBOR frames and refuse arguments of the
 * wrong shape. FrameReader tests feed raw bytes and look at the status that next() returns: a
 * message, a need for more, or a broken stream that stays broken. The last test checks the order
 * in which the socket path is chosen.
 */
#include "Platform/Remote/Codec+Windows.hpp"
#include "Platform/Remote/Codec.hpp"
#include "Platform/Remote/Frame.hpp"
#include "Platform/Remote/SocketPath.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kestrune::remote {
namespace {

// Encodes the value under "v" of a message, skips the frame's length header and decodes the body
// again. Going through bytes catches what a Json value in memory would hide, such as a number that
// changes its kind in CBOR.
template <class T>
T roundTrip(const T& value) {
    // Through CBOR bytes, as on the socket.
    auto frame = encodeFrame({{"t", "x"}, {"v", Codec<T>::encode(value)}});
    auto message = decodeBody(std::span<const std::uint8_t>(frame).subspan(frameHeaderBytes));
    EXPECT_TRUE(message);
    return Codec<T>::decode((*message)["v"]);
}

TEST(RemoteCodec, ValuesComeBackExactly) {
    EXPECT_EQ(roundTrip(AXValue(0.1)), AXValue(0.1));
    EXPECT_EQ(roundTrip(AXValue(std::int64_t{-7})), AXValue(std::int64_t{-7}));
    EXPECT_EQ(roundTrip(AXValue(std::string("notes.md"))), AXValue(std::string("notes.md")));
    EXPECT_EQ(roundTrip(AXValue(Point{1.5, -2})), AXValue(Point{1.5, -2}));
    // Elements and errors inside an array go through the same codec as a value at the top, so
    // nesting must not lose their kinds.
    EXPECT_EQ(roundTrip(AXValue(AXArray{AXValue(AXElement{42, 7, 3}), AXValue(AXErrorValue{-25205})})),
              AXValue(AXArray{AXValue(AXElement{42, 7, 3}), AXValue(AXErrorValue{-25205})}));
    AXResult result{0, AXValue(Size{800, 600})};
    EXPECT_EQ(roundTrip(result), result);
    AXBatch batch{-25204, std::nullopt};
    EXPECT_EQ(roundTrip(batch), batch);
    // Property lists keep their kinds: unsigned 64-bit, data, dates and nesting.
    PlistValue plist(PlistDictionary{{"id64", PlistValue(std::numeric_limits<std::uint64_t>::max())},
                                     {"signed", PlistValue(std::int64_t{-1})},
                                     {"data", PlistValue(PlistData{0, 255, 7})},
                                     {"when", PlistValue(PlistDate{std::chrono::sys_seconds(std::chrono::seconds(1736154000))})},
                                     {"list", PlistValue(PlistArray{PlistValue(true), PlistValue(2.5)})}});
    EXPECT_EQ(roundTrip(plist), plist);
    HotKeyEvent event{eventClassKeyboard, hotKeyEventKind::pressed, HotKeyID{fourCharCode("TKVH"), 3}, 12.25};
    EXPECT_EQ(roundTrip(event), event);
    // The absent optional must come back absent rather than as an empty string.
    RunningApp app{4200000, "com.example.editor", std::nullopt, ActivationPolicy::accessory, true, false, true,
                   std::chrono::system_clock::time_point(std::chrono::seconds(99)), "/Applications/Editor.app"};
    EXPECT_EQ(roundTrip(app), app);
    const Image icon = Image::rgba(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(roundTrip(icon), icon);
    // Has a size but no pixel data, so the codec may not derive one from the other.
    Image sizeOnly;
    sizeOnly.size = Size{16, 16};
    EXPECT_EQ(roundTrip(sizeOnly), sizeOnly) << "an image without pixels";
    MenuDescription menu{{{"Sketch", 71, icon, true, false}, {"", 0, std::nullopt, true, true},
                         {"Off", 3, std::nullopt, false, false}}};
    menu.items[0].action = "copy:";
    menu.items[0].keyEquivalent = "c";
    menu.items[0].keyEquivalentModifierMask = MenuItemDescription::shiftModifier;
    // The third item gets a submenu whose own entry has a submenu, which a codec that stopped
    // after one level would drop.
    menu.items[2].submenu = {{"Return to Desktop", 0, std::nullopt, true, false}};
    menu.items[2].submenu[0].submenu = {{"Deeper", 1, std::nullopt, true, false}};
    EXPECT_EQ(roundTrip(menu), menu) << "every field, submenus at any depth";
}

TEST(RemoteCodec, ArgumentsOfTheWrongShapeAreRefused) {
    using Args = std::tuple<std::string, std::int32_t>;
    // A string_view parameter decodes to an owned std::string, so the decoded arguments do not
    // point into the message.
    EXPECT_EQ((decodeArguments<std::string_view, std::int32_t>(Json::array({"a", 5}))), (Args{"a", 5}));
    const Json wrong[] = {Json::array({"a"}),               // too few
                          Json::array({"a", 5, 6}),         // too many
                          Json::array({5, "a"}),            // kinds swapped
                          Json::array({"a", 1ull << 40}),   // out of range
                          Json::array({"a", 2.5}),          // not whole
                          Json::object(),                   // not a list
                          Json(nullptr)};
    // Every mismatch must surface as CodecError. The value 1 << 40 does not fit 32 bits and 2.5 is
    // not whole; neither may be rounded or cut to fit.
    for (const auto& arguments : wrong) {
        EXPECT_THROW((decodeArguments<std::string_view, std::int32_t>(arguments)), CodecError) << arguments.dump();
    }
    EXPECT_THROW(Codec<AXValue>::decode(Json::array({99, 1})), CodecError);  // no such alternative
    // Strings must be UTF-8, as CBOR's text strings are, before they reach the World.
    for (const char* bad : {"\xf1\x80", "\xc0\xaf", "\xed\xa0\x80", "a\xff"})
        EXPECT_THROW(Codec<std::string>::decode(Json(std::string(bad))), CodecError) << bad;
    // The strings refused above are a sequence cut short, an overlong form, a surrogate and a
    // stray 0xff. Proper two-byte and four-byte characters pass unchanged.
    EXPECT_EQ(Codec<std::string>::decode(Json("Caf\xc3\xa9 \xf0\x9f\x98\x80")), "Caf\xc3\xa9 \xf0\x9f\x98\x80");
    // An element travels as three numbers, so a list of two is refused.
    EXPECT_THROW(Codec<AXElement>::decode(Json::array({1, 2})), CodecError);
}

TEST(RemoteFrame, TheReaderCutsMessagesAtTheirLengths) {
    auto first = encodeFrame({{"t", "call"}, {"id", 1}});
    auto second = encodeFrame({{"t", "bye"}});
    std::vector<std::uint8_t> stream(first);
    stream.insert(stream.end(), second.begin(), second.end());
    FrameReader reader;
    Json message;
    // Byte by byte, as a slow socket gives them.
    std::vector<std::string> kinds;
    for (auto byte : stream) {
        // A single byte completes at most one frame, but the loop also drains the reader until it
        // asks for more, which is the state the last check expects.
        reader.feed(std::span<const std::uint8_t>(&byte, 1));
        while (reader.next(message) == FrameReader::Status::message) kinds.push_back(message["t"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"call", "bye"}));
    EXPECT_EQ(reader.next(message), FrameReader::Status::needMore);
}

TEST(RemoteFrame, BrokenFramesBreakTheStream) {
    // Builds the four-byte big-endian header by hand. Only its last byte is filled, so a body must
    // stay below 256 bytes. The case over the limit does without it: its header announces
    // 16,777,217 bytes and is refused before any body arrives.
    auto framed = [](std::vector<std::uint8_t> body) {
        std::vector<std::uint8_t> frame{0, 0, 0, static_cast<std::uint8_t>(body.size())};
        frame.insert(frame.end(), body.begin(), body.end());
        return frame;
    };
    auto cbor = [](const Json& value) { return Json::to_cbor(value); };
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"over the limit", {0x01, 0x00, 0x00, 0x01}},
        {"not CBOR", framed({0xff, 0xff, 0x00})},
        {"not a map", framed(cbor(Json::array({1, 2})))},
        {"no t", framed(cbor({{"id", 1}}))},
        {"t not a string", framed(cbor({{"t", 5}}))},
        // An array announcing 2^63 entries: the reader must not try to make room for them.
        {"huge array", framed({0xa1, 0x61, 't', 0x9b, 0x9c, 0xa2, 0x6c, 0x6c, 0x62, 0x69, 0x64, 0x0b})},
    };
    for (const auto& [what, bytes] : cases) {
        // Each case needs its own reader, because a broken one does not recover.
        FrameReader reader;
        reader.feed(bytes);
        Json message;
        EXPECT_EQ(reader.next(message), FrameReader::Status::broken) << what;
        EXPECT_FALSE(reader.problem().empty()) << what;
        // Nothing after a broken frame is read.
        auto good = encodeFrame({{"t", "bye"}});
        // A well-formed frame after the bad one must not revive the stream: once a length or body
        // is wrong, the next frame's start is unknown.
        reader.feed(good);
        EXPECT_EQ(reader.next(message), FrameReader::Status::broken) << what;
    }
}

/// A call whose arguments are `levels` arrays, one inside the other.
std::vector<std::uint8_t> nestedCall(std::size_t levels) {
    Json head = {{"t", "call"}, {"id", 1}, {"m", "sim.list"}};
    std::vector<std::uint8_t> body = Json::to_cbor(head);
    // A small CBOR map keeps its member count in the low bits of its first byte, so adding one
    // turns 0xa3 into 0xa4.
    body[0] += 1;  // one member more: "a"
    body.insert(body.end(), {0x61, 'a'});
    // 0x81 opens an array of one entry and 0x80 is an empty array. Three levels become 81 81 80,
    // that is [[[]]]. The count must be at least 1, since levels - 1 would wrap at zero. Depth
    // costs a byte a level and no recursion here.
    body.insert(body.end(), levels - 1, 0x81);
    body.push_back(0x80);
    std::vector<std::uint8_t> frame(frameHeaderBytes);
    const auto length = static_cast<std::uint32_t>(body.size());
    // The length goes in with its highest byte first.
    for (int i = 0; i < 4; ++i) frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

TEST(RemoteFrame, NestingPastTheBoundBreaksTheStreamWithoutDescending) {
    struct Case {
        std::size_t levels;
        bool read;
    };
    // The message map is one level; its arguments the rest.
    for (const Case c : {Case{maxFrameDepth - 1, true}, Case{maxFrameDepth, false}, Case{100000, false},
                         Case{4000000, false}}) {
        FrameReader reader;
        reader.feed(nestedCall(c.levels));
        Json message;
        // With the bound of 1024 that the problem text names, 1023 arrays plus the map are read
        // and 1024 plus the map are not. At 4,000,000 levels a reader that recursed before
        // counting would run out of stack instead of answering.
        EXPECT_EQ(reader.next(message), c.read ? FrameReader::Status::message : FrameReader::Status::broken) << c.levels;
        if (!c.read) {
            EXPECT_EQ(reader.problem(), "frame nests deeper than 1024 levels") << c.levels;
        }
    }
}

TEST(RemoteSocketPath, FallsBackFromTheVariableToTheRuntimeDirectoryToTheTemporaryOne) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string path;
    };
    // An empty variable counts as unset, as the second row shows. The number passed in becomes
    // part of the file name only in a temporary directory; TMPDIR comes before /tmp there.
    const Case cases[] = {
        {{{"KESTRUNE_SIM_SOCKET", "/run/x.sock"}, {"XDG_RUNTIME_DIR", "/run/user/5"}}, "/run/x.sock"},
        {{{"KESTRUNE_SIM_SOCKET", ""}, {"XDG_RUNTIME_DIR", "/run/user/5"}}, "/run/user/5/kestrune-sim.sock"},
        {{}, "/tmp/kestrune-sim-5.sock"},
        {{{"TMPDIR", "/var/tmp"}}, "/var/tmp/kestrune-sim-5.sock"},
    };
    for (const auto& c : cases) {
        // Stands in for the process environment, which stays untouched. It tells an absent name
        // (nullopt) from one set to an empty string.
        auto read = [&](const char* name) -> std::optional<std::string> {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(simSocketPath(read, 5), c.path);
    }
}

}  // namespace
}  // namespace kestrune::remote
