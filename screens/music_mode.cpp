// The music room's list, slider, playing and input.
#include "screens/music_mode.h"

#include <algorithm>

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "core/exceptions.h"
#include "core/win_app.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "platform/sync.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/area_map.h"
#include "scene/select_keys.h"
#include "screens/cg_sheet.h"
#include "screens/game_system.h"
#include "script/func_music.h"
#include "script/game_status.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"

using cg_sheet::Piece;
using cg_sheet::Row;

// The order is also the picture order: DrawList finds track t's picture in the list sheet from t
// alone, so an entry can only move together with its picture. The flags do not follow the index,
// as the second entry's 3080 shows.
const MUSIC_TRACK CMusicMode::kTrackTable[kTracks] = {
    {"vel_01.wav", 3051},        {"vel_01_2.wav", 3080},      {"vel_02.wav", 3052},   {"vel_03.wav", 3053},
    {"vel_04.wav", 3054},        {"vel_05.wav", 3055},        {"vel_06.wav", 3056},   {"vel_07.wav", 3057},
    {"vel_08.wav", 3058},        {"vel_08_2.wav", 3081},      {"vel_09.wav", 3059},   {"vel_09_2.wav", 3082},
    {"vel_10.wav", 3060},        {"vel_11.wav", 3061},        {"vel_12.wav", 3062},   {"vel_13.wav", 3063},
    {"vel_14.wav", 3064},        {"vel_15.wav", 3065},        {"vel_16.wav", 3066},   {"vel_17.wav", 3067},
    {"vel_18.wav", 3068},        {"vel_19.wav", 3069},        {"vel_21.wav", 3071},   {"vel_22.wav", 3072},
    {"vel_23.wav", 3073},        {"vel_24.wav", 3074},        {"OP_short.wav", 3076}, {"OP_short-Inst.wav", 3078},
    {"ED_short.wav", 3077},      {"ED_short-inst.wav", 3079},
};

namespace {

constexpr size_t kPageVariable = 17, kTabVariable = 19;

// The list rows have no constants here because their ids, 0 to 4, serve directly as row indices.
constexpr int kScrollUp = 256, kScrollDown = 257, kKnob = 258, kSlider = 512, kBackArea = 768;
// These two must stay consecutive: Decide gets the tab number by subtracting kGalleryTab, so 2561
// gives tab 1.
constexpr int kGalleryTab = 2560, kSceneTab = 2561;
constexpr int kSoundChannel = 4;
// Decide (the left button among its keys) and a touch drag.
constexpr int kDecideInput = 256, kDragInput = 1024;

// Pieces of "musicmode_p.akb" and where they are drawn.
constexpr Piece kUp{619, 0, 80, 56};
constexpr Piece kDown{699, 0, 80, 56};
constexpr Piece kKnobPiece{827, 0, 76, 54};
constexpr Piece kBack{779, 0, 48, 48};
constexpr Piece kGalleryTabPiece{0, 0, 158, 129};
constexpr Piece kSceneTabPiece{158, 0, 158, 129};
constexpr Piece kSliderTrack{0, 516, 274, 35};
constexpr Piece kSliderKnob{274, 516, 25, 36};
constexpr Piece kTrough{903, 0, 82, 276};
constexpr Piece kSliderBackground{0, 586, 274, 35};
constexpr Piece kOwnTab{316, 258, 158, 129};
constexpr Piece kBand{0, 855, 1280, 65};
constexpr int kUpX = 1150, kUpY = 185, kDownY = 535, kKnobX = 1152;
constexpr int kBackX = 1165, kBackY = 664;
constexpr int kTabX = 2, kGalleryTabY = 196, kSceneTabY = 328, kOwnTabY = 460;
// The knob's left edge is at 757 for volume 0. Its centre, 12 pixels further right at 769, is the
// zero point that DragVolume and OnDownKey count from.
constexpr int kSliderX = 768, kSliderY = 558, kSliderKnobLeft = 757, kSliderWidth = 270;
constexpr int kListX = 228, kListY = 197, kRowStep = 70, kRowWidth = 812, kRowHeight = 56;

}  // namespace

