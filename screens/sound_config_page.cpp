/*
 * Lets the player switch and scale the overall sound, music, effects and voices, plus six
 * characters' voices, and makes slider changes audible while they are dragged. Decide and OnDrag
 * turn the area under the pointer into a switch flip or a slider loop, which redraws, sets channel
 * volumes and plays a test sound until the button is released. Values go into the inherited
 * snapshot, while the volumes go straight to the document's channels. Leave therefore applies the
 * volumes again once the snapshot has been reloaded. Drawing, help, input and key navigation share
 * one area number, the group in the high bits and the index in the low byte.
 */
#include "screens/sound_config_page.h"

#include <algorithm>

#include "core/config_accessors.h"
#include "core/redraw.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "platform/sync.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/select_keys.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"

namespace {

// Groups 0 to 3 are the four rows, where index 0 is the switch and index 1 the slider. In groups 4
// and 5 the index is the character, so area 1283 (5 * 256 + 3) is the slider of character 3.
enum : int { GROUP_CHAR_SWITCH = 4, GROUP_CHAR_SLIDER = 5, GROUP_CLICK_STOP = 7 };
constexpr int kRows = 4;
constexpr int kTestEffectChannel = 4;

// Row switches and sliders.
constexpr int kSwitchX = 331, kSwitchTop = 208, kRowStep = 97, kSwitchWidth = 56, kSwitchHeight = 46;
constexpr int kSwitchOnX = 76, kSwitchOffX = 132;
constexpr int kClickStopY = 578;
constexpr int kTrackX = 40, kTrackTop = 212, kTrackWidth = 278, kTrackHeight = 39;
// The three track pictures lie below one another in the sheet, one track height of 39 apart:
// empty, filled, filled while hovered or pressed.
constexpr int kTrackSourceX = 188, kEmptyY = 56, kFilledY = 95, kFilledHotY = 134;
// The range is the track width less the knob width, 278 - 25. The origin is the track's left edge
// plus 12, half a knob, so the pointer holds the knob by its middle.
constexpr int kRowRange = 253, kRowOrigin = 52;
constexpr int kKnobSourceX = 606, kKnobWidth = 25, kKnobHeight = 36;
// Characters: switches and slider origins, by character.
constexpr int kCharSwitch[6][2] = {{474, 318}, {474, 599}, {733, 318}, {733, 599}, {993, 318}, {993, 599}};
constexpr int kCharSlider[6][2] = {{543, 316}, {543, 597}, {802, 316}, {802, 597}, {1062, 316}, {1062, 597}};
constexpr int kCharSwitchWidth = 38, kCharSwitchHeight = 30;
constexpr int kCharTrackSourceX = 466, kCharEmptyY = 56, kCharFilledY = 82, kCharFilledHotY = 108;
constexpr int kCharTrackWidth = 140, kCharTrackHeight = 26, kCharRange = 134;

// Each character's voice letter, and the sample game's names for them.
constexpr char kVoiceLetters[6] = {'a', 'c', 'b', 'd', 'e', 'f'};
const char* const kCharacterNames[6] = {"アカネ", "ソウタ", "ヒナ", "レン", "ミオ", "カイ"};

using Channels = std::vector<std::unique_ptr<IWaveManager>>;

// Answers null without a document. The helpers below accept that null, and they also skip empty
// slots within a list.
Channels* ChannelList(CPelmorDoc* doc, CPelmorDoc::SoundChannelList list) {
    return doc ? &doc->GetSoundChannels(list) : nullptr;
}

bool AnyPlaying(Channels* channels) {
    if (!channels) return false;
    for (auto& channel : *channels)
        if (channel && channel->IsPlaying()) return true;
    return false;
}

void SetVolumes(Channels* channels, int32_t volume) {
    if (!channels) return;
    for (auto& channel : *channels)
        if (channel) channel->SetVolume(volume);
}

void StopAll(Channels* channels) {
    if (!channels) return;
    for (auto& channel : *channels)
        if (channel) channel->Stop(true);
}

// Answers null where there is no text, as for tab 6 or a row index above 1. Group and index must
// not be negative; HelpFor makes sure of that before it calls.
const char* HelpText(int group, int index) {
    static const char* const kRowsHelp[4][2] = {
        {"全てのサウンドの「ON/OFF」設定", "全てのサウンドの音量調整"},
        {"BGMの「ON/OFF」設定", "BGMの音量調整"},
        {"SEの「ON/OF」F設定", "SEの音量調整"},
        {"全ての音声の「ON/OFF」設定", "全ての音声音量調整"},
    };
    static const char* const kTabs[] = {"環境設定を開きます",   "サウンド設定を開きます", "履歴画面を開きます",
                                        "セーブ画面を開きます", "ロード画面を開きます",   "初期状態に戻す",
                                        nullptr,                "サウンド設定画面から抜けます",
                                        "タイトル画面に戻ります", "ゲームを終了します"};
    if (group < kRows && index < 2) return kRowsHelp[group][index];
    if (group == GROUP_CLICK_STOP) return "音声再生中に左クリックした際の音声停止「ON/OFF」設定";
    if (group == ISystemParts::TAB_GROUP && index < 10) return kTabs[index];
    return nullptr;
}

}  // namespace

