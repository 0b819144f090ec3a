// The main window's picture: the newest game frame drawn into the client area, and over
// it what the platform draws itself (menu bands, dialogs), shown with SDL's renderer.
// Only the main thread draws and presents; other threads hand over finished frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Texture;

namespace plat {

// Something drawn over the game picture with Dear ImGui (a dialog, for example).
class IOverlay {
public:
    virtual ~IOverlay() = default;
    // Called inside an ImGui frame on the main thread.
    virtual void DrawOverlay() = 0;
};

class Screen {
public:
    // Null until the main window's screen is created.
    static Screen* Get();

    // Makes the renderer and the overlay context for the main window.
    static Screen* Create(Window* main, std::string* error);
    static void Destroy();

    // Any thread: hands over a finished frame of BGRA pixels (top row first), to be drawn
    // at `dest` in client coordinates (stretched to it). The main thread shows it at once
    // when it is the caller, else at its next message pump.
    void PublishFrame(const uint32_t* pixels, int width, int height, int pitchBytes, const Rect& dest);
    // Count of frames handed over so far.
    uint64_t PublishedFrames() const;

    // Main thread: draws and presents when a frame or an overlay waits to be shown.
    void PresentIfNeeded();
    // Main thread: draws and presents now.
    void Present();
    // Asks for a present at the next pump (an overlay changed).
    void RequestPresent();

    // Main thread: gives an event to the overlays first; true when they took it, so the
    // game must not see it (a click on a menu, a key for a dialog).
    bool ProcessEvent(const SDL_Event& event);
    // Whether the overlays hold the mouse at the moment (an open menu or dialog under it).
    bool OverlayWantsMouse() const;

    void AddOverlay(IOverlay* overlay);
    void RemoveOverlay(IOverlay* overlay);

    // Main thread: the presented picture of the whole window (BGRA, top row first).
    bool ReadPixels(std::vector<uint32_t>* pixels, int* width, int* height);

    SDL_Renderer* Renderer() const { return renderer_; }
    // Whether frames reach the window through its surface (SDL's software renderer).
    bool PresentsThroughWindowSurface() const { return softwarePresent_; }

    // Main thread, outside the overlays' frame: brings their font up to every character
    // noted for it (overlay_font.h) and remakes its texture when it changed.
    void UpdateFont();

private:
    Screen() = default;
    ~Screen();
    bool Init(Window* main, std::string* error);
    void DrawMenus();
    void DrawOverlays();
    // Whether anything of the overlays is to be shown: a dialog or another overlay, or a
    // menu band of a visible window.
    bool OverlayWanted() const;
    // Under frameLock_: the frame equals the one last uploaded, at the same place.
    bool SameAsShown(const uint32_t* pixels, int width, int height, int pitchBytes, const Rect& dest) const;

    Window* main_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frameTexture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool imgui_ = false;
    bool softwarePresent_ = false;
    bool overlaysStarted_ = false;  // the overlays have drawn a frame
    bool presentRequested_ = true;
    std::vector<IOverlay*> overlays_;

    mutable std::mutex frameLock_;
    std::vector<uint32_t> pending_;
    int pendingWidth_ = 0;
    int pendingHeight_ = 0;
    Rect pendingDest_;
    std::atomic<bool> framePending_{false};  // written under frameLock_
    uint64_t published_ = 0;
    Rect shownDest_;
};

}  // namespace plat