// 280 is the knob's centre at the top of the list: KnobY(0) = 253 plus half its height of 54. The
// division gives the top in tenths, and adding 5 rounds it: y = 330 gives n = 50, then 57 tenths,
// then 6. The clamp keeps the answer within 0 to 25.
int CMusicMode::TopForKnobCentre(int y) {
    const int n = std::clamp(y - 280, 0, 216);
    return (n * 250 / 216 + 5) / 10;
}

// Works in tenths of a pixel to round to the nearest: v = 0.25 gives 675 + 5, then 68, and v = 1
// gives 270.
int CMusicMode::FillWidth(float v) { return static_cast<int>((v * kSliderWidth * 10 + 5) / 10); }

// Maps the product of both fractions linearly onto -5000 to 0: v = 0.5 with master 1 gives -2500.
// Sound switched off goes below that range, to -10000.
int32_t CMusicMode::ChannelVolume(float v, float master, bool soundOn) {
    if (!soundOn) return -10000;
    return static_cast<int32_t>(5000.0f * v * master) - 5000;
}

// IsTabAvailable compares against this, so the music room's own tab cannot be chosen while it
// runs.
CMusicMode::CMusicMode() { CurrentExtrasMode = 2; }

// m_Counted keeps the use count from dropping twice when ReleaseParts was already called
// explicitly.
CMusicMode::~CMusicMode() { ReleaseParts(); }

IWaveManager* CMusicMode::Channel() {
    CFuncMusic music;
    return music.GetChannel(0);
}

// The settings are loaded before the shown copies are taken, so that the first DrawScreen draws
// the slider at the stored volume. The count is taken before the sprites are made, and m_Counted
// lets ReleaseParts give it back even when making them fails.
int CMusicMode::CreateParts() {
    Load();
    if (!AddRefParts()) return 0;
    m_Counted = true;
    m_ShownVolume = MusicVolume;
    m_ShownSwitch = MusicEnable;
    m_Top = 0;
    try {
        RECT rect{};
        m_PageSheet.reset(LoadSprite("musicmode_p.akb", nullptr, 0, -1, &rect, 0, 0));
        m_ListSheet.reset(LoadSprite("musicmode_list.akb", nullptr, 0, -1, &rect, 0, 0));
        m_Screen.reset(CreateSprite(0, 0, 1280, 720, 2, cg_sheet::kOnScreenKind));
    } catch (const CExecException&) {
    }
    // An exception leaves the remaining pointers null, so one test covers each way the making can
    // fail.
    m_PartsMade = m_PageSheet && m_ListSheet && m_Screen;
    if (!m_PartsMade) App().MessageBox("音楽モードの作成に失敗しました。", MB_OK);
    return m_PartsMade ? 1 : 0;
}

void CMusicMode::ReleaseParts() {
    if (m_Counted) IOmakeParts::ReleaseParts();
    m_Counted = false;
    m_PartsMade = false;
    m_PageSheet.reset();
    m_ListSheet.reset();
    m_Screen.reset();
}

// The playing track and the hover must be reset before DrawScreen, because DrawList and DrawKnob
// read them to choose their pictures. Without parts the run is ended here, before anything is
// drawn.
void CMusicMode::Enter() {
    // The game's music makes way for the tracks.
    if (IWaveManager* channel = Channel()) {
        if (GetConfigInt(config_keys::kMusicEnable) != 0)
            channel->Fade(32, -5000, true);
        else
            channel->Stop(true);
    }
    m_Running = 1;
    m_Hovered = -1;
    m_Result = {0, -1, {}};
    m_AreaMap.Load("soundmode.area");
    m_Playing = -1;
    ResetWheel();
    if (!m_PartsMade) {
        m_Running = 0;
        return;
    }
    DrawScreen();
    OpenAnimation();
}

