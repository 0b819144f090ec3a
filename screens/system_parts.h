// ISystemParts: the base of the five system pages (configuration, sound configuration,
// backlog, save, load), which look like one screen with a common frame: a full-screen
// background picture, a black strip along the top edge, a band along the bottom edge
// with a row of tabs that switches between the pages and a caption line, and two
// full-screen layers on which each page draws its own content.
//
// The frame is one set of shared sprites for all pages, made by the first page's
// AddRefParts and freed when the last page releases it. A page that ends says by its
// hand-over kind how much of the frame leaves with it; what stays is taken over by the
// next page, so that switching pages keeps on screen what both share:
//
//   kind  strip and band      background   tabs and caption line
//   0     slide out, hidden   fades out    slide out, caption fades out
//   1     stay                stays        stay
//   2     stay                stays        slide out, caption fades out
//   3     stay                fades out    slide out, caption fades out
//
// Tabs are area group 15 of every page's area file (area id 15 × 256 + tab id). Their
// pictures are 46 × 56 cells of the page's sheet: column by tab, row by state (0 normal,
// 1 hovered, 2 the page being shown, 3 not available).
#pragma once

#include <cstdint>
#include <string>

#include "scene/select.h"
#include "screens/system_page.h"

class CFontDIB;
class CSprite;
class CSpriteAnime;
class CSpriteLayer;
class CSpriteTexture;
class ILayer;
struct ANIME_COMMAND;

class ISystemParts : public ISelect {
public:
    enum : int {
        TAB_COUNT = 10,   // tab sprites; 5 and 6 are left to the pages for their own buttons
        TAB_GROUP = 15,   // the tabs' area group
        TAB_WIDTH = 46,
        TAB_HEIGHT = 56,
        TAB_Y = 663,
        BAND_Y = 672,
    };
    // Tab states.
    enum : int { TAB_NORMAL = 0, TAB_HOVERED = 1, TAB_SHOWN = 2, TAB_UNAVAILABLE = 3 };

    ISystemParts() = default;
    // Releases this page's hold on the shared parts.
    ~ISystemParts() override;

    // With hand-over kind 0 every shared sprite but the two page layers is hidden at once
    // and the frame presented; otherwise nothing.
    void CloseAnimation() override;
    // The pages' CreateParts call it first: the first call makes the shared parts, later
    // ones count up. 1 on success; 0 when a part cannot be made (then nothing is held).
    virtual int AddRefParts();
    // Remembers the sheet (not owned) and where its tab pictures begin, and copies the
    // sheet's 1280 × 48 band at (bandX, bandY) and 512 × 24 caption at (captionX,
    // captionY) into the bottom band and the caption line.
    virtual void SetTitleBand(CSpriteLayer* sheet, int tabX, int tabY, int bandX, int bandY, int captionX,
                              int captionY);
    // Gives up this page's hold; the last one frees the shared parts.
    virtual void ReleaseParts();

    // Adds to the animation the entry of every shared part that is not visible (12
    // steps each); the caller plays it.
    void FadeInParts(CSpriteAnime& anime);
    // Adds the exit that the hand-over kind asks for (12 steps, each part hidden at its
    // end); the caller plays it.
    void FadeOutParts(CSpriteAnime& anime);

    // TAB_NORMAL, TAB_SHOWN (the page being shown) or TAB_UNAVAILABLE; the tab is the low
    // byte of an area id.
    int GetTabState(int tab);
    // Draws a tab's cell of the sheet in a state into its tab sprite. Takes a tab id or
    // an area id of group 15; anything else draws nothing.
    void DrawTab(int tab, int state);
    // Draws a tab as a page asks for it (normal or hovered) unless its own state is
    // another one.
    void ShowTab(int tab, int asked);
    // A click on a tab: 1 when it ends the page's run, with the hand-over kind set, the
    // page's sound played and the result {0, tab} ({0, -1} for the back tab); 0 for the
    // tab of the page being shown and for a tab not available.
    int DecideTab(int tab);
    // How much of the frame leaves when the page `page` is left by tab `tab`.
    static int HandOverKind(int page, int tab);

    // Shift-JIS text in the help font, in a box of size-high rows and half-size cells,
    // aligned to the box's bottom (a text longer than the box starts at its top row).
    void DrawHelpText(const std::string& text, ILayer* target, uint32_t colour, int size, int left, int top,
                      int right, int bottom);

    int GetHandOver() const { return m_HandOver; }
    void SetHandOver(int kind) { m_HandOver = kind; }
    int GetPageId() const { return m_PageId; }
    void SetPageId(int page) { m_PageId = page; }

    // The shared parts (null while none are made).
    static CSpriteTexture* GetBackground();
    static CSpriteTexture* GetFrontLayer();
    static CSpriteTexture* GetBackLayer();
    static CSpriteTexture* GetCaption();
    static CSpriteTexture* GetTopStrip();
    static CSpriteTexture* GetBottomBand();
    static CSpriteTexture* GetTabSprite(int i);
    static CFontDIB* GetHelpFont();
    static int GetUseCount();
    // Where tab i stands on the screen (tabs 5 and 6 have no place of their own).
    static int TabX(int tab);

protected:
    int m_HandOver = 0;
    int m_PageId = 0;
    int m_TabOriginX = 0;
    int m_TabOriginY = 0;

private:
    // Whether this page holds the shared parts, so that a failed or repeated AddRefParts
    // and the destructor's release never count another page's hold down.
    bool m_HoldsParts = false;
};

// Loads a picture of the document's layer archive into the sprite, or into a new sprite
// of the kind (owned by the caller) with the picture's layer and the priority. Null when
// the picture does not load; the given sprite is then left as it was.
CSpriteLayer* LoadPictureToLayer(const std::string& name, CSpriteLayer* sprite, int kind, int priority);

// A move of the system screens' 12 steps from one place to another that shows the sprite
// at its start (show 1) or hides it at its end (show 0).
ANIME_COMMAND SystemMoveCommand(int fromX, int fromY, int toX, int toY, int show);
// The sprite, when there is one, plays the command (its list replaced) in the animation.
void AnimateSprite(CSpriteAnime& anime, CSprite* sprite, const ANIME_COMMAND& command);
