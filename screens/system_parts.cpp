/*
 * Keeps one set of frame sprites (background, strip, band, caption, tabs) that the system pages
 * share by counted references, so that a change of page need not rebuild or even hide them. A page
 * takes its reference with AddRefParts and names its sheet with SetTitleBand, after which DrawTab
 * can copy tab pictures from it. DecideTab ends the page and stores in m_HandOver which parts the
 * next page keeps; FadeOutParts and CloseAnimation go by that value, and the next page's
 * FadeInParts brings in just the parts that are not visible. The functions at the end load
 * pictures and queue sprite animations.
 */
#include "screens/system_parts.h"

#include <memory>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "platform/sjis.h"
#include "render/anime_command.h"
#include "render/font_dib.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kAnimeSteps = 12;
// The sound-effect channel of the pages' sounds.
constexpr int kSoundChannel = 4;

// The caption line, the top strip and the bottom band.
constexpr int kCaptionX = 354, kCaptionY = 691, kCaptionWidth = 512, kCaptionHeight = 24;
constexpr int kStripWidth = 20, kStripHeight = 11;
constexpr int kBandHeight = 48;

// Value flags that decide which tabs can be used.
constexpr size_t kFlagSaveExists = 53;
constexpr size_t kFlagReplayMode = 69;
constexpr size_t kFlagNoSaving = 70;

// The one set of frame sprites that every page shares.
struct SharedParts {
    std::unique_ptr<CFontDIB> font;
    std::unique_ptr<CSpriteTexture> background, front, back, caption, strip, band;
    std::unique_ptr<CSpriteTexture> tabs[ISystemParts::TAB_COUNT];
    CSpriteLayer* sheet = nullptr;  // the page's sheet, not owned
    int useCount = 0;

    ~SharedParts() {
        strip.reset();
        band.reset();
        for (auto& tab : tabs) tab.reset();
        background.reset();
        front.reset();
        back.reset();
        font.reset();
        caption.reset();
    }
};

SharedParts* g_Parts = nullptr;

// The tab sheet's column of each tab; -1 for ids that are no tab.
int TabColumn(int tab) {
    // The sheet's order is not the order of the ids: tab 8 is in column 6, before tab 7 in column
    // 7, and tab 9 is in column 8.
    switch (tab) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: return tab;
    case 7: return 7;
    case 8: return 6;
    case 9: return 8;
    default: return -1;
    }
}

// The tabs of the bar, in drawing order.
constexpr int kBarTabs[] = {0, 1, 2, 3, 4, 7, 8, 9};

int32_t ValueFlag(CPelmorDoc* doc, size_t n) {
    // A missing document, flag store or flag reads as 0, that is, as not set; for flag 53 this
    // makes the load tab unavailable.
    FLAG_SET* flags = doc ? doc->GetFlagStore() : nullptr;
    return flags && n < flags->valueFlags.size() ? flags->valueFlags[n].value : 0;
}

ANIME_COMMAND Fade(uint8_t from, uint8_t to, int show) { return AlphaFadeCommand(kAnimeSteps, show, from, to); }

bool IsLeadByte(char c) { return plat::IsSjisLeadByte(static_cast<uint8_t>(c)); }

}  // namespace

ISystemParts::~ISystemParts() { ReleaseParts(); }

CSpriteTexture* ISystemParts::GetBackground() { return g_Parts ? g_Parts->background.get() : nullptr; }
CSpriteTexture* ISystemParts::GetFrontLayer() { return g_Parts ? g_Parts->front.get() : nullptr; }
CSpriteTexture* ISystemParts::GetBackLayer() { return g_Parts ? g_Parts->back.get() : nullptr; }
CSpriteTexture* ISystemParts::GetCaption() { return g_Parts ? g_Parts->caption.get() : nullptr; }
CSpriteTexture* ISystemParts::GetTopStrip() { return g_Parts ? g_Parts->strip.get() : nullptr; }
CSpriteTexture* ISystemParts::GetBottomBand() { return g_Parts ? g_Parts->band.get() : nullptr; }
CSpriteTexture* ISystemParts::GetTabSprite(int i) {
    return g_Parts && i >= 0 && i < TAB_COUNT ? g_Parts->tabs[i].get() : nullptr;
}
CFontDIB* ISystemParts::GetHelpFont() { return g_Parts ? g_Parts->font.get() : nullptr; }
int ISystemParts::GetUseCount() { return g_Parts ? g_Parts->useCount : 0; }