// The fixed background goes onto sprite layer 0, while whatever changes its look goes onto
// m_Screen, where it can be wiped and redrawn without touching the background.
void CMusicMode::DrawScreen() {
    if (CSpriteLayer* layer0 = FindSpriteLayer(0)) {
        ILayer* sheet = m_PageSheet.get();
        LockRender();
        cg_sheet::Blend(layer0, 1149, 250, sheet, kTrough);
        cg_sheet::Blend(layer0, kSliderX, kSliderY, sheet, kSliderBackground);
        cg_sheet::Blend(layer0, kTabX, kOwnTabY, sheet, kOwnTab);
        cg_sheet::Blend(layer0, 0, 655, sheet, kBand);
        UnlockRender();
    }
    DrawVolume(m_ShownVolume, 0, m_ShownSwitch != 0, false);
    for (int id : {kGalleryTab, kSceneTab, kBackArea, kScrollUp, kScrollDown}) SetAreaFrame(id, 0, false);
    DrawKnob(0);
    DrawList(m_Top);
}

void CMusicMode::OpenAnimation() { LiftCurtain(m_Screen.get()); }

// The curtain comes down first, so that outside a scene skip the screen vanishes behind it.
// RunExtrasModal calls this on a thrown document code too.
void CMusicMode::Leave() {
    ResetWheel();
    LowerCurtain();
    if (m_Screen) m_Screen->SetVisible(0);
}

void CMusicMode::CloseAnimation() {
    if (m_Screen) m_Screen->SetVisible(0);
}

// Sets m_Top and reads the unlock flags again for the rows in view, so m_Enabled matches what is
// drawn. Callers change m_Playing first, since the playing row is chosen from it.
void CMusicMode::DrawList(int top) {
    if (!m_PartsMade) return;
    m_Top = std::clamp(top, 0, kLastTop);
    CSpriteLayer* screen = m_Screen.get();
    LockRender();
    screen->FillRect(kListX, kListY, kRowWidth, kRowStep * (kRows - 1) + kRowHeight, 0, 1);
    for (int r = 0; r < kRows; ++r) {
        const int t = m_Top + r;
        m_Enabled[static_cast<size_t>(r)] = GetByteFlag(kTrackTable[t].flag) != 0;
        const int row = t == m_Playing ? 2 : m_Enabled[static_cast<size_t>(r)] ? 0 : 3;
        // The sheet has two columns of tracks, each track a block of four state rows: 0 idle, 1
        // hovered, 2 pressed or playing, 3 locked. Track 7 while playing is at x = 812 and row 2 +
        // 4 * 3 = 14, so y = 784.
        screen->Copy(kListX, kListY + kRowStep * r, kRowWidth, kRowHeight, m_ListSheet.get(), (t % 2) * kRowWidth,
                     (row + 4 * (t / 2)) * kRowHeight, 1);
    }
    UnlockRender();
    // The hovered row has just lost its highlight. Forgetting the hover makes the next UpdateHover
    // draw it again.
    m_Hovered = -1;
}

void CMusicMode::DrawKnob(int row) {
    if (!m_PartsMade) return;
    // The arrows show whether the list can still scroll their way.
    SetAreaFrame(kScrollUp, m_Hovered == kScrollUp ? 1 : 0, false);
    SetAreaFrame(kScrollDown, m_Hovered == kScrollDown ? 1 : 0, false);
    CSpriteLayer* screen = m_Screen.get();
    LockRender();
    // Wipes the knob's whole travel, 216 + 54 = 270 pixels, so the previous position need not be
    // known.
    screen->ClearRect(kKnobX, KnobY(0), kKnobPiece.width, KnobY(kLastTop) - KnobY(0) + kKnobPiece.height);
    cg_sheet::Copy(screen, kKnobX, KnobY(m_Top), m_PageSheet.get(), Row(kKnobPiece, row));
    UnlockRender();
}

// Only draws: m_ShownVolume is left to the callers, who set it to match.
void CMusicMode::DrawVolume(float v, int row, bool enabled, bool redraw) {
    if (!m_PartsMade) return;
    const int w = FillWidth(v);
    if (!enabled) row = 3;
    ILayer* sheet = m_PageSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    LockRender();
    // The width is the 270 pixels of travel plus the knob's 25, so a knob at either end is wiped
    // completely.
    screen->SetAlpha(kSliderKnobLeft, kSliderY, 295, 36, 0);
    cg_sheet::Copy(screen, kSliderX, kSliderY, sheet, kSliderTrack);
    if (row != 3) {
        screen->Copy(kSliderX, kSliderY, w, kSliderTrack.height, sheet, 0, 551, 1);
        cg_sheet::Over(screen, kSliderKnobLeft + w, kSliderY, sheet, Row(kSliderKnob, row));
    }
    UnlockRender();
    if (redraw) RedrawIfRendererReady();
}