CSoundConfig::CSoundConfig()
    : CSettingsPage({"sound_p.akb", "sound_cover.akb", "音響環境設定オブジェクトの作成に失敗しました。"}) {
    m_PageId = SYSTEM_PAGE_SOUND;
}

CSoundConfig::~CSoundConfig() = default;

// Pointer x 52 or less gives 0 and 305 or more gives 1; x 178 gives 126 / 253, about 0.498. The
// cast comes before the division, which would otherwise be done in integers.
float CSoundConfig::RowSliderValue(int x) {
    return static_cast<float>(std::clamp(x - kRowOrigin, 0, kRowRange)) / kRowRange;
}

// Measured from the character's own slider origin plus half a knob: for character 0, x 555 gives
// 0, 622 gives 0.5 and 689 gives 1. The character is not checked and must be 0 to 5.
float CSoundConfig::CharSliderValue(int x, int character) {
    return static_cast<float>(std::clamp(x - kCharSlider[character][0] - 12, 0, kCharRange)) / kCharRange;
}

// Maps a product of volumes linearly: 1 gives 0, 0.5 gives -2500 and 0 gives -5000. Only a switch
// that is off gives -10000, so a slider at its left end and a switch turned off are different
// levels.
int32_t CSoundConfig::Attenuation(float product, bool enabled) {
    if (!enabled) return -10000;
    return static_cast<int32_t>(5000.0f * product - 5000.0f);
}

const char* CSoundConfig::CharacterName(int character) {
    return character >= 0 && character < kCharacters ? kCharacterNames[character] : "";
}

// `v` and `e` stand in for the row's own stored volume and switch, so a drag can be heard before
// its value is written to the snapshot. The other factors come from the snapshot: with the music
// volume at 0.5, row 0 at v = 0.8 gives the product 0.4 and the music channels -3000.
void CSoundConfig::ApplyRowVolume(int row, float v, bool e) {
    Channels* music = ChannelList(m_Document, CPelmorDoc::kMusicChannels);
    Channels* effects = ChannelList(m_Document, CPelmorDoc::kEffectChannels);
    Channels* voices = ChannelList(m_Document, CPelmorDoc::kVoiceChannels);
    // Music, and the movies' volume where it follows music, at the product and switch
    // the music row's music channels get.
    const auto setMusic = [&](float product, bool enabled) {
        const int32_t volume = Attenuation(product, enabled);
        SetVolumes(music, volume);
        CMovieVolume* movie = FindMovieVolume();
        // A movie volume of another type is left alone.
        if (movie && movie->GetType() == CMovieVolume::TYPE_MUSIC) movie->Apply(enabled, volume);
    };
    switch (row) {
    case 0:
        setMusic(MusicVolume * v, e && MusicEnable);
        SetVolumes(effects, Attenuation(EffectVolume * v, e && EffectEnable));
        break;
    case 1: setMusic(v * MasterVolume, e && SoundEnable); break;
    case 2: SetVolumes(effects, Attenuation(v * MasterVolume, e && SoundEnable)); break;
    case 3:
        // Every voice at the all-voices volume, as a speaker of no listed character.
        SetVolumes(voices, Attenuation(MasterVolume * v * 1.0f, e && SoundEnable));
        break;
    default: break;
    }
}

// The character number is not needed: the volume goes to every voice channel, scaled by the
// master, the all-voices and this character's volume.
void CSoundConfig::ApplyCharVolume(int, float v, bool e) {
    SetVolumes(ChannelList(m_Document, CPelmorDoc::kVoiceChannels),
               Attenuation(MasterVolume * VoiceVolume * v, e && SoundEnable));
}