int ISystemParts::TabX(int tab) {
    if (tab >= 0 && tab <= 4) return 44 + 60 * tab;
    if (tab >= 7 && tab <= 9) return 1071 + 60 * (tab - 7);
    return -1;
}

int ISystemParts::AddRefParts() {
    // One object counts once however often it asks, which matches the single decrement in
    // ReleaseParts.
    if (m_HoldsParts) return 1;
    if (g_Parts) {
        ++g_Parts->useCount;
        m_HoldsParts = true;
        return 1;
    }
    // Built in a local owner and published in g_Parts at the very end: an early return or a caught
    // exception frees what was made and leaves g_Parts null, so a later call starts afresh.
    auto parts = std::make_unique<SharedParts>();
    auto make = [this](int x, int y, int width, int height, int priority) {
        return std::unique_ptr<CSpriteTexture>(static_cast<CSpriteTexture*>(CreateSprite(x, y, width, height, priority, 2)));
    };
    try {
        parts->font = std::make_unique<CFontDIB>();
        parts->font->Create(GetFontFace());
        parts->font->SetSize(30, 30);
        parts->background.reset(static_cast<CSpriteTexture*>(LoadSprite("system_base.akb", nullptr, 2, 100, nullptr, 0, 0)));
        if (!parts->background) return 0;
        parts->front = make(0, 0, kScreenWidth, kScreenHeight, 101);
        parts->back = make(0, 0, kScreenWidth, kScreenHeight, 100);
        parts->caption = make(kCaptionX, kCaptionY, kCaptionWidth, kCaptionHeight, 102);
        parts->strip = make(0, 0, kStripWidth, kStripHeight, 100);
        if (!parts->front || !parts->back || !parts->caption || !parts->strip) return 0;
        parts->strip->FillRect(0, 0, kStripWidth, kStripHeight, 0xFF000000, 1);
        parts->band = make(0, BAND_Y, kScreenWidth, kBandHeight, 100);
        if (!parts->band) return 0;
        for (auto& tab : parts->tabs) {
            tab = make(0, 0, TAB_WIDTH, TAB_HEIGHT, 100);
            if (!tab) return 0;
        }
    } catch (const CExecException&) {
        return 0;
    }
    for (int tab : kBarTabs) parts->tabs[tab]->SetPosition(TabX(tab), TAB_Y);
    // 20 pixels drawn 65 times as wide: a black edge of 1300 pixels.
    parts->strip->SetScale(65.0f, 1.0f);
    parts->useCount = 1;
    g_Parts = parts.release();
    m_HoldsParts = true;
    return 1;
}

void ISystemParts::ReleaseParts() {
    if (!m_HoldsParts) return;
    m_HoldsParts = false;
    // The last holder deletes the sprites, so pointers from the getters must not be kept past a
    // release.
    if (!g_Parts || --g_Parts->useCount > 0) return;
    delete g_Parts;
    g_Parts = nullptr;
}

void ISystemParts::CloseAnimation() {
    // With any other hand-over kind the parts stay up for the page that follows.
    if (m_HandOver != 0 || !g_Parts) return;
    auto hide = [](CSprite* sprite) {
        if (sprite) sprite->SetVisible(0);
    };
    hide(g_Parts->strip.get());
    hide(g_Parts->band.get());
    for (auto& tab : g_Parts->tabs) hide(tab.get());
    hide(g_Parts->background.get());
    hide(g_Parts->caption.get());
    RedrawIfReady();
}

