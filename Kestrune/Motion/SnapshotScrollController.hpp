#pragma once

// Scrolling by captured pictures of the strip. A navigation along a desktop's
// strip is shown by sliding a picture of it (a scene: a panel over the
// display's visible frame with a backdrop and one tile per tiled window)
// instead of moving the real windows; the real windows move once, when the
// scroll has come to rest (the settle). At most one scene per desktop stays
// in memory between scrolls, under a budget of 768 MB of images.
//
// Holds its window manager weakly. Main thread; its tasks run on the main
// queue and hold the controller and their scene weakly.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Motion/SceneLayer.hpp"
#include "Platform/Capture/ScreenCapture.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;

class SnapshotScrollController {
public:
    /// The image memory all scenes may hold (each display's newest scene exempt).
    static constexpr std::int64_t budgetBytes = 805'306'368;

    /// One desktop's captured strip.
    class Scene {
    public:
        Scene(const SnapshotScrollController& owner, Panels& panels, double primaryHeight, const Canvas& canvas,
              const DisplayInfo& display, const Image& backdrop,
              const std::map<WindowNumber, Image>& tileImages, const std::map<WindowNumber, double>& tileTimes);
        ~Scene();
        Scene(const Scene&) = delete;
        Scene& operator=(const Scene&) = delete;

        SpaceKey key;
        std::vector<WindowNumber> ids;
        std::vector<Rect> frames;
        /// The display's visible frame when built (top-left global).
        Rect viewport;
        PanelId panel = 0;
        std::shared_ptr<SceneLayer> contentLayer;
        std::shared_ptr<SceneLayer> strip;
        std::map<WindowNumber, std::shared_ptr<SceneLayer>> dims;
        std::map<WindowNumber, std::shared_ptr<SceneLayer>> tiles;
        std::optional<WindowNumber> revealedTile;
        std::map<WindowNumber, ShareableWindow> scWindows;
        std::map<WindowNumber, double> tileAt;
        double scale = 2.0;
        Task<> refreshing;
        Task<> departing;
        std::vector<WindowNumber> departed;
        std::int64_t tileBytes = 0;
        double nativeOffset = 0;
        std::optional<WindowNumber> nativeFocus;
        double offset = 0;
        double capturedAt = 0;
        bool active = false;
        double lastPresentedAt = 0;
        Task<> settling;
        std::int64_t servedCount = 0;
        bool continuous = false;
        double startedAt = 0;

        /// Whether the scene still describes the canvas on the display.
        bool matches(const Canvas& canvas, const DisplayInfo& display) const;
        /// Shows the revealed tile again and removes the mask.
        void unreveal();
        /// The old scene's images that a capture of `ids` at `frames` may keep.
        std::map<WindowNumber, Image> reusableTiles(const std::vector<WindowNumber>& newIDs,
                                                    const std::vector<Rect>& newFrames) const;
        /// Whether the panel is on screen.
        bool panelVisible() const;
        /// Closes the panel (once).
        void closePanel();

    private:
        const SnapshotScrollController& owner_;
        Panels& panels_;
        // The controller's life: a scene a task still holds outlives it.
        std::weak_ptr<bool> ownerAlive_;
    };

    /// One tile to recapture.
    struct Job {
        WindowNumber wid = 0;
        ShareableWindow source;
        int maxWidth = 0;
        friend bool operator==(const Job&, const Job&) = default;
    };

    explicit SnapshotScrollController(std::weak_ptr<WindowManager> owner);
    ~SnapshotScrollController();
    SnapshotScrollController(const SnapshotScrollController&) = delete;
    SnapshotScrollController& operator=(const SnapshotScrollController&) = delete;

    std::shared_ptr<WindowManager> owner() const { return owner_.lock(); }

    std::map<SpaceKey, std::shared_ptr<Scene>> scenes;
    std::map<SpaceKey, Task<>> captures;
    std::map<SpaceKey, WorkItem> warmWork;
    std::map<SpaceKey, WindowNumber> pendingRaise;
    /// Uptime of each desktop's last settle.
    std::map<SpaceKey, double> lastSettled;
    bool realizing = false;
    std::map<SpaceKey, double> requestedOffsets;
    struct Unready {
        std::string reason;
        double at = 0;
        friend bool operator==(const Unready&, const Unready&) = default;
    };
    std::map<SpaceKey, Unready> lastUnready;
    std::int64_t captureEpoch = 0;