void CSoundConfig::StartTestSound(int row) {
    Channels* list = nullptr;
    size_t channel = 0;
    std::string name;
    if (row <= 1) {
        list = ChannelList(m_Document, CPelmorDoc::kMusicChannels);
        name = "OP_Inst.wav";
    } else if (row == 2) {
        list = ChannelList(m_Document, CPelmorDoc::kEffectChannels);
        channel = kTestEffectChannel;
        name = "seg_001.wav";
    } else {
        list = ChannelList(m_Document, CPelmorDoc::kVoiceChannels);
        // Rows from 4 on are characters, and the letters do not run in character order: character
        // 1 comes in as row 5 and plays vo_c9999.ogg.
        name = row == 3 ? "vo_y9999.ogg" : std::string("vo_") + kVoiceLetters[row - 4] + "9999.ogg";
    }
    // A list that is already sounding serves as its own test, so nothing is started and
    // m_TestSound stays as it was. This keeps the repeated steps of a drag from restarting the
    // sample, and keeps the end of the drag from stopping music that was playing before it.
    if (!list || channel >= list->size() || !(*list)[channel] || AnyPlaying(list)) return;
    (*list)[channel]->Play(name);
    m_TestSound = true;
}

SELECT_RESULT CSoundConfig::Run() {
    // Fades that would go on under the page end now: rising ones at the set volume,
    // falling ones in silence; no voice goes on speaking.
    const auto settle = [this](CPelmorDoc::SoundChannelList list, int32_t volume) {
        if (Channels* channels = ChannelList(m_Document, list))
            for (auto& channel : *channels) {
                if (!channel) continue;
                const int state = channel->GetFadeState();
                if (state == 1)
                    channel->SetVolume(volume);
                else if (state == 2)
                    channel->Stop(true);
            }
    };
    settle(CPelmorDoc::kMusicChannels, GetMusicAttenuation());
    settle(CPelmorDoc::kEffectChannels, GetEffectAttenuation());
    StopAll(ChannelList(m_Document, CPelmorDoc::kVoiceChannels));
    return CSettingsPage::Run();
}

void CSoundConfig::Enter() {
    BeginEntry(SYSTEM_PAGE_SOUND);
    SetTitleBand(m_Sheet.get(), 631, 0, 0, 224, 0, 200);
    // Drawn before the animation starts, so the layers fade in with their contents complete.
    DrawPage();
    OpenAnimation();
}

void CSoundConfig::OpenAnimation() { PlayOpen(nullptr); }

void CSoundConfig::Leave() {
    // Cancel sets the hand-over to 0, and the page then goes without its closing animation.
    if (m_HandOver != 0) PlayClose(nullptr);
    EndLeave();
    // Must follow EndLeave, which reloads the snapshot: the music and effect channels then get the
    // volumes that are in the store, not those last tried on the page.
    ApplyRowVolume(0, MasterVolume, SoundEnable != 0);
}

void CSoundConfig::DrawPage() {
    CSpriteLayer* front = GetFrontLayer();
    CSpriteLayer* back = GetBackLayer();
    if (!front || !back || !PartsReady()) return;
    LockRender();
    front->ClearRect(0, 0, front->GetWidth(), front->GetHeight());
    back->Copy(0, 0, back->GetWidth(), back->GetHeight(), m_Cover.get(), 0, 0, 1);
    UnlockRender();
    m_AreaMap.Load("config01.area");
    for (int row = 0; row < kRows; ++row) {
        DrawRowSwitch(row, 0);
        DrawRowSlider(row, RowValue(row), 0);
    }
    for (int j = 0; j < kCharacters; ++j) {
        DrawCharSwitch(j, 0);
        DrawCharSlider(j, CharVoiceVolume[j], 0);
    }
    DrawClickStop(0);
    DrawDefaultsButton(0);
    // Tab 5 is missing here because it is the defaults button, drawn just above.
    for (int tab : {0, 1, 2, 3, 4, 7, 8, 9}) ShowTab(tab, TAB_NORMAL);
}

void CSoundConfig::DrawRowSwitch(int row, int state) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_Sheet) return;
    LockRender();
    front->Copy(kSwitchX, kSwitchTop + kRowStep * row, kSwitchWidth, kSwitchHeight, m_Sheet.get(),
                RowSwitch(row) ? kSwitchOnX : kSwitchOffX, kSwitchHeight * state, 1);
    UnlockRender();
}

