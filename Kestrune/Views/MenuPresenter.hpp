#pragma once

// Shows a `Menu` under a status item (NSMenu tracking from the status item's
// button) and runs it: the delegate's menuWillOpen, then the menu as the
// platform's description; while it is open, a turn of the main queue in
// which an item changed ends by sending it again; "menu closed" runs the
// delegate's menuDidClose and then the chosen item's action, in that one
// main-queue turn; a hosted row's press goes to its view host, the menu
// staying open. Nothing waits: the main queue, its timers and display links
// keep running while a menu is open. Main thread.

#include "Kestrune/Views/Menu.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Platform/Host/Host.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrune {

class MenuPresenter {
public:
    explicit MenuPresenter(Host& host);
    ~MenuPresenter();
    MenuPresenter(const MenuPresenter&) = delete;
    MenuPresenter& operator=(const MenuPresenter&) = delete;

    /// Opens `menu` under the item; false when the platform could not show
    /// it (then no delegate hears it close). A menu open already closes first.
    bool open(std::shared_ptr<Menu> menu, StatusItemId item);
    /// NSMenu.cancelTracking: the open menu closes with nothing chosen.
    void cancelTracking();
    bool isOpen() const { return current_.has_value(); }
    /// The menu open now; nullptr for none.
    std::shared_ptr<Menu> menu() const;
    /// Told once a menu has closed and its chosen action ran.
    std::function<void()> onClose;

    /// The platform's description of a menu; `ids` gives each item shown
    /// the id it is chosen by (kept between calls, new items taking the next).
    static MenuDescription describe(const Menu& menu, std::map<const MenuItem*, std::uint64_t>& ids,
                                    std::uint64_t& lastId);

private:
    struct Session {
        std::shared_ptr<Menu> menu;
        std::map<const MenuItem*, std::uint64_t> ids;
        std::uint64_t lastId = 0;
        bool changed = false;
    };
    void heard(OpenMenuId id, const MenuEvent& event);
    /// The item shown under `id` in the session's menu; nullptr when it is gone.
    static std::shared_ptr<MenuItem> itemWithId(const Session& session, std::uint64_t id);
    void resend();

    Host& host_;
    std::map<OpenMenuId, Session> sessions_;
    std::optional<OpenMenuId> current_;
    ObserverId turnEnd_;
    std::shared_ptr<MenuPresenter*> self_;
};

}  // namespace kestrune
