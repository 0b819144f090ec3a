#include "platform/screen.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/display_connection.h"
#include "platform/overlay_font.h"
#include "platform/present_path.h"
#include "platform/sjis.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

namespace plat {
namespace {

Screen* g_screen = nullptr;

// Menu texts are Shift-JIS with Windows markup: "&" before the access key and "\t"
// before the key name. ImGui shows the label and the key name apart.
void SplitMenuText(const std::string& sjis, std::string* label, std::string* shortcut) {
    std::string text = StripAccessKeyMarks(sjis);
    size_t tab = text.find('\t');
    *label = overlay_font::Use(SjisToUtf8(text.substr(0, tab)));
    *shortcut = tab == std::string::npos ? "" : overlay_font::Use(SjisToUtf8(text.substr(tab + 1)));
}

void DrawMenuItems(std::vector<MenuItem>& items, Window* owner, int depth) {
    int index = 0;
    for (MenuItem& item : items) {
        ImGui::PushID(index++);
        if (item.separator) {
            ImGui::Separator();
        } else {
            std::string label, shortcut;
            SplitMenuText(item.text, &label, &shortcut);
            bool enabled = (item.state & (MF_GRAYED | MF_DISABLED)) == 0;
            if (!item.popup.empty()) {
                if (ImGui::BeginMenu(label.c_str(), enabled)) {
                    DrawMenuItems(item.popup, owner, depth + 1);
                    ImGui::EndMenu();
                }
            } else if (ImGui::MenuItem(label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(),
                                       (item.state & MF_CHECKED) != 0, enabled)) {
                // Menus act through WM_COMMAND, as Windows menus do.
                PostMessage(owner, WM_COMMAND, item.id & 0xFFFF, 0);
            }
        }
        ImGui::PopID();
    }
    (void)depth;
}

// Notes the texts of a menu and its pop-ups for the overlays' font.
void NoteMenuTexts(const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        std::string label, shortcut;
        if (!item.separator) SplitMenuText(item.text, &label, &shortcut);
        NoteMenuTexts(item.popup);
    }
}

void DrawBand(const char* name, Window* owner, Menu* menu, float x, float y, float width) {
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_MenuBar | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                             ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, static_cast<float>(MenuBandHeight())));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    if (ImGui::Begin(name, nullptr, flags)) {
        if (ImGui::BeginMenuBar()) {
            DrawMenuItems(menu->items, owner, 0);
            ImGui::EndMenuBar();
        }
    }
    ImGui::End();
    ImGui::PopStyleVar(3);
}

}  // namespace

Screen* Screen::Get() { return g_screen; }

Screen* Screen::Create(Window* main, std::string* error) {
    if (g_screen) return g_screen;
    Screen* s = new Screen();
    if (!s->Init(main, error)) {
        delete s;
        return nullptr;
    }
    g_screen = s;
    return s;
}

void Screen::Destroy() {
    delete g_screen;
    g_screen = nullptr;
}