    // ---- Scenes: queries and ends.

    bool isActive() const;
    std::set<WindowNumber> nativeFocusIDs() const;
    /// Uptime now minus the latest presentation of the active scenes; the uptime itself without one.
    double secondsSinceLastPresentation() const;
    bool isWindowInActiveScene(WindowNumber window) const;
    bool sceneMatches(const Canvas& canvas, const DisplayInfo& display) const;
    /// Keeps the window to raise when the desktop's active scroll ends; false
    /// (and nothing kept) without an active scene there.
    bool deferRaise(WindowNumber window, const SpaceKey& key);
    void performPendingRaise(const SpaceKey& key);
    void discardScene(const SpaceKey& key);
    void discardScenes(WindowNumber containing);
    void discardAll();
    /// Puts every active scene's canvas back where the real windows stand.
    void abandonActiveScenes();
    void evictScenes();

    // ---- Capture.

    /// The strip frames of the canvas's tiled windows, in strip coordinates.
    std::vector<Rect> tileFrames(const Canvas& canvas, const DisplayInfo& display) const;
    static std::map<WindowNumber, double> carriedTileTimes(const Scene& old, const std::map<WindowNumber, Image>& reused);
    void startCapture(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display, double requestedAt);

    // ---- Begin and presentation.

    /// Whether the desktop's scene shows this layout (and the caller moves no window).
    bool begin(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display, bool continuous);
    void scheduleSettle(const std::shared_ptr<Scene>& scene, const std::shared_ptr<Canvas>& canvas,
                        const DisplayInfo& display);
    void scheduleWarm(const std::shared_ptr<Canvas>& canvas, const DisplayInfo& display);
    /// The navigation glide's duration in seconds for the scene's animation.
    double animationSeconds() const;

    // ---- Readiness.

    /// The first reason snapshot scrolling may not serve the canvas now; none when it may.
    std::optional<std::string> unreadyReason(const Canvas& canvas, const DisplayInfo& display, WindowManager& manager) const;

    // ---- Settle and hand-off.

    bool windowsLanded(const Canvas& canvas, const std::optional<std::set<WindowNumber>>& only,
                       const DisplayInfo& display, WindowManager& manager) const;
    static std::optional<Rect> currentFrame(const ManagedWindow& window, const WindowManager& manager);
    void revealWindow(const ManagedWindow& window, Scene& scene, const DisplayInfo& display);

    // ---- Tile refresh and departures.

    void refreshVisibleTiles(const std::shared_ptr<Scene>& scene);
    void noteDeparture(const SpaceKey& key, WindowNumber window);
    Task<> storeThumbnail(Image image, WindowNumber windowID);
    /// The largest preview thumbnail width for "previews.size".
    int previewWidth() const;

private:
    struct CaptureInputs {
        SpaceKey key;
        DisplayInfo display;
        std::map<WindowNumber, Image> reuse;
        std::vector<WindowNumber> ids;
        std::vector<Rect> frames;
        std::int64_t epoch = 0;
        std::shared_ptr<Canvas> canvas;
        std::shared_ptr<WindowManager> manager;
        double requestedAt = 0;
    };

    double now() const;
    double idleSeconds() const;
    void log(bool warn, const std::string& text) const;
    Panels* panels() const;
    void refuse(const SpaceKey& key, const DisplayInfo& display, bool moved, const std::string& reason);
    void refreshChromeAfterAbandon();
    Task<std::optional<double>> contentFraction(Image image);

    Task<> runCapture(std::weak_ptr<bool> alive, CaptureInputs inputs);
    Task<> settle(std::weak_ptr<bool> alive, std::weak_ptr<Scene> scene, std::shared_ptr<Canvas> canvas,
                  DisplayInfo display);
    Task<> runTileRefresh(std::weak_ptr<bool> alive, std::weak_ptr<Scene> scene, std::vector<Job> jobs);
    Task<> runDepartures(std::weak_ptr<bool> alive, std::weak_ptr<Scene> scene);

    std::weak_ptr<WindowManager> owner_;
    // Held by the tasks weakly: gone with the controller.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestrune
