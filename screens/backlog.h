// IBackLog: the backlog page's base (page id 2 of the system screens). The page shows the
// last messages of the story again, three at a time with the newest at the bottom, and
// keeps no text of its own: each row is drawn by running the history entry's recorded
// script bytes again, with the text pointed at a work layer and the voices that run
// reserves collected in the script machine's voice-name list instead of being played.
//
// The base holds what does not depend on pictures: the modal run with its snapshot of the
// flag store, the position (how many entries the view is scrolled back from the newest)
// and its maximum, the wheel, cancel and Backspace, and the replay of the listed voices on
// voice channel 0.
//
// While the page runs, history recording (status bit 0x80) is off and reserved voices go
// to the list (bit 0x400). Leave puts back the text variables the rows change (46-51, 53,
// 30-35), the recording bit and bit 0x400 on every way out of the run, a thrown document
// code (the jump back) or any other exception included.
#pragma once

#include <string>

#include "screens/system_parts.h"
#include "script/flag_set.h"

struct HISTORY_ENTRY;

class IBackLog : public ISystemParts {
public:
    enum : int { ROWS = 3 };
    // Control states.
    enum : int { STATE_NORMAL = 0, STATE_HOVERED = 1, STATE_PRESSED = 2, STATE_UNAVAILABLE = 3 };
    // The row work layer (sprite layer 4), in which the rows' texts are made.
    enum : int { ROW_LAYER = 4 };

    IBackLog();
    ~IBackLog() override;

    // The hub's run: RunAt(0).
    SELECT_RESULT Run() override;
    // One modal run of the page, scrolled back `position` entries. A run ended by the
    // application quitting leaves the result record as it was.
    virtual SELECT_RESULT RunAt(int position);
    virtual int GetVisibleRows() { return ROWS; }
    // Hides the page (with its close animation when asked); nothing here.
    virtual void ClosePage(int /*animate*/) {}
    // Starts voice i of the voice-name list on voice channel 0: 2 when started, 0 when
    // there is no such name or it is not to be played (voices or its speaker off).
    virtual int PlayListedVoice(int i);
    // Draws a control in a state, presenting the frame when asked; nothing here.
    virtual void DrawArea(int /*area*/, int /*state*/, int /*present*/) {}
    // Draws the whole page at the position; nothing here.
    virtual void DrawEntries(int /*thumbState*/, int /*present*/) {}

    void OpenAnimation() override { m_Shown = 1; }
    void CloseAnimation() override { m_Shown = 0; }
    int IsOpen() override { return m_Shown; }
    void Leave() override;
    void Enter() override;
    // The hovered area follows the pointer.
    void Update() override;
    void OnBackspaceKey() override;
    void OnWheel(int delta) override;
    void Cancel() override;
    // The shared frame only; the page's own parts are the derived page's.
    virtual int CreateParts() { return AddRefParts(); }
    void ReleaseParts() override { ISystemParts::ReleaseParts(); }

    // Plays the voice-name list in order on voice channel 0, each to its end: a decide
    // stops the playing voice and ends with 1, a cancel with 0; a name that cannot play
    // ends it with 1. The list is emptied at the end.
    int PlayRowVoices();
    // Stops voice channel 0 (silenced 10 ms first), clearing its pending and kept name.
    void StopVoice();

    // The position a pointer at game y gives on the scroll track (rounded to nearest).
    static int PositionFromPointer(int y, int maximum);
    // Where the scroll thumb's top stands for a position (maximum above 0).
    static int ThumbTop(int position, int maximum);

    int GetPosition() const { return m_Position; }
    void SetPosition(int position);
    int GetMaximum() const { return m_Maximum; }
    int GetEntryCount() const { return m_EntryCount; }
    int GetHovered() const { return m_Hovered; }

protected:
    // History index of row r's entry and of the entry of age a (0 the newest); -1 when
    // there is none.
    int RowEntry(int row) const;
    int AgeEntry(int age) const;
    // A used history entry by index within the entry count; null otherwise.
    const HISTORY_ENTRY* UsedEntry(int index) const;
    bool EntryHasVoice(int index) const;
    // The script machine's voice-name list emptied, and voice channel 0's pending name.
    void ClearVoiceList();
    void ClearWheelCounter();

    int m_Shown = 0;
    int m_RecordingWasOn = 0;
    int m_Hovered = -1;
    int m_Position = 0;
    int m_EntryCount = 0;
    int m_Maximum = 0;
    FLAG_SET m_Snapshot;
    // Whether a run's Leave has not run yet, so that it runs once on every way out.
    bool m_InRun = false;
};