bool Screen::Init(Window* main, std::string* error) {
    main_ = main;
    if (!main || !main->Sdl()) {
        if (error) *error = "no window";
        return false;
    }
    const char* why = nullptr;
    if (ChoosePresentPath(main->Sdl(), &why) == PresentPath::kWindowSurface) {
        // The window surface must not be backed by an OpenGL texture either (SDL's
        // default on X), or the GL stack would load all the same.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(main->Sdl(), -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(main->Sdl(), -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(main->Sdl(), -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    softwarePresent_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Said once at start where there is a display to present to; headless runs (tests,
    // the script tools) have nothing to choose and keep their output to themselves.
    if (!HeadlessVideo())
        std::fprintf(stderr, "Presenting through %s (%s).\n",
                     softwarePresent_ ? "the window surface" : (info.name ? info.name : "an accelerated renderer"), why);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsLight();
    ImGuiStyle& style = ImGui::GetStyle();
    style.FramePadding.y = 3;
    style.ItemSpacing.y = 4;
    style.WindowRounding = 0;
    style.PopupRounding = 0;
    // The overlays' font is made when they first draw (overlay_font.h).
    ImGui_ImplSDL2_InitForSDLRenderer(main->Sdl());
    ImGui_ImplSDLRenderer_Init(renderer_);
    imgui_ = true;
    return true;
}

Screen::~Screen() {
    if (imgui_) {
        ImGui_ImplSDLRenderer_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        overlay_font::Forget();
    }
    if (frameTexture_) SDL_DestroyTexture(frameTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void Screen::PublishFrame(const uint32_t* pixels, int width, int height, int pitchBytes, const Rect& dest) {
    if (!pixels || width <= 0 || height <= 0) return;
    {
        std::lock_guard<std::mutex> lock(frameLock_);
        ++published_;
        // The same picture as the one on screen: nothing to copy, upload or present.
        if (!framePending_.load(std::memory_order_relaxed) && frameTexture_ && SameAsShown(pixels, width, height, pitchBytes, dest))
            return;
        pending_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(&pending_[static_cast<size_t>(y) * width],
                        reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                        static_cast<size_t>(width) * 4);
        pendingWidth_ = width;
        pendingHeight_ = height;
        pendingDest_ = dest;
        framePending_ = true;
    }
    if (IsMainThread()) {
        Present();
    } else {
        // Wake the main thread's pump; it shows the newest frame.
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
}

bool Screen::SameAsShown(const uint32_t* pixels, int width, int height, int pitchBytes, const Rect& dest) const {
    if (width != pendingWidth_ || height != pendingHeight_ || dest.left != shownDest_.left || dest.top != shownDest_.top ||
        dest.right != shownDest_.right || dest.bottom != shownDest_.bottom)
        return false;
    for (int y = 0; y < height; ++y)
        if (std::memcmp(&pending_[static_cast<size_t>(y) * width],
                        reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                        static_cast<size_t>(width) * 4) != 0)
            return false;
    return true;
}

uint64_t Screen::PublishedFrames() const {
    std::lock_guard<std::mutex> lock(frameLock_);
    return published_;
}

void Screen::RequestPresent() { presentRequested_ = true; }

void Screen::PresentIfNeeded() {
    // Asked at every pump: the flag is read without the frame's lock.
    if (framePending_.load(std::memory_order_acquire) || presentRequested_) Present();
}

void Screen::Present() {
    presentRequested_ = false;
    // Nothing can be shown any more; the frames are dropped.
    if (DisplayLost()) return;
    {
        std::lock_guard<std::mutex> lock(frameLock_);
        if (framePending_.load(std::memory_order_relaxed)) {
            if (!frameTexture_ || textureWidth_ != pendingWidth_ || textureHeight_ != pendingHeight_) {
                if (frameTexture_) SDL_DestroyTexture(frameTexture_);
                frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                  pendingWidth_, pendingHeight_);
                textureWidth_ = pendingWidth_;
                textureHeight_ = pendingHeight_;
                if (frameTexture_) SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
            }
            if (frameTexture_) SDL_UpdateTexture(frameTexture_, nullptr, pending_.data(), pendingWidth_ * 4);
            shownDest_ = pendingDest_;
            framePending_ = false;
        }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (frameTexture_) {
        int band = main_->MenuBandHeight();
        SDL_Rect dst{shownDest_.left, shownDest_.top + band, shownDest_.Width(), shownDest_.Height()};
        SDL_RenderCopy(renderer_, frameTexture_, nullptr, &dst);
    }
    // Nothing of the overlays is made until something of theirs is to be shown.
    if (imgui_ && (overlaysStarted_ || OverlayWanted())) {
        overlaysStarted_ = true;
        // The first atlas takes the menus' characters with it, so that the first band
        // is drawn with them at once.
        if (!overlay_font::Font()) {
            if (Menu* menu = main_->GetMenu()) NoteMenuTexts(menu->items);
            for (Window* child : Window::Children(main_))
                if (Menu* menu = child->GetMenu()) NoteMenuTexts(menu->items);
        }
        UpdateFont();
        ImGui_ImplSDLRenderer_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        DrawOverlays();
        if (overlay_font::Missing()) {
            // The frame met characters the atlas lacks: they are rasterised and the frame
            // laid out again with them. The input was taken by the first frame; the
            // second sees it as already handled.
            ImGui::EndFrame();
            UpdateFont();
            ImGui::GetIO().DeltaTime = 1e-6f;
            ImGui::NewFrame();
            DrawOverlays();
        }
        ImGui::Render();
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    }
    SDL_RenderPresent(renderer_);
}

bool Screen::OverlayWanted() const {
    if (!overlays_.empty()) return true;
    if (!main_->IsVisible()) return false;
    if (main_->GetMenu() && main_->MenuBandHeight() > 0) return true;
    for (Window* child : Window::Children(main_))
        if (child->IsVisible() && child->GetMenu()) return true;
    return false;
}

void Screen::UpdateFont() {
    if (!imgui_ || !overlay_font::Update()) return;
    ImGui_ImplSDLRenderer_DestroyFontsTexture();
    ImGui_ImplSDLRenderer_CreateFontsTexture();
}

void Screen::DrawOverlays() {
    DrawMenus();
    for (IOverlay* o : std::vector<IOverlay*>(overlays_)) o->DrawOverlay();
}

void Screen::DrawMenus() {
    int width = 0, height = 0;
    SDL_GetWindowSize(main_->Sdl(), &width, &height);
    if (Menu* menu = main_->GetMenu(); menu && main_->MenuBandHeight() > 0)
        DrawBand("##menuband", main_, menu, 0, 0, static_cast<float>(width));
    int index = 0;
    for (Window* child : Window::Children(main_)) {
        if (!child->IsVisible() || !child->GetMenu()) continue;
        Rect r = child->ChildRect();
        std::string name = "##childband" + std::to_string(index++);
        DrawBand(name.c_str(), child, child->GetMenu(), static_cast<float>(r.left),
                 static_cast<float>(r.top + main_->MenuBandHeight()), static_cast<float>(std::max(1, r.Width())));
    }
}

bool Screen::ProcessEvent(const SDL_Event& event) {
    if (!imgui_) return false;
    ImGui_ImplSDL2_ProcessEvent(&event);
    ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL: {
        bool overBand = false;
        int y = event.type == SDL_MOUSEMOTION ? event.motion.y
                : event.type == SDL_MOUSEWHEEL ? 0
                                                : event.button.y;
        if (event.type != SDL_MOUSEWHEEL && y < main_->MenuBandHeight()) overBand = true;
        if (overBand || io.WantCaptureMouse || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
            presentRequested_ = true;
            // Motion still reaches the game below an open menu only when outside the band.
            return overBand || event.type != SDL_MOUSEMOTION || io.WantCaptureMouse;
        }
        return false;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        // A dialog reads its keys (Return, Escape) in its next frame, which nothing else
        // may ask for while the picture stands still.
        if (!overlays_.empty()) presentRequested_ = true;
        if (io.WantCaptureKeyboard || io.WantTextInput) {
            presentRequested_ = true;
            return true;
        }
        return false;
    default: return false;
    }
}

bool Screen::OverlayWantsMouse() const { return imgui_ && ImGui::GetIO().WantCaptureMouse; }

void Screen::AddOverlay(IOverlay* overlay) {
    if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end()) overlays_.push_back(overlay);
    presentRequested_ = true;
}

void Screen::RemoveOverlay(IOverlay* overlay) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
    presentRequested_ = true;
}

bool Screen::ReadPixels(std::vector<uint32_t>* pixels, int* width, int* height) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    pixels->assign(static_cast<size_t>(w) * h, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), w * 4) != 0) return false;
    *width = w;
    *height = h;
    return true;
}

}  // namespace plat
