#include "Sim/Host/LocalProcessInfo.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

namespace {

std::string hexOptions(std::uint64_t options) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[options & 0xF]);
        options >>= 4;
    } while (options != 0);
    return "0x" + out;
}

std::string joinedArguments(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) out += (out.empty() ? "" : " ") + quotedText(argument);
    return out;
}

}  // namespace

ActivityToken LocalProcessInfo::beginActivity(std::uint64_t options, std::string reason) {
    PlatformCall call(world_, caller_, "process.beginActivity", {});
    const std::string reasonText = quotedText(reason);
    const ActivityToken token = world_.beginActivity(caller_.pid, options, std::move(reason));
    if (call.journalled()) call.finish({hexOptions(options), reasonText}, std::to_string(token));
    return token;
}

void LocalProcessInfo::endActivity(ActivityToken token) {
    PlatformCall call(world_, caller_, "process.endActivity", {});
    world_.endActivity(caller_.pid, token);
    if (call.journalled()) call.finish({std::to_string(token)}, "done");
}

ToolLaunch LocalProcessInfo::launchTool(std::string path, std::vector<std::string> arguments) {
    PlatformCall call(world_, caller_, "process.launchTool",
                      {{"path", path}, {"argument", arguments.empty() ? std::string() : arguments.front()}});
    ToolLaunch launch;
    if (call.hit(FaultEffectKind::error)) {
        launch.error = "The operation couldn\u2019t be completed. (NSPOSIXErrorDomain error " +
                       std::to_string(call.effect()->code) + ".)";
    } else if (call.hit(FaultEffectKind::value) && call.effect()->value->asString()) {
        launch.error = *call.effect()->value->asString();
    } else {
        launch = world_.launchTool(caller_.pid, path, arguments);
    }
    if (call.journalled())
        call.finish({quotedText(path), joinedArguments(arguments)},
                    launch.pid ? "pid " + std::to_string(*launch.pid) : "refused: " + launch.error);
    return launch;
}

}  // namespace kestrune::sim
