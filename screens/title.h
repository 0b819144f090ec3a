// CTitle: the title menu. A script puts the title picture, whose button columns the
// buttons are cut from, into sprite layer 5 and runs the title through the game-function
// family from page 0 (start, continue, load, configuration, extras, quit) or page 1 (the
// gallery, the scene replay, the music room and back). The buttons rise from the bottom
// edge with a bounce, stepped by a 15 ms task. Continue, load, configuration and quit are
// served inside the title; start (1) and the three extras (257-259) end the run with
// their value. A load, a continue or a confirmed quit ends it with their document code.
//
// The motions are shared with the task thread: one lock of the title guards them, taken
// innermost (after the render lock) by the tick and by the main thread alike, and the
// main thread never redraws while it holds it. The task is taken off the task list on
// every way out of a run, and taking it off waits for a tick that is running.
#pragma once

#include <cstdint>
#include <memory>

#include "core/app_task.h"
#include "core/critical_section.h"
#include "scene/select.h"

class CSpriteLayer;

struct TITLE_BUTTON_MOTION {
    float velocity = 0;  // pixels per tick, negative upwards
    float y = 0;         // the button's top
    uint32_t delay = 0;  // ms after the task start before it moves
    int32_t active = 0;
    float target = 0;  // where it comes to rest
};

class CTitle : public ISelect {
public:
    static constexpr int kButtonCount = 10;
    static constexpr int kMainButtons = 6;
    // Frame rows of a button in the sheet.
    enum : int { ROW_NORMAL = 0, ROW_HOVERED = 1, ROW_PRESSED = 2, ROW_DISABLED = 3 };
    // Area ids: 0-5 the main page, 256-259 the extras page.
    enum : int {
        AREA_START = 0,
        AREA_CONTINUE = 1,
        AREA_LOAD = 2,
        AREA_CONFIG = 3,
        AREA_EXTRAS = 4,
        AREA_QUIT = 5,
        AREA_GALLERY = 256,
        AREA_SCENES = 257,
        AREA_MUSIC = 258,
        AREA_BACK = 259,
    };
    // The run's result values.
    enum : int { RESULT_START = 1, RESULT_GALLERY = 257, RESULT_SCENES = 258, RESULT_MUSIC = 259 };
    // Where the buttons rest and whence they rise.
    static constexpr float kRestY = 657, kRiseFromY = 720, kFallToY = 800;
    static constexpr int kButtonHeight = 58;

    CTitle();
    ~CTitle() override;

    // Takes the sheet (sprite layer 5) and makes the ten buttons: the main page's shown
    // below the screen, the extras page's hidden. 0, after a message, when a button
    // cannot be made; the title then runs on its areas without it.
    int CreateParts();
    // Runs the title from page 0 or 1 until start or an extra is chosen; a document code
    // passes on.
    SELECT_RESULT RunPage(int page);

    void OpenAnimation() override;
    void CloseAnimation() override;
    void Leave() override;
    void Enter() override;
    void Update() override { UpdateHover(); }
    void OnUpKey() override { KeyUpDown(200); }
    void OnDownKey() override { KeyUpDown(208); }
    void OnLeftKey() override;
    void OnRightKey() override;
    void Decide() override;
    void Cancel() override;

    // One step of the task (on the task thread, under the render lock).
    void Tick();
    // One tick of button `index`'s motion: it falls faster, and where it passes its
    // target it bounces back at half the speed, until a bounce is too weak to lift it;
    // then it rests, with the delay of its place on the page for its next move.
    static void StepMotion(TITLE_BUTTON_MOTION& motion, int index);

    // For tests and the family.
    int GetPage() const { return m_Page; }
    int GetHovered() const { return m_Hovered; }
    TITLE_BUTTON_MOTION GetMotion(int button);
    CSpriteLayer* GetButton(int button) { return m_Buttons[button].get(); }
    // Whether the button of that area id shows its disabled row.
    bool IsDisabled(int id);

private:
    class Task : public IAppTask {
    public:
        explicit Task(CTitle& title) : m_Title(title) { m_Interval = 15; }
        void Run() override { m_Title.Tick(); }
        void Dirty() { SetDirty(); }

    private:
        CTitle& m_Title;
    };

    void SetButtonFrame(int id, int row, bool redraw);
    void SetFrames(int firstButton, int count, int row);
    void UpdateHover();
    // Main-page buttons 0-5 or extras buttons 6-9 rise from the bottom edge.
    void RiseButtons(int first, int count);
    // Those buttons fall below the screen from where they are.
    void DropButtons(int first, int count);
    void ShowExtrasPage();
    void ShowMainPage();
    // Steps the button's fall; true when its sprite moved.
    bool StepButton(int button);
    void KeyUpDown(int key);
    // Decide's press: the decide sound and the pressed row.
    void Press(int id);
    // The frames of the main page drawn normal again after a system screen, then the
    // release of the decide keys.
    void BackFromSystemScreen();
    // Loads the continue slot (a document code); returns when it cannot be loaded.
    void ContinueGame();
    void RemoveTask();
    uint32_t Now() const;

    int32_t m_Hovered = -1;
    uint32_t m_TaskStart = 0;
    int32_t m_Page = 0;
    CSpriteLayer* m_Sheet = nullptr;
    std::unique_ptr<CSpriteLayer> m_Buttons[kButtonCount];
    TITLE_BUTTON_MOTION m_Motions[kButtonCount];
    CCriticalSection m_MotionLock;
    Task m_Task{*this};
    bool m_TaskListed = false;
};

// The title screen for the game-function family's sub-command 110, run from page 0 (the
// main page) or 1 (the extras page): answers its result, 1 start, 257-259 an extra. A
// document code thrown inside (a load, a continue, a confirmed quit) passes on.
int32_t RunTitleScreen(int32_t page);
