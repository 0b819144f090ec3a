// CHScMode: the scene replay of the extras. Two pages of six scene slots over the byte
// flags 3101-3110: a seen scene shows its thumbnail, an unseen one a locked frame, and the
// second page holds only four. Hovering a seen slot shows a larger preview over it that
// holds each of the scene's three frames for a second and cross-fades into the next for a
// second, stepped by a 15 ms task. Deciding a seen slot ends the screen with the scene's
// index (6 × page + slot) and keeps the page in system variable 17 for the return.
//
// Area ids of "scmode.area": 0-5 the slots, 256/257 previous/next page, 512/513 the page
// buttons, 768 back, 2560/2562 the gallery and music-room tabs.
// Result: {0, 0-9} a scene, {0, 256} the gallery, {0, 258} the music room, {0, -1} back.
//
// The preview's state is shared with the task thread: one lock of the screen guards it,
// taken innermost by the tick (which runs under the task list's lock and the render lock)
// and, after the render lock, by the main thread. The task is taken off the list on every
// way out, never under the render lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/app_task.h"
#include "core/critical_section.h"
#include "screens/omake_parts.h"

class CSpriteLayer;

class CHScMode : public IOmakeParts {
public:
    static constexpr int kSlots = 6, kPages = 2, kFrames = 3;
    static constexpr int kPreviewWidth = 312, kPreviewHeight = 178;

    // Makes the scene replay the extras screen being run.
    CHScMode();
    ~CHScMode() override;

    SELECT_RESULT Run() override { return RunExtrasModal(*this); }
    void OpenAnimation() override;
    void CloseAnimation() override;
    void Leave() override;
    void Enter() override;
    void Update() override { UpdateHover(); }
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;
    void OnWheel(int delta) override;
    void Decide() override;
    void Cancel() override { CancelToBack(); }

    // 1 when every sheet and sprite was made, else 0.
    int CreateParts();
    void ReleaseParts() override;

    // Page p's slots and the controls into the screen sprite; a redraw with `redraw`.
    void DrawPage(int page, bool redraw);
    // Control id in frame row `row`; a slot starts (row ≠ 0) or ends (row 0) its preview.
    void SetAreaFrame(int id, int row, bool redraw);
    void UpdateHover();
    // One step of the preview animation (on the task thread, under the render lock).
    void Tick();

    int GetPage() const { return m_Page; }
    int GetHovered() const { return m_Hovered; }
    bool IsSlotSeen(int s) const { return s >= 0 && s < kSlots && m_Seen[static_cast<size_t>(s)]; }
    bool SlotExists(int s) const { return s >= 0 && s < kSlots && m_Exists[static_cast<size_t>(s)]; }
    int GetPreviewScene();
    CSpriteLayer* GetScreen() { return m_Screen.get(); }
    CSpriteLayer* GetPreview() { return m_Preview.get(); }

    // The byte flag of scene 6 × page + slot, or -1 where the slot holds no scene.
    static int SceneFlag(int scene);
    static int SlotX(int s) { return 173 + 319 * (s % 3); }
    static int SlotY(int s) { return 204 + 192 * (s / 3); }

private:
    class Task : public IAppTask {
    public:
        explicit Task(CHScMode& screen) : m_Screen(screen) { m_Interval = 15; }
        void Run() override { m_Screen.Tick(); }
        void Dirty() { SetDirty(); }

    private:
        CHScMode& m_Screen;
    };

    // Starts the preview of a scene (from its first frame, half a second into its hold),
    // or with -1 steps the one running. The preview lock is held.
    void AnimatePreview(int scene);
    // Hides the preview and forgets its scene.
    void HidePreview();
    void TurnTo(int page);
    void Press(int id) override;
    void RemoveTask();
    bool PartsReady() const { return m_PartsMade; }

    int32_t m_Hovered = -1;
    int32_t m_Page = -1;
    std::unique_ptr<CSpriteLayer> m_PageSheet;
    std::array<bool, kSlots> m_Seen{};
    std::unique_ptr<CSpriteLayer> m_ThumbSheet;
    std::unique_ptr<CSpriteLayer> m_PreviewSheet;
    std::unique_ptr<CSpriteLayer> m_Screen;
    std::unique_ptr<CSpriteLayer> m_Preview;
    std::array<bool, kSlots> m_Exists{};
    // Guarded by m_PreviewLock.
    int32_t m_PreviewScene = -1;
    int32_t m_PreviewFrame = 0;
    uint32_t m_FrameStart = 0;
    int32_t m_FrameCount = 0;
    int32_t m_ChosenScene = -1;
    CCriticalSection m_PreviewLock;

    Task m_Task{*this};
    bool m_TaskListed = false;
    bool m_PartsMade = false;
    bool m_Counted = false;
};