// Draws one area in state `row`, but lets the area's own condition win: a locked row is left
// alone, a playing one keeps row 2, and an arrow or tab that cannot act shows row 3. An unknown
// id, -1 included, draws nothing, which UpdateHover relies on when the pointer enters or leaves
// the areas.
void CMusicMode::SetAreaFrame(int id, int row, bool redraw) {
    if (!m_PartsMade) return;
    ILayer* sheet = m_PageSheet.get();
    CSpriteLayer* screen = m_Screen.get();
    if (id >= 0 && id < kRows) {
        if (!m_Enabled[static_cast<size_t>(id)]) return;
        const int t = m_Top + id;
        if (t == m_Playing) row = 2;
        LockRender();
        screen->Copy(kListX, kListY + kRowStep * id, kRowWidth, kRowHeight, m_ListSheet.get(), (t % 2) * kRowWidth,
                     (row + 4 * (t / 2)) * kRowHeight, 1);
        UnlockRender();
    } else if (id == kKnob) {
        DrawKnob(row);
    } else if (id == kSlider) {
        // With music off the slider keeps its disabled picture, whatever the pointer does.
        if (MusicEnable) DrawVolume(m_ShownVolume, row, true, false);
    } else {
        LockRender();
        if (id == kScrollUp) cg_sheet::Copy(screen, kUpX, kUpY, sheet, Row(kUp, m_Top == 0 ? 3 : row));
        else if (id == kScrollDown) cg_sheet::Copy(screen, kUpX, kDownY, sheet, Row(kDown, m_Top == kLastTop ? 3 : row));
        else if (id == kBackArea) cg_sheet::Copy(screen, kBackX, kBackY, sheet, Row(kBack, row));
        else if (id == kGalleryTab)
            cg_sheet::Copy(screen, kTabX, kGalleryTabY, sheet, Row(kGalleryTabPiece, IsTabAvailable(0) ? row : 3));
        else if (id == kSceneTab)
            cg_sheet::Copy(screen, kTabX, kSceneTabY, sheet, Row(kSceneTabPiece, IsTabAvailable(1) ? row : 3));
        UnlockRender();
    }
    if (redraw) RedrawIfRendererReady();
}

void CMusicMode::UpdateHover() {
    // The sound page, or another window of the game, may have changed the setting.
    Load();
    if (MusicVolume != m_ShownVolume || MusicEnable != m_ShownSwitch) {
        DrawVolume(MusicVolume, 0, MusicEnable != 0, true);
        m_ShownVolume = MusicVolume;
        m_ShownSwitch = MusicEnable;
    }
    const int id = HitTest();
    if (id != m_Hovered) {
        SetAreaFrame(m_Hovered, 0, true);
        // Set before the new area is drawn because DrawKnob picks the arrows' pictures from it.
        // Otherwise moving from an arrow onto the knob would light the arrow again.
        m_Hovered = id;
        SetAreaFrame(id, 1, true);
        if (id == -1) RedrawIfRendererReady();
    }
    // A track that ended by itself is no longer shown playing.
    if (m_Playing != -1) {
        IWaveManager* channel = Channel();
        // A channel that is no longer there counts as ended too.
        if (!channel || !channel->IsPlaying()) StopTrack(true);
    }
}

// Takes an index into the whole table and does not look at the unlock flag; Decide has checked
// that through m_Enabled. The arguments are tested before the current track is touched, so a
// refused call leaves it playing.
void CMusicMode::PlayTrack(int track) {
    IWaveManager* channel = Channel();
    if (!channel || track < 0 || track >= kTracks) return;
    if (m_Playing != -1) {
        channel->Stop(true);
        m_Playing = -1;
        DrawList(m_Top);
    }
    // Enter may have faded this channel down to -5000, so its level is set again before the track
    // starts.
    channel->SetVolume(GetMusicAttenuation());
    channel->PlayName(kTrackTable[track].member);
    m_Playing = track;
    DrawList(m_Top);
    RedrawIfRendererReady();
}

