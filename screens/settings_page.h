// CSettingsPage: what the configuration page and the sound page have in common. Each
// works on a snapshot of the settings (CONFIG_STATE), loaded when its run starts and
// stored back only when it is left by a tab or by cancel, and draws from a sheet of
// its own pictures over a cover picture, with a help line that names whatever the
// pointer is over.
//
// The parts are made when the page is first shown: a game whose data lacks them still
// runs, and opening the page then reports the failure and leaves the system screens.
#pragma once

#include <memory>
#include <string>

#include "core/config_state.h"
#include "screens/system_parts.h"

class CSpriteLayer;
class IUserAnime;

class CSettingsPage : public ISystemParts, public CONFIG_STATE {
public:
    // Where the page's pictures come from and how its failure reads.
    struct Pictures {
        const char* sheet;
        const char* cover;
        const char* failure;
    };
    explicit CSettingsPage(const Pictures& pictures) : m_Pictures(pictures) {}
    ~CSettingsPage() override;

    // Loads the snapshot and runs the page. A page whose parts cannot be made reports it
    // and answers {0, -1}.
    SELECT_RESULT Run() override;
    // The shared frame first, then the sheet, the cover and the help buffer; 0 when a
    // part cannot be made.
    virtual int CreateParts();
    void ReleaseParts() override;

    // Follows the pointer: the area left is drawn normal, the one entered hovered, and
    // the help line names it.
    void Update() override;
    // Leaves the system screens: the snapshot is stored with the page as the one to open
    // next time, and the run ends with {0, -1}.
    void Cancel() override;
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;

    int GetHovered() const { return m_Hovered; }

    // The percent a slider shows for its value (truncated).
    static int Percent(float value);

protected:
    // Draws an area in a state (0 normal, 1 hovered, 2 pressed).
    virtual void DrawArea(int area, int state) = 0;
    // The help line for an area (-1: none).
    virtual void HelpFor(int area) = 0;
    // Moves the pointer to the area the key leads to.
    virtual void MoveByKey(int key) = 0;

    // The start of an entry: the arrow pointer, nothing hovered, the run on as the page,
    // the frame to be left whole, the defaults button at its place.
    void BeginEntry(int page);
    // The end of a leave: both page layers hidden, the frame's close, and the snapshot
    // read again from the store.
    void EndLeave();
    // The defaults button pressed: its sound and picture, then the wait for the release.
    void PressDefaults();
    // The help line: the text (Shift-JIS, as the program's own texts are; empty clears
    // it), then the frame is presented.
    void ShowHelp(const std::string& text);
    // The defaults button (spare tab sprite 5) in a state, its pictures at the column
    // after the five page tabs.
    void DrawDefaultsButton(int state);
    // Spare tab sprite 5 at its place: at the bar when it is already on screen, else
    // below the screen for its entry.
    void PlaceDefaultsButton();
    // Moves the pointer onto an area's centre (a missing area leaves it), or onto a game
    // point when `point` is set, then follows the hover and waits for the key's release.
    void MoveTo(int area, int key, const plat::Point* point = nullptr);
    // "/Config/TopPage" := the page id, at a back tab or a cancel.
    void StoreTopPage();
    // The open and close animations shared by both pages: the two layers fade, the
    // defaults button slides, the frame comes or goes. `extra` adds a page's own part.
    void PlayOpen(IUserAnime* backLayerAnime);
    void PlayClose(IUserAnime* backLayerAnime);
    // A tab decided: 1 when it ends the run. The page's own defaults (tab 5) are the
    // caller's.
    int DecideBarTab(int tab);
    // Draws an area of group 15 in a state (the defaults button or a bar tab).
    void DrawTabArea(int area, int state);

    bool PartsReady() const { return m_Sheet && m_Cover && m_HelpBuffer; }

    Pictures m_Pictures;
    std::unique_ptr<CSpriteLayer> m_Sheet;
    std::unique_ptr<CSpriteLayer> m_Cover;
    std::unique_ptr<CSpriteLayer> m_HelpBuffer;
    int m_Hovered = -1;
    bool m_PartsMade = false;
};