void ISystemParts::SetTitleBand(CSpriteLayer* sheet, int tabX, int tabY, int bandX, int bandY, int captionX,
                                int captionY) {
    // The origins belong to this page, but the sheet goes into the shared parts: each page must
    // set its own, and the sheet must live as long as DrawTab can copy from it.
    m_TabOriginX = tabX;
    m_TabOriginY = tabY;
    if (!g_Parts) return;
    g_Parts->sheet = sheet;
    if (!sheet) return;
    LockRender();
    g_Parts->band->Copy(0, 0, kScreenWidth, kBandHeight, sheet, bandX, bandY, 1);
    g_Parts->caption->Copy(0, 0, kCaptionWidth, kCaptionHeight, sheet, captionX, captionY, 1);
    UnlockRender();
}

void ISystemParts::FadeInParts(CSpriteAnime& anime) {
    if (!g_Parts) return;
    auto enter = [&anime](CSprite* sprite, const ANIME_COMMAND& command) {
        // Parts left up by the page before are visible already and are not moved again.
        if (sprite && !sprite->IsVisible()) AnimateSprite(anime, sprite, command);
    };
    enter(g_Parts->strip.get(), SystemMoveCommand(0, -kStripHeight, 0, 0, 1));
    enter(g_Parts->band.get(), SystemMoveCommand(0, kScreenHeight, 0, BAND_Y, 1));
    enter(g_Parts->background.get(), Fade(0, 255, 1));
    for (int tab : kBarTabs) enter(g_Parts->tabs[tab].get(), SystemMoveCommand(TabX(tab), kScreenHeight, TabX(tab), TAB_Y, 1));
    enter(g_Parts->caption.get(), Fade(0, 255, 1));
}

void ISystemParts::FadeOutParts(CSpriteAnime& anime) {
    // Kind 0 takes all the parts handled here off the screen and kind 1 leaves them all. Kind 2
    // removes the tabs and the caption but keeps strip, band and background; kind 3 removes the
    // background as well.
    if (!g_Parts || m_HandOver == 1) return;
    // A part that is not on screen has nothing to leave.
    auto leave = [&anime](CSprite* sprite, const ANIME_COMMAND& command) {
        if (sprite && sprite->IsVisible()) AnimateSprite(anime, sprite, command);
    };
    if (m_HandOver == 0) {
        leave(g_Parts->strip.get(), SystemMoveCommand(0, 0, 0, -kStripHeight, 0));
        leave(g_Parts->band.get(), SystemMoveCommand(0, BAND_Y, 0, kScreenHeight, 0));
    }
    if (m_HandOver == 0 || m_HandOver == 3) leave(g_Parts->background.get(), Fade(255, 0, 0));
    if (m_HandOver == 0 || m_HandOver == 2 || m_HandOver == 3) {
        for (int tab : kBarTabs) leave(g_Parts->tabs[tab].get(), SystemMoveCommand(TabX(tab), TAB_Y, TabX(tab), kScreenHeight, 0));
        leave(g_Parts->caption.get(), Fade(255, 0, 0));
    }
}

int ISystemParts::GetTabState(int tab) {
    // Takes a plain tab id or an area code: 15 × 256 + 3 = 3843 gives tab 3.
    tab &= 0xFF;
    // The permission to return to the title also governs the save and backlog tabs, but not the
    // load tab.
    const bool titleAllowed = TestStateFlag(STATUS_RETURN_TITLE);
    const auto shownOr = [this, tab] { return tab == m_PageId ? TAB_SHOWN : TAB_NORMAL; };
    switch (tab) {
    case SYSTEM_PAGE_SAVE:
        // Tested before the page's own tab, so the save tab can come out unavailable even on the
        // save page; load and backlog work the same way.
        if (ValueFlag(m_Document, kFlagReplayMode) || ValueFlag(m_Document, kFlagNoSaving) || !titleAllowed)
            return TAB_UNAVAILABLE;
        return shownOr();
    case SYSTEM_PAGE_LOAD:
        if (ValueFlag(m_Document, kFlagReplayMode) || ValueFlag(m_Document, kFlagNoSaving) ||
            ValueFlag(m_Document, kFlagSaveExists) == 0)
            return TAB_UNAVAILABLE;
        return shownOr();
    case SYSTEM_PAGE_BACKLOG:
        if (!titleAllowed || CountBackLogEntries() == 0) return TAB_UNAVAILABLE;
        return shownOr();
    case SYSTEM_PAGE_TITLE: return titleAllowed ? TAB_NORMAL : TAB_UNAVAILABLE;
    default: return shownOr();
    }
}

