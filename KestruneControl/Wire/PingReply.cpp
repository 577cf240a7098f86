/*
 * Converts the ping and version replies to and from JSON. All fields of both are required, so a
 * peer that leaves one out fails to decode rather than yielding a default such as pid 0.
 */
#include "KestruneControl/Wire/PingReply.hpp"

namespace kestrune {

JSONResult<PingReply> PingReply::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    PingReply r;
    // Only its presence is required; a reply with pong false decodes too, so the caller has to
    // look at the value.
    in.required("pong", r.pong);
    in.required("pid", r.pid);
    in.required("executablePath", r.executablePath);
    in.required("version", r.version);
    return in.finish(std::move(r));
}

JSONValue PingReply::toJSON() const {
    KeyedWriter out;
    out.put("pong", pong);
    out.put("pid", pid);
    out.put("executablePath", executablePath);
    out.put("version", version);
    return std::move(out).take();
}

JSONResult<VersionInfo> VersionInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    VersionInfo r;
    in.required("version", r.version);
    in.required("build", r.build);
    // Carried as data and not compared with this build's own protocol version.
    in.required("protocolVersion", r.protocolVersion);
    in.required("configVersion", r.configVersion);
    in.required("configPath", r.configPath);
    return in.finish(std::move(r));
}

JSONValue VersionInfo::toJSON() const {
    KeyedWriter out;
    out.put("version", version);
    out.put("build", build);
    out.put("protocolVersion", protocolVersion);
    out.put("configVersion", configVersion);
    out.put("configPath", configPath);
    return std::move(out).take();
}

}  // namespace kestrune
