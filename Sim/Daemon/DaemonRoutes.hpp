#pragma once

// The methods a process may call through the daemon: "<area>.<method>" to a
// facade of its own, each one line, `route("ax.copyAttribute",
// &Accessibility::copyAttribute)`. Arguments of the wrong kinds or count are
// refused with remote::CodecError before the facade is reached.

#include "Platform/Remote/Codec.hpp"
#include "Sim/Daemon/DaemonClient.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace kestrune::sim {

class DaemonRoutes {
public:
    using Handler = std::function<remote::Json(DaemonClient&, const remote::Json& arguments)>;

    /// The facade methods, made once.
    static const DaemonRoutes& facades();
    const Handler* find(std::string_view method) const;

private:
    DaemonRoutes();

    template <class Facade, class Result, class... Args>
    void route(std::string name, Result (Facade::*method)(Args...));
    void special(std::string name, Handler handler) { handlers_.emplace(std::move(name), std::move(handler)); }

    std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace kestrune::sim