void ISystemParts::DrawTab(int tab, int state) {
    if (tab < 0) return;
    if (tab >= 256) {
        if ((tab >> 8) != TAB_GROUP) return;
        tab &= 0xFF;
    }
    const int column = TabColumn(tab);
    if (column < 0 || state < TAB_NORMAL || state > TAB_UNAVAILABLE || !g_Parts || !g_Parts->sheet) return;
    LockRender();
    // The column comes from the tab and the row from the state: tab 8 in state 1 lies 6 tab widths
    // right of the origin and 1 tab height below it.
    g_Parts->tabs[tab]->Copy(0, 0, TAB_WIDTH, TAB_HEIGHT, g_Parts->sheet, m_TabOriginX + TAB_WIDTH * column,
                             m_TabOriginY + TAB_HEIGHT * state, 1);
    UnlockRender();
}

void ISystemParts::ShowTab(int tab, int asked) {
    const int state = GetTabState(tab);
    DrawTab(tab, state != TAB_NORMAL ? state : asked);
}

// Chooses what FadeOutParts leaves standing between two pages. From sound to configuration the
// answer is 1 and nothing leaves; from sound to the backlog outside mode 100 it is 3, so strip and
// band stay. Tabs that lead out of the loop give 0, which clears the frame.
int ISystemParts::HandOverKind(int page, int tab) {
    const bool backlogMode = GetBackLogMode() == 100;
    switch (page) {
    case SYSTEM_PAGE_CONFIG:
    case SYSTEM_PAGE_SOUND:
        if (tab == SYSTEM_PAGE_CONFIG || tab == SYSTEM_PAGE_SOUND) return 1;
        if (tab == SYSTEM_PAGE_BACKLOG) return backlogMode ? 2 : page == SYSTEM_PAGE_CONFIG ? 0 : 3;
        if (tab == SYSTEM_PAGE_SAVE || tab == SYSTEM_PAGE_LOAD) return 2;
        return 0;
    case SYSTEM_PAGE_BACKLOG:
        if (tab == SYSTEM_PAGE_CONFIG || tab == SYSTEM_PAGE_SOUND || tab == SYSTEM_PAGE_SAVE ||
            tab == SYSTEM_PAGE_LOAD)
            return 2;
        return 0;
    case SYSTEM_PAGE_SAVE:
    case SYSTEM_PAGE_LOAD:
        if (tab == SYSTEM_PAGE_CONFIG || tab == SYSTEM_PAGE_SOUND) return 2;
        if (tab == SYSTEM_PAGE_BACKLOG) return backlogMode ? 2 : 3;
        if (tab == SYSTEM_PAGE_SAVE || tab == SYSTEM_PAGE_LOAD) return 1;
        return 0;
    default: return 0;
    }
}

int ISystemParts::DecideTab(int tab) {
    tab &= 0xFF;
    if (tab == m_PageId) return 0;
    if ((tab == SYSTEM_PAGE_BACKLOG || tab == SYSTEM_PAGE_SAVE || tab == SYSTEM_PAGE_LOAD ||
         tab == SYSTEM_PAGE_TITLE) &&
        GetTabState(tab) == TAB_UNAVAILABLE)
        return 0;
    // Settled here, while m_PageId and the chosen tab are both known; the closing steps read it
    // later.
    m_HandOver = HandOverKind(m_PageId, tab);
    if (tab == SYSTEM_TAB_BACK && (m_PageId == SYSTEM_PAGE_SAVE || m_PageId == SYSTEM_PAGE_LOAD))
        PlayCancelSound(kSoundChannel);
    else
        PlayDecideSound(kSoundChannel);
    // Back becomes -1, the id that leaves the loop; other tabs are passed on as they are.
    m_Result = SELECT_RESULT{0, tab == SYSTEM_TAB_BACK ? SYSTEM_PAGE_LEAVE : tab, ""};
    m_Running = 0;
    return 1;
}