// m_Playing is cleared before the list is drawn, so the row falls back to its idle or locked
// picture.
void CMusicMode::StopTrack(bool redraw) {
    if (IWaveManager* channel = Channel()) channel->Stop(true);
    m_Playing = -1;
    DrawList(m_Top);
    if (redraw) RedrawIfRendererReady();
}

// Changes only what is heard. The setting itself stays as it was until DragVolume assigns and
// stores it.
void CMusicMode::ApplyVolume(float v) {
    const int32_t volume = ChannelVolume(v, MasterVolume, SoundEnable != 0);
    if (m_Document)
        for (auto& channel : m_Document->GetSoundChannels(CPelmorDoc::kMusicChannels))
            if (channel) channel->SetVolume(volume);
    if (CMovieVolume* movies = FindMovieVolume(); movies && movies->GetType() == CMovieVolume::TYPE_MUSIC)
        movies->Apply(SoundEnable != 0, volume);
}

// Runs its own loop until the decide input is released or Pump answers false, redrawing only when
// the pointer has changed the volume.
void CMusicMode::DragVolume() {
    auto fraction = [this] {
        // The clamp allows both ends, so 0 and 1 can be reached exactly; x = 904 gives 135 / 270 =
        // 0.5.
        return static_cast<float>(std::clamp(GetGameCursorPos().x - 769, 0, kSliderWidth)) / kSliderWidth;
    };
    float v = fraction();
    DrawVolume(v, 1, MusicEnable != 0, true);
    ApplyVolume(v);
    while (IsInputOn(kDecideInput) && Pump()) {
        const float now = fraction();
        if (now != v) {
            v = now;
            DrawVolume(v, 1, MusicEnable != 0, true);
            ApplyVolume(v);
        }
        plat::Sleep(1);
    }
    // The setting must be assigned before Store: UpdateHover loads the settings again and would
    // otherwise bring back the old volume. Matching m_ShownVolume spares it a needless redraw.
    MusicVolume = v;
    ApplyVolume(v);
    Store();
    m_ShownVolume = v;
}

// The list comes first because DrawKnob places the knob by m_Top, which DrawList has just set and
// clamped.
void CMusicMode::Scroll(int top) {
    DrawList(top);
    DrawKnob(2);
    RedrawIfRendererReady();
}

// A press beside the knob first jumps the list so that the knob centres there. Either way the drag
// then goes on from the knob's position.
void CMusicMode::DragList() {
    plat::Point press = GetGameCursorPos();
    const int knobY = KnobY(m_Top);
    if (press.x < kKnobX || press.x >= kKnobX + kKnobPiece.width || press.y < knobY ||
        press.y >= knobY + kKnobPiece.height)
        Scroll(TopForKnobCentre(press.y));
    else
        DrawKnob(2), RedrawIfRendererReady();
    // The knob follows the pointer's vertical movement from where it was pressed.
    const int centre = KnobY(m_Top) + kKnobPiece.height / 2;
    while ((IsInputOn(kDecideInput) || IsInputOn(kDragInput)) && Pump()) {
        // Adding the movement to the knob's centre keeps a press near its edge from making it
        // jump. Pressed at y = 260 with the list at the top, then moved to 310, it gives 280 + 50
        // = 330 and top 6.
        const int top = TopForKnobCentre(centre + GetGameCursorPos().y - press.y);
        if (top != m_Top) Scroll(top);
        plat::Sleep(1);
    }
    DrawKnob(0);
}

// DecideBack and DecideTab reach this through the virtual call, so back and tabs get the same
// sound and pressed picture as the rows.
void CMusicMode::Press(int id) {
    PlayDecideSound(kSoundChannel);
    SetAreaFrame(id, 2, true);
}

