// The reads a frame recovery record rests on, on both hosts: the boot
// session's buffer, process start times and kill(pid, 0), as a later process
// of the program reads them too, with the faults that stand in for a failing
// kernel.

#include "ParitySides.hpp"

#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

// Records process identity reads as text, first through one host object and then through its
// successor, and expects the same lines from both hosts. Stamps read before the handover are kept
// and compared with what the successor reads. After that a one-time fault and a real quit change
// what the probe of the editor answers. A missing stamp prints as "none".
std::string stampText(const std::optional<ProcessStamp>& stamp) {
    return stamp ? std::to_string(stamp->seconds) + "." + std::to_string(stamp->microseconds) : "none";
}

std::vector<std::string> runProcessIdentity(ParitySide& side) {
    std::vector<std::string> t;
    ProcessInfo& process = side.host().processInfo();
    const auto boot = process.bootSessionUUID();
    // The buffer is read as a C string, so it must hold a zero byte, and the text ends at the
    // first one.
    t.push_back("boot " + (boot ? std::string(reinterpret_cast<const char*>(boot->data())) : std::string("unreadable")));
    const auto editorStamp = process.processStamp(editor);
    const auto ownStamp = process.processStamp(process.ownPid());
    // Only whether a stamp was read is recorded, not its value, so the transcript does not depend
    // on the actual start times.
    t.push_back("editor stamp " + std::string(editorStamp ? "read" : "none"));
    t.push_back("own stamp " + std::string(ownStamp ? "read" : "none"));
    // Two empty optionals also compare equal, so this 1 means something only together with the two
    // "read" lines above.
    t.push_back("stamps hold " + std::to_string(process.processStamp(editor) == editorStamp &&
                                                process.processStamp(process.ownPid()) == ownStamp));
    t.push_back("no such pid stamp " + stampText(process.processStamp(4299999)));
    for (Pid pid : {editor, process.ownPid(), Pid{4299999}})
        t.push_back("signalZero " + std::string(toString(process.signalZero(pid))));

    // A later process reads the same stamp of a running application.
    ProcessInfo& later = side.successor().processInfo();
    // Creating the successor destroyed the first host, so `process` must not be used from here on;
    // `editorStamp` is a local value and stays usable.
    t.push_back("successor reads the editor's stamp " + std::to_string(later.processStamp(editor) == editorStamp));

    // The target is the editor's pid as text. With one use allowed, the first probe gives
    // otherError and the second gives the real answer, exists.
    side.command("sim.fault", Json::array({"set", "process.signalZero",
                                           R"({"match": {"target": "4200000"}, "effect": "value:\"otherError\"", "times": 1})"}));
    t.push_back("faulted " + std::string(toString(later.signalZero(editor))));
    t.push_back("after the fault " + std::string(toString(later.signalZero(editor))));
    side.command("sim.app", Json::array({"quit", "com.example.editor"}));
    t.push_back("quit " + std::string(toString(later.signalZero(editor))) + " stamp " +
                stampText(later.processStamp(editor)));
    return t;
}

TEST(ProcessIdentityParity, StampsAndProbesAgreeOnBothHostsAndOutliveTheProcessThatReadThem) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runProcessIdentity(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(runProcessIdentity(remoteSide), local);
    // Guards local[0] and begin() + 1 below, which need at least one entry.
    ASSERT_FALSE(local.empty());
    EXPECT_NE(local[0], "boot unreadable");
    // Skips the boot line, which has no fixed text here; the comparison of the two transcripts
    // above already requires it to be equal on both hosts.
    EXPECT_EQ(std::vector<std::string>(local.begin() + 1, local.end()),
              (std::vector<std::string>{"editor stamp read", "own stamp read", "stamps hold 1", "no such pid stamp none",
                                        "signalZero exists", "signalZero exists", "signalZero noSuchProcess",
                                        "successor reads the editor's stamp 1", "faulted otherError",
                                        "after the fault exists", "quit noSuchProcess stamp none"}));
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