void ISystemParts::DrawHelpText(const std::string& text, ILayer* target, uint32_t colour, int size, int left,
                                int top, int right, int bottom) {
    CFontDIB* font = GetHelpFont();
    // Below 2 there is no half cell to lay characters on, and a box narrower than one
    // has no room for any.
    if (!font || !target || text.empty() || size < 2) return;
    const int half = size / 2;
    const int64_t cells = (int64_t{right} - left) / half;
    if (cells < 1) return;
    const int64_t rows = (int64_t{bottom} - top) / size;
    // In Shift-JIS a byte fills one half cell, so the bytes divided by the cells, rounded up,
    // estimate the lines, and each line break adds one. With size 24 and a box of 480 by 96 there
    // are 40 cells and 4 rows: 90 bytes give 3 lines, and the text starts at top + 24.
    int64_t lines = (static_cast<int64_t>(text.size()) + cells - 1) / cells;
    for (size_t i = 0; i < text.size(); ++i) {
        // The second byte of a pair is skipped, as it may itself look like a lead byte.
        if (IsLeadByte(text[i]))
            ++i;
        else if (text[i] == '\n')
            ++lines;
    }
    if (font->GetWidth() != size || font->GetHeight() != size) font->SetSize(size, size);
    const uint32_t flags = m_Document ? static_cast<uint32_t>(m_Document->GetSystemInt(SV_TEXT_FLAGS)) : 0;
    const int64_t layerHeight = target->GetHeight();
    // Aligned to the box's bottom; a text longer than the box starts at its top row.
    int64_t y = top + int64_t{size} * std::max<int64_t>(rows - lines, 0);
    int64_t x = left;
    LockRender();
    // The limit is the layer's height, not the box's bottom, so a text that is too long runs on
    // below the box.
    for (size_t i = 0; i < text.size() && y < layerHeight;) {
        if (text[i] == '\n') {
            y += size;
            x = left;
            ++i;
            continue;
        }
        const bool wide = IsLeadByte(text[i]);
        // A lead byte without its second byte is no character.
        if (wide && i + 1 >= text.size()) break;
        const int width = wide ? size : half;
        // A wide character needs two half cells: with 5 cells of 12 pixels, one at offset 48 would
        // end at 72, past 60, and wraps. The test is made once per character, so even a box of a
        // single cell draws it and the loop moves on.
        if (x + width - left > cells * half) {
            y += size;
            x = left;
            if (y >= layerHeight) break;
        }
        font->DrawChar(&text[i], static_cast<int>(x), static_cast<int>(y), colour, 0, target, flags);
        x += width;
        i += wide ? 2 : 1;
    }
    UnlockRender();
}

CSpriteLayer* LoadPictureToLayer(const std::string& name, CSpriteLayer* sprite, int kind, int priority) {
    CPelmorDoc* doc = FindDocument();
    CSpriteLayerFile* loader = doc ? doc->GetLayerArchive() : nullptr;
    // Without a document or its layer archive the answer is null, so callers must test it.
    if (!loader) return nullptr;
    return loader->LoadSprite(name, sprite, kind, priority, nullptr, 0, 0, 0);
}

// Describes a move in 12 steps; FadeInParts passes 1 as show for parts that enter, and
// FadeOutParts passes 0 for those that leave.
ANIME_COMMAND SystemMoveCommand(int fromX, int fromY, int toX, int toY, int show) {
    ANIME_COMMAND command;
    command.Flags = ANIME_SHOW | ANIME_MOVE;
    command.StepCount = kAnimeSteps;
    command.ShowValue = show;
    command.MoveFromX = fromX, command.MoveFromY = fromY;
    command.MoveToX = toX, command.MoveToY = toY;
    return command;
}

void AnimateSprite(CSpriteAnime& anime, CSprite* sprite, const ANIME_COMMAND& command) {
    if (!sprite) return;
    // Old commands go first, or the sprite could still carry those of an unfinished animation
    // beside the new one.
    sprite->ClearAnime();
    sprite->AddAnimeCommand(command);
    anime.AddSprite(sprite);
}