void CSoundConfig::DrawClickStop(int state) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_Sheet) return;
    LockRender();
    front->Copy(kSwitchX, kClickStopY, kSwitchWidth, kSwitchHeight, m_Sheet.get(),
                VoiceClickEnd ? kSwitchOnX : kSwitchOffX, kSwitchHeight * state, 1);
    UnlockRender();
}

void CSoundConfig::DrawCharSwitch(int j, int state) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_Sheet) return;
    LockRender();
    front->Copy(kCharSwitch[j][0], kCharSwitch[j][1], kCharSwitchWidth, kCharSwitchHeight, m_Sheet.get(),
                CharVoiceEnable[j] ? 0 : kCharSwitchWidth, kCharSwitchHeight * state, 1);
    UnlockRender();
}

// Takes no lock and tests no pointer: the callers hold the render lock and have checked the layers
// and the sheet. Digit d is cut from the sheet at x 188 + width * d, so in a row's 34 pixel digits
// a 7 starts at 426. Values are expected to be 0 to 100, and leading zeros are not drawn.
void CSoundConfig::DrawDigits(int value, int hundredsX, int tensX, int unitsX, int percentX, int y, int percentY,
                              int sourceY, int width, int height, int percentSourceX) {
    CSpriteLayer* front = GetFrontLayer();
    const auto digit = [&](int x, int d) { front->Copy(x, y, width, height, m_Sheet.get(), 188 + width * d, sourceY, 1); };
    if (value == 100) digit(hundredsX, 1);
    // The remainder matters for 100, where 100 / 10 is 10 and the tens digit has to be 0.
    if (value >= 10) digit(tensX, (value / 10) % 10);
    digit(unitsX, value % 10);
    front->Copy(percentX, percentY, width, height, m_Sheet.get(), percentSourceX, sourceY, 1);
}

void CSoundConfig::DrawRowSlider(int row, float value, int state) {
    CSpriteLayer* front = GetFrontLayer();
    CSpriteLayer* back = GetBackLayer();
    if (!front || !back || !PartsReady()) return;
    const int y = kTrackTop + kRowStep * row;
    const int digitsY = 178 + kRowStep * row;
    const int knob = static_cast<int>(kRowRange * value);
    LockRender();
    front->ClearRect(kTrackX, y, kTrackWidth, kTrackHeight);
    front->ClearRect(215, digitsY, 125, 31);
    // The cover is put back before the track is blended over it; without this the fill of a higher
    // value would stay visible when the slider moves left.
    back->Copy(kTrackX, y, kTrackWidth, kTrackHeight, m_Cover.get(), kTrackX, y, 1);
    back->AlphaOver(kTrackX, y, kTrackWidth, kTrackHeight, m_Sheet.get(), kTrackSourceX, kEmptyY);
    // With the switch off only the empty track is shown, without fill or knob; the percentage
    // below is still drawn.
    if (RowSwitch(row)) {
        // The fill ends under the middle of the knob: at 0.5 the knob offset is 126, the fill is
        // 138 wide and the knob starts at x 166.
        back->AlphaOver(kTrackX, y, knob + 12, kTrackHeight, m_Sheet.get(), kTrackSourceX,
                        state == 0 ? kFilledY : kFilledHotY);
        front->Copy(kTrackX + knob, y + 1, kKnobWidth, kKnobHeight, m_Sheet.get(), kKnobSourceX, kKnobHeight * state,
                    1);
    }
    DrawDigits(Percent(value), 215, 243, 276, 305, digitsY, 175 + kRowStep * row, 0, 34, 31, 528);
    UnlockRender();
}