// Acts on the area the last UpdateHover found. The id is copied first because DrawList resets
// m_Hovered along the way.
void CMusicMode::Decide() {
    const int id = m_Hovered;
    if (id == -1) return;
    if (id >= 0 && id < kRows) {
        if (!m_Enabled[static_cast<size_t>(id)]) return;
        Press(id);
        // The release is waited for before the track changes, and the return below skips the
        // second wait at the end.
        ISelect::Decide();
        if (m_Top + id == m_Playing)
            StopTrack(true);
        else
            PlayTrack(m_Top + id);
        return;
    }
    if (id == kScrollUp || id == kScrollDown) {
        const int top = id == kScrollUp ? m_Top - 1 : m_Top + 1;
        // At either end of the list the arrow does nothing and makes no sound.
        if (top < 0 || top > kLastTop) return;
        Press(id);
        DrawList(top);
        DrawKnob(0);
        RedrawIfRendererReady();
        m_Hovered = -1;
    } else if (id == kKnob) {
        DragList();
        RedrawIfRendererReady();
        m_Hovered = -1;
    } else if (id == kSlider) {
        if (MusicEnable) DragVolume();
    } else if (id == kBackArea) {
        DecideBack(id);
    } else if (id == kGalleryTab || id == kSceneTab) {
        const int tab = id - kGalleryTab;
        // Only draws; DecideTab decides whether the tab may be chosen, and the run goes on if not.
        SetAreaFrame(id, 2, true);
        DecideTab(id, tab, kPageVariable, kTabVariable);
    }
    ISelect::Decide();
}

void CMusicMode::Cancel() {
    ResetWheel();
    if (m_Playing == -1) {
        m_Running = 0;
        m_Result = {0, -1, {}};
        PlayCancelSound(kSoundChannel);
    } else {
        // The first cancel only stops the track.
        StopTrack(true);
    }
    // Waiting for the release keeps one held key from stopping the track and then leaving as well.
    ISelect::Cancel();
}

// Moves one row per call, however large delta is. The counter is then reset so that the same turn
// is not used again.
void CMusicMode::OnWheel(int delta) {
    if (delta > 0 && m_Top > 0) {
        DrawList(m_Top - 1);
        DrawKnob(0);
        RedrawIfRendererReady();
    } else if (delta < 0 && m_Top < kLastTop) {
        DrawList(m_Top + 1);
        DrawKnob(0);
        RedrawIfRendererReady();
    }
    ResetWheel();
}

// Only the pointer is moved; the hover follows from the hit test in MoveTo's update. Where nothing
// lies above, as for row 0, `to` stays -1 and the pointer stays put.
void CMusicMode::OnUpKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1) to = kScrollUp;
    else if (h > 0 && h < kRows) to = h - 1;
    else if (h == kScrollDown) to = kScrollUp;
    else if (h == kSlider) to = kRows - 1;
    else if (h == kBackArea) to = kScrollDown;
    else if (h == kSceneTab) to = kGalleryTab;
    MoveTo(to, KEY_UP);
}

void CMusicMode::OnDownKey() {
    const int h = m_Hovered;
    if (h == kRows - 1) {
        // Onto the slider's knob, where the volume stands.
        const plat::Point client =
            GameToClient(769 + static_cast<int>(kSliderWidth * m_ShownVolume), 576);
        if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetPos(client.x, client.y);
        // With -1 MoveTo leaves the pointer on the knob instead of centring it on the area.
        MoveTo(-1, KEY_DOWN);
        return;
    }
    int to = -1;
    if (h == -1) to = 0;
    else if (h >= 0 && h < kRows - 1) to = h + 1;
    else if (h == kScrollUp) to = kScrollDown;
    else if (h == kScrollDown) to = kBackArea;
    else if (h == kGalleryTab) to = kSceneTab;
    MoveTo(to, KEY_DOWN);
}

// The rows and the slider lead to the tabs on the left, the scroll controls to row 0. From a tab
// there is nowhere further left.
void CMusicMode::OnLeftKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1 || (h >= 0 && h < kRows) || h == kSlider) to = kGalleryTab;
    else if (h == kScrollUp || h == kScrollDown || h == kKnob) to = 0;
    else if (h == kBackArea) to = kSceneTab;
    MoveTo(to, KEY_LEFT);
}

// Mirrors OnLeftKey: the tabs lead to row 0 and the rows to the scroll arrows.
void CMusicMode::OnRightKey() {
    const int h = m_Hovered;
    int to = -1;
    if (h == -1 || (h >= 0 && h < kRows)) to = kScrollUp;
    else if (h == kSlider) to = kScrollDown;
    else if (h == kGalleryTab || h == kSceneTab) to = 0;
    MoveTo(to, KEY_RIGHT);
}
