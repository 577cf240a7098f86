/*
 * These tests fix the stored JSON text of snooze records, byte for byte, and what the decoder
 * makes of altered text. One sample record is encoded, compared with a literal and decoded again;
 * the fault cases are made by editing that encoded text. Decoding is all or nothing: a single
 * malformed record refuses the whole list. Values that are well formed but senseless pass the
 * decoder and are left to isValid.
 */
#include "KestruneRules/Snooze/WindowSnoozeRecord.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

WindowSnoozeRecord codedRecord() {
    WindowSnoozeRecord record;
    record.id = *UUID::parse("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    // The bytes fb ff 01 encode to +/8B, which uses both characters in which standard Base64
    // differs from the URL-safe alphabet.
    record.identity = {"boot-1", "session-1", 4200001, 1700000000, 250, 77, {0xfb, 0xff, 0x01}};
    // The stored deadline counts from 978307200, so this value is written as 1000.5; the fraction
    // shows that it is not rounded.
    record.deadline = 978307200.0 + 1000.5;
    record.phase = WindowSnoozePhase::minimizeUnconfirmed;
    record.quietUntilSelected = true;
    return record;
}

TEST(WindowSnoozeRecordCoding, writesTheStoredFormInDeclarationOrder) {
    const auto record = codedRecord();
    const auto text = encodeWindowSnoozeRecords(std::span(&record, 1));
    ASSERT_TRUE(text);
    // The id was parsed from lower case and comes out in upper case. A change of key order,
    // spelling or number format fails here, before it can make existing stored text unreadable.
    EXPECT_EQ(*text,
              "[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"identity\":{\"bootID\":\"boot-1\","
              "\"sessionID\":\"session-1\",\"pid\":4200001,\"processStartSeconds\":1700000000,"
              "\"processStartMicroseconds\":250,\"windowID\":77,\"reference\":\"+/8B\"},\"deadline\":1000.5,"
              "\"phase\":\"minimizeUnconfirmed\",\"quietUntilSelected\":true}]");
    const auto back = decodeWindowSnoozeRecords(*text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ(back->front(), record);
    // No records is a valid list, not a failure to encode.
    EXPECT_EQ(encodeWindowSnoozeRecords({}).value(), "[]");
}

TEST(WindowSnoozeRecordCoding, refusesAnyFaultInAnyRecord) {
    const auto record = codedRecord();
    const std::string good = *encodeWindowSnoozeRecords(std::span(&record, 1));
    // Turns the encoded list [R] into [R,R'], where R' is the copy with one edit. The good record
    // comes first, so a decoder that skipped bad records or returned those read so far would be
    // caught. If the searched text is absent, find gives npos and replace throws, so a case cannot
    // pass on unedited text.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return "[" + good.substr(1, good.size() - 2) + "," + text.substr(1);
    };
    struct Case {
        const char* shows;
        std::string text;
    };
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit id can hold. +/8 has three
    // characters, where padded Base64 needs a multiple of four. The 100000 nested arrays must be
    // refused without exhausting the call stack.
    const Case cases[] = {
        {"an object, not an array", "{}"},
        {"a phase not among the four", replaced("minimizeUnconfirmed", "snoozed")},
        {"a missing key", replaced(",\"quietUntilSelected\":true", "")},
        {"a missing identity key", replaced("\"windowID\":77,", "")},
        {"a fractional window id", replaced("\"windowID\":77", "\"windowID\":77.5")},
        {"a negative window id", replaced("\"windowID\":77", "\"windowID\":-77")},
        {"a negative start time", replaced("1700000000", "-1")},
        {"a window id beyond 32 bits", replaced("\"windowID\":77", "\"windowID\":4294967296")},
        {"invalid Base64", replaced("+/8B", "+/8")},
        {"a wrong kind", replaced("\"quietUntilSelected\":true", "\"quietUntilSelected\":1")},
        {"an id that is no UUID", replaced("6F9619FF-8B86", "6F9619FF-8B8")},
        {"a deadline as text", replaced("1000.5", "\"1000.5\"")},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']')},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeWindowSnoozeRecords(c.text)) << c.shows;
}

TEST(WindowSnoozeRecordCoding, keepsWhatTheRulesJudgeAndIgnoresUnknownKeys) {
    const auto record = codedRecord();
    std::string text = *encodeWindowSnoozeRecords(std::span(&record, 1));
    text.replace(text.find("4200001"), 7, "-3");
    // Gives [{"extra":1,{"id"... for the moment; the erase below removes the brace before id,
    // which leaves a single object with the unknown key first.
    text.insert(1, "{\"extra\":1,");
    text.erase(text.find("{\"id\""), 1);
    const auto back = decodeWindowSnoozeRecords(text);
    ASSERT_TRUE(back) << text;
    // A negative pid is a well-formed number, so it is read as it stands and rejected only by
    // isValid.
    EXPECT_EQ(back->front().identity.pid, -3);
    EXPECT_FALSE(back->front().isValid());
}

TEST(WindowSnoozeRecordCoding, aNonFiniteDeadlineIsNotWritten) {
    auto record = codedRecord();
    // JSON has no way to write infinity, so encoding yields no text at all.
    record.deadline = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(encodeWindowSnoozeRecords(std::span(&record, 1)));
}

}  // namespace
}  // namespace kestrune