void CSoundConfig::DrawCharSlider(int j, float value, int state) {
    CSpriteLayer* front = GetFrontLayer();
    CSpriteLayer* back = GetBackLayer();
    if (!front || !back || !PartsReady()) return;
    const int x = kCharSlider[j][0], y = kCharSlider[j][1];
    const int knob = static_cast<int>(kCharRange * value);
    LockRender();
    front->ClearRect(x, y, 159, 36);
    front->ClearRect(x + 35, y - 27, 93, 25);
    back->Copy(x + 10, y + 6, kCharTrackWidth, kCharTrackHeight, m_Cover.get(), x + 10, y + 6, 1);
    back->AlphaOver(x + 10, y + 6, kCharTrackWidth, kCharTrackHeight, m_Sheet.get(), kCharTrackSourceX, kCharEmptyY);
    if (CharVoiceEnable[j]) {
        // The track starts 10 pixels right of the slider's origin and the knob's middle is 12
        // pixels into it, hence knob + 2 for a fill that ends there.
        back->AlphaOver(x + 10, y + 6, knob + 2, kCharTrackHeight, m_Sheet.get(), kCharTrackSourceX,
                        state == 0 ? kCharFilledY : kCharFilledHotY);
        front->Copy(x + knob, y, kKnobWidth, kKnobHeight, m_Sheet.get(), kKnobSourceX, kKnobHeight * state, 1);
    }
    DrawDigits(Percent(value), x + 35, x + 57, x + 80, x + 104, y - 27, y - 27, 31, 26, 25, 448);
    UnlockRender();
}

void CSoundConfig::DrawArea(int area, int state) {
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    if (group < kRows && index == 0)
        DrawRowSwitch(group, state);
    else if (group < kRows && index == 1)
        DrawRowSlider(group, RowValue(group), state);
    else if (group == GROUP_CHAR_SWITCH && index < kCharacters)
        DrawCharSwitch(index, state);
    else if (group == GROUP_CHAR_SLIDER && index < kCharacters)
        DrawCharSlider(index, CharVoiceVolume[index], state);
    else if (group == GROUP_CLICK_STOP)
        DrawClickStop(state);
    else if (group == TAB_GROUP)
        DrawTabArea(area, state);
}

void CSoundConfig::HelpFor(int area) {
    std::string text;
    // With nothing hovered the text stays empty, and ShowHelp then clears the line.
    if (area >= 0) {
        const int group = area >> 8, index = area & 0xFF;
        if ((group == GROUP_CHAR_SWITCH || group == GROUP_CHAR_SLIDER) && index < kCharacters)
            text = std::string("「") + kCharacterNames[index] + "」" +
                   (group == GROUP_CHAR_SWITCH ? "音声の「ON/OFF」設定" : "音量調整");
        else if (const char* help = HelpText(group, index))
            text = help;
    }
    ShowHelp(text);
}

void CSoundConfig::RowSliderStep(int row, float value) {
    DrawRowSlider(row, value, 2);
    RedrawIfReady();
    // The volume is set before the test sound starts. The switch can be passed as true because
    // Decide and OnDrag enter a slider only while its row is on.
    ApplyRowVolume(row, value, true);
    StartTestSound(row);
}

void CSoundConfig::RowSliderInput(int row) {
    m_TestSound = false;
    float value = RowSliderValue(GetGameCursorPos().x);
    RowSliderStep(row, value);
    // Holds the caller until the button is released or Pump answers 0. Drawing and volume are
    // touched only when the pointer gives a new value, and the short sleep keeps the loop from
    // taking all processor time.
    while ((IsInputOn(CInput::kDecide) || IsInputOn(CInput::kDragging)) && Pump()) {
        const float now = RowSliderValue(GetGameCursorPos().x);
        if (now != value) {
            value = now;
            RowSliderStep(row, value);
        }
        plat::Sleep(1);
    }
    // The snapshot takes the value only here, at the end of the drag; until then it travels as an
    // argument.
    RowValue(row) = value;
    ApplyRowVolume(row, value, true);
    DrawRowSlider(row, value, 0);
    RedrawIfReady();
    // Stops only what this drag started. For the effects that is the one test channel, so other
    // effects go on.
    if (!m_TestSound) return;
    if (row <= 1) {
        StopAll(ChannelList(m_Document, CPelmorDoc::kMusicChannels));
    } else if (row == 2) {
        Channels* effects = ChannelList(m_Document, CPelmorDoc::kEffectChannels);
        if (effects && effects->size() > kTestEffectChannel && (*effects)[kTestEffectChannel])
            (*effects)[kTestEffectChannel]->Stop(true);
    } else {
        StopAll(ChannelList(m_Document, CPelmorDoc::kVoiceChannels));
    }
}

void CSoundConfig::CharSliderStep(int j, float value) {
    DrawCharSlider(j, value, 2);
    RedrawIfReady();
    ApplyCharVolume(j, value, true);
    StartTestSound(4 + j);
}

void CSoundConfig::CharSliderInput(int j) {
    m_TestSound = false;
    float value = CharSliderValue(GetGameCursorPos().x, j);
    CharSliderStep(j, value);
    while ((IsInputOn(CInput::kDecide) || IsInputOn(CInput::kDragging)) && Pump()) {
        const float now = CharSliderValue(GetGameCursorPos().x, j);
        if (now != value) {
            value = now;
            CharSliderStep(j, value);
        }
        plat::Sleep(1);
    }
    CharVoiceVolume[j] = value;
    ApplyCharVolume(j, value, true);
    DrawCharSlider(j, value, 0);
    RedrawIfReady();
    if (m_TestSound) StopAll(ChannelList(m_Document, CPelmorDoc::kVoiceChannels));
}

void CSoundConfig::Decide() {
    const int area = m_Hovered;
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    if (group < kRows && index <= 1) {
        if (index == 1) {
            // A slider whose row is switched off does not react.
            if (!RowSwitch(group)) return;
            RowSliderInput(group);
        } else {
            RowSwitch(group) = RowSwitch(group) ? 0 : 1;
            // The switch is drawn hovered because the pointer is still on it; the slider is
            // redrawn as well since its fill and knob come and go with the switch.
            DrawRowSwitch(group, 1);
            DrawRowSlider(group, RowValue(group), 0);
            RedrawIfReady();
        }
        ApplyRowVolume(group, RowValue(group), RowSwitch(group) != 0);
        return;
    }
    switch (group) {
    case GROUP_CHAR_SWITCH:
        if (index < kCharacters) {
            CharVoiceEnable[index] = CharVoiceEnable[index] ? 0 : 1;
            DrawCharSwitch(index, 1);
            DrawCharSlider(index, CharVoiceVolume[index], 0);
            RedrawIfReady();
        }
        return;
    case GROUP_CHAR_SLIDER:
        if (index < kCharacters && CharVoiceEnable[index]) CharSliderInput(index);
        return;
    case GROUP_CLICK_STOP:
        VoiceClickEnd = VoiceClickEnd ? 0 : 1;
        DrawClickStop(1);
        RedrawIfReady();
        return;
    case TAB_GROUP:
        if (index == SYSTEM_TAB_DEFAULTS) {
            PressDefaults();
            ResetSound();
            DrawPage();
            ApplyRowVolume(0, MasterVolume, SoundEnable != 0);
            RedrawIfReady();
            // DrawPage has painted everything in its normal state. Forgetting the hovered area
            // makes the next Update treat the one under the pointer as newly entered and draw it
            // hovered again.
            m_Hovered = -1;
            return;
        }
        if (DecideBarTab(index)) ISelect::Decide();
        return;
    default: return;
    }
}

void CSoundConfig::OnDrag() {
    // Tests the pointer afresh instead of using m_Hovered, so the slider now under it is the one
    // that reacts.
    const int area = HitTest();
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    if (group < kRows && index == 1 && RowSwitch(group)) {
        RowSliderInput(group);
        ApplyRowVolume(group, RowValue(group), RowSwitch(group) != 0);
    } else if (group == GROUP_CHAR_SLIDER && index < kCharacters && CharVoiceEnable[index]) {
        CharSliderInput(index);
    }
}

// Answers the area an arrow key leads to from `h`, or `h` itself where there is nowhere to go. S
// and K are a row's switch and slider, CS and CK a character's, T a tab and Z the click-stop
// switch. A slider that is switched off is not offered as a new target; in most places its switch
// takes its place.
int CSoundConfig::NextArea(int h, int key) const {
    const auto S = [](int r) { return AreaId(r, 0); };
    const auto K = [](int r) { return AreaId(r, 1); };
    const auto CS = [](int j) { return AreaId(GROUP_CHAR_SWITCH, j); };
    const auto CK = [](int j) { return AreaId(GROUP_CHAR_SLIDER, j); };
    const auto T = [](int t) { return AreaId(TAB_GROUP, t); };
    const int Z = AreaId(GROUP_CLICK_STOP, 0);
    const bool up = key == KEY_UP, down = key == KEY_DOWN, left = key == KEY_LEFT;
    const auto pick = [&](int u, int d, int l, int r) { return up ? u : down ? d : left ? l : r; };
    const auto on = [this](int j) { return CharVoiceEnable[j] != 0; };
    const auto row = [this](int r) { return (&SoundEnable)[r] == 1; };
    if (h < 0) return pick(S(0), S(0), S(0), T(0));
    const int g = h >> 8, i = h & 0xFF;
    if (h == S(0)) return pick(S(0), S(1), row(0) ? K(0) : h, CS(0));
    if (h == K(0)) return pick(S(0), row(1) ? K(1) : S(1), h, S(0));
    if (h == S(1)) return pick(S(0), S(2), row(1) ? K(1) : h, CS(0));
    if (h == K(1)) return pick(row(0) ? K(0) : S(0), row(2) ? K(2) : S(2), h, row(1) ? S(1) : S(0));
    if (h == S(2)) return pick(S(1), S(3), row(2) ? K(2) : h, CS(1));
    if (h == K(2)) return pick(row(1) ? K(1) : S(1), row(3) ? K(3) : S(3), h, row(2) ? S(2) : S(0));
    if (h == S(3)) return pick(S(2), Z, row(3) ? K(3) : h, CS(1));
    if (h == K(3)) return pick(row(2) ? K(2) : S(2), Z, h, row(3) ? S(3) : S(0));
    if (h == Z) return pick(S(3), T(4), h, CS(1));
    // Characters stand in three columns of two, even numbers above and odd below, so the neighbour
    // to the left is two lower. `j` must be at least 2; characters 0 and 1 lead to the rows on the
    // left instead.
    const auto leftOf = [&](int j) { return on(j - 2) ? CK(j - 2) : CS(j - 2); };
    if (g == GROUP_CHAR_SWITCH && i < kCharacters) {
        const int right = on(i) ? CK(i) : i < 4 ? CS(i + 2) : h;
        if (i % 2 == 0) return pick(h, CS(i + 1), i == 0 ? S(1) : leftOf(i), right);
        return pick(CS(i - 1), T(5), i == 1 ? Z : leftOf(i), right);
    }
    if (g == GROUP_CHAR_SLIDER && i < kCharacters) {
        // Covers a slider that is hovered although its voice is off: left and right then go back
        // to the first row's switch.
        const int left = on(i) ? CS(i) : S(0);
        const int right = !on(i) ? S(0) : i < 4 ? CS(i + 2) : h;
        if (i % 2 == 0) return pick(h, on(i + 1) ? CK(i + 1) : CS(i + 1), left, right);
        return pick(!on(i) ? S(0) : on(i - 1) ? CK(i - 1) : CS(i - 1), T(5), left, right);
    }
    if (g == TAB_GROUP) {
        // The page tabs 0 to 4 lead up to the click-stop switch and on to the defaults button at
        // the right. From there the order is 5, 7, 8, 9, with 6 left out.
        if (i <= 4) return pick(Z, h, i == 0 ? h : T(i - 1), i == 4 ? T(5) : T(i + 1));
        const int up5 = on(5) ? CK(5) : CS(5);
        if (i == 5) return pick(up5, h, T(4), T(7));
        if (i == 7) return pick(up5, h, T(5), T(8));
        if (i == 8) return pick(up5, h, T(7), T(9));
        if (i == 9) return pick(up5, h, T(8), h);
        if (i == 10) return pick(up5, h, T(9), T(11));
    }
    return h;
}

void CSoundConfig::MoveByKey(int key) {
    const int to = NextArea(m_Hovered, key);
    const int group = to >> 8, index = to & 0xFF;
    plat::Point knob{};
    const plat::Point* point = nullptr;
    if (to >= 0 && group < kRows && index == 1) {
        // Aims at the middle of the knob, not of the track, so that a press there hardly changes
        // the value: at 0.5 the pointer goes to x 40 + 126 + 12 = 178, which RowSliderValue reads
        // back as 0.498.
        knob = {kTrackX + static_cast<int>(kRowRange * RowValue(group)) + 12, 231 + kRowStep * group};
        point = &knob;
    } else if (group == GROUP_CHAR_SLIDER && index < kCharacters) {
        // The same for a character: at 0.5 character 0 gets x 543 + 67 + 12 = 622, which
        // CharSliderValue reads back as 0.5.
        knob = {kCharSlider[index][0] + static_cast<int>(kCharRange * CharVoiceVolume[index]) + 12,
                kCharSlider[index][1] + 18};
        point = &knob;
    }
    MoveTo(to, key, point);
}
