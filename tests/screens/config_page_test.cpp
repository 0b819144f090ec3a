// The configuration and sound pages over the sample game's coded sheets, covers and area
// files: the slider mappings, the colour sample, the key tables, and runs of the pages
// driven pass by pass (the switches, the defaults, what reaches the stored settings and
// when, the live volume on recording sound channels and the movies, and the test sounds).
#include <gtest/gtest.h>

#include <functional>

#include "core/config_accessors.h"
#include "media/wave_manager.h"
#include "platform/clock.h"
#include "render/sprite_texture.h"
#include "scene/select_keys.h"
#include "screens/config_page.h"
#include "screens/game_system.h"
#include "screens/sound_config_page.h"
#include "script/game_status.h"
#include "script/media_stream.h"
#include "script/movie_pair.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/coded_sheet.h"

namespace {

// A channel that plays nothing and records what it was told.
class RecordingChannel : public IWaveManager {
public:
    void Play(const std::string& name) override {
        played.push_back(name);
        playing = true;
    }
    void Stop(bool) override {
        ++stops;
        playing = false;
    }
    void SetVolume(int32_t v) override { volume = v; }
    bool IsPlaying() override { return playing; }
    int GetFadeState() override { return fade; }

    std::vector<std::string> played;
    bool playing = false;
    int stops = 0;
    int32_t volume = 1;
    int fade = 0;
};

// The row switches on (part 0) and off (part 1), read inside their top left corner,
// clear of their labels.
constexpr uint32_t kSwitchOn = 0xFF000000u | coded_sheet::Part(0, coded_sheet::kNormal);
constexpr uint32_t kSwitchOff = 0xFF000000u | coded_sheet::Part(1, coded_sheet::kNormal);

class ConfigPageTest : public ScreensFixture {
protected:
    void Start() {
        StartWith({SampleAreas("config00", "CONFIG00.AREA"), SampleAreas("config01", "CONFIG01.AREA")},
                  {CodedPicture("system_base", "SYSTEM_BASE.AKB"), CodedPicture("config_p", "CONFIG_P.AKB"),
                   CodedPicture("config_cover", "CONFIG_COVER.AKB"), CodedPicture("sound_p", "SOUND_P.AKB"),
                   CodedPicture("sound_cover", "SOUND_COVER.AKB")});
        Messages();
    }
    // Recording channels in the document's lists: two of music, five of effects, two voices.
    void RecordChannels() {
        auto fill = [&](CPelmorDoc::SoundChannelList list, size_t n, std::vector<RecordingChannel*>& out) {
            auto& channels = doc->GetSoundChannels(list);
            channels.clear();
            for (size_t i = 0; i < n; ++i) {
                auto channel = std::make_unique<RecordingChannel>();
                out.push_back(channel.get());
                channels.push_back(std::move(channel));
            }
        };
        fill(CPelmorDoc::kMusicChannels, 2, music);
        fill(CPelmorDoc::kEffectChannels, 5, effects);
        fill(CPelmorDoc::kVoiceChannels, 2, voices);
    }
    void Hold() { Send(WM_LBUTTONDOWN); }
    void Release() { Send(WM_LBUTTONUP); }

    std::vector<RecordingChannel*> music, effects, voices;
};

}  // namespace

TEST(ConfigPageValues, SlidersMapThePointerAtBothEndsAndBetween) {
    struct Case {
        float value, expected;
    };
    const Case cases[] = {
        {CConfig::TextSliderValue(250), 0.0f},   {CConfig::TextSliderValue(304), 0.0f},
        {CConfig::TextSliderValue(391), 87.0f / 175}, {CConfig::TextSliderValue(479), 1.0f},
        {CConfig::TextSliderValue(900), 1.0f},   {CConfig::ColourSliderValue(219), 0.0f},
        {CConfig::ColourSliderValue(333), 113.0f / 227}, {CConfig::ColourSliderValue(447), 1.0f},
        {CSoundConfig::RowSliderValue(52), 0.0f}, {CSoundConfig::RowSliderValue(178), 126.0f / 253},
        {CSoundConfig::RowSliderValue(400), 1.0f}, {CSoundConfig::CharSliderValue(555, 0), 0.0f},
        {CSoundConfig::CharSliderValue(1062 + 12 + 67, 4), 0.5f}, {CSoundConfig::CharSliderValue(802 + 146, 3), 1.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FLOAT_EQ(cases[i].value, cases[i].expected) << i;
    EXPECT_EQ(CSettingsPage::Percent(0.999f), 99);
    EXPECT_EQ(CSettingsPage::Percent(1.0f), 100);
    EXPECT_EQ(CSettingsPage::Percent(0.0f), 0);
    EXPECT_EQ(CSoundConfig::Attenuation(0.75f * 1.0f, true), -1250);
    EXPECT_EQ(CSoundConfig::Attenuation(1.0f, true), 0);
    EXPECT_EQ(CSoundConfig::Attenuation(0.0f, true), -5000);
    EXPECT_EQ(CSoundConfig::Attenuation(1.0f, false), -10000);
}

TEST(ConfigPageValues, TheColourSampleFollowsCellsZeroToThree) {
    CONFIG_STATE s;
    s.MesWndRed = 1.0f, s.MesWndGreen = 0.5f, s.MesWndBlue = 0.0f, s.MesWndAlpha = 0.2f;
    EXPECT_EQ(CConfig::SampleColour(s), 0xCCFF7F00u);
    s.MesWndAlpha = 1.0f;
    EXPECT_EQ(CConfig::SampleColour(s) >> 24, 0u);  // fully transparent
}

TEST_F(ConfigPageTest, KeyTablesFollowTheSwitchesAndLeaveThePointerAtMissingAreas) {
    Start();
    CConfig page;
    page.ShowSpeedEnable = 1, page.OneMes = 0, page.AutoRead = 1;
    const int S0 = 0, K0 = 1, S1 = 256, K2 = 0x201, K3 = 0x301, D8 = 0xB08, C3 = 0x903, T4 = 0xF04, T10 = 0xF0A;
    EXPECT_EQ(page.NextArea(-1, KEY_DOWN), S0);
    EXPECT_EQ(page.NextArea(S0, KEY_LEFT), K0);
    EXPECT_EQ(page.NextArea(K0, KEY_DOWN), S1);  // read skip is off
    page.OneMes = 1;
    EXPECT_EQ(page.NextArea(K0, KEY_DOWN), K2);
    EXPECT_EQ(page.NextArea(K2, KEY_DOWN), K3);
    EXPECT_EQ(page.NextArea(D8, KEY_RIGHT), 0xB09);  // D9: no such area
    EXPECT_EQ(page.NextArea(C3, KEY_DOWN), T4);
    EXPECT_EQ(page.NextArea(T10, KEY_RIGHT), 0xF0B);

    CSoundConfig sound;
    sound.SoundEnable = 1, sound.MusicEnable = 0;
    for (int j = 0; j < 6; ++j) sound.CharVoiceEnable[j] = 0;
    sound.CharVoiceEnable[2] = 1;
    EXPECT_EQ(sound.NextArea(-1, KEY_RIGHT), 0xF00);
    EXPECT_EQ(sound.NextArea(0x001, KEY_DOWN), 0x100);  // music off: its switch
    EXPECT_EQ(sound.NextArea(0x404, KEY_LEFT), 0x502);  // the character to the left is on
    EXPECT_EQ(sound.NextArea(0x402, KEY_RIGHT), 0x502);
    EXPECT_EQ(sound.NextArea(0x503, KEY_UP), 0);         // a character that is off
    EXPECT_EQ(sound.NextArea(0xF05, KEY_UP), 0x405);
}

// Clicks on the switches and the defaults change the snapshot only; cancel stores it with
// the page to open next time.
TEST_F(ConfigPageTest, SettingsReachTheStoreOnlyAtCancelAndDefaultsKeepThePage) {
    Start();
    SetConfigInt("/Config/MesWnd/KutoutenWait", 0);
    SetConfigInt("/Config/AutoSave/Enable", 0);
    SetConfigInt("/Config/TopPage", 1);
    Driven<CConfig> page;
    ASSERT_EQ(page.CreateParts(), 1);
    auto back = [] { return ISystemParts::GetBackLayer(); };
    const int row6 = 141 + 33 * 6 + 15;
    uint32_t before = 0, after = 0, background = 0;
    page.steps = {
        [&] {
            before = PixelAt(back(), 518, row6 - 13);
            background = PixelAt(ISystemParts::GetBackground(), 10, 470);
            PointAt(530, row6);
        },
        [&] {
            Hold();
            Release();
            page.Decide();
            after = PixelAt(back(), 518, row6 - 13);
            EXPECT_EQ(page.AutoSave, 1);
            EXPECT_EQ(GetConfigInt("/Config/AutoSave/Enable", -1), 0);  // not stored yet
            page.KutoutenWait = 1;
            PointAt(1011 + 20, 663 + 20);  // the defaults button
        },
        [&] {
            page.Decide();
            EXPECT_EQ(page.KutoutenWait, 1);  // the defaults leave the punctuation pause
            EXPECT_EQ(GetConfigInt("/Config/AutoSave/Enable", -1), 0);
            EXPECT_EQ(GetConfigInt("/Config/TopPage", -1), 1);
            page.AutoSave = 1;
        },
        [&] { page.Cancel(); },
    };
    const SELECT_RESULT result = page.Run();
    EXPECT_EQ(result.value, SYSTEM_PAGE_LEAVE);
    EXPECT_EQ(before, kSwitchOff);
    EXPECT_EQ(after, kSwitchOn);
    EXPECT_EQ(background >> 24, 0u);  // the sample's hole while the page is open
    EXPECT_EQ(PixelAt(ISystemParts::GetBackground(), 10, 470) >> 24, 0xFFu);  // closed again
    EXPECT_EQ(GetConfigInt("/Config/AutoSave/Enable", -1), 1);
    EXPECT_EQ(GetConfigInt("/Config/MesWnd/KutoutenWait", -1), 1);
    EXPECT_EQ(GetConfigInt("/Config/TopPage", -1), 0);
    EXPECT_TRUE(Messages().empty());
}

// Dragging the transparency slider to its end makes the colour sample transparent; a
// tab other than back stores without touching the page to open next time.
TEST_F(ConfigPageTest, TheTransparencySliderDrivesTheColourSample) {
    Start();
    SetConfigInt("/Config/MesWnd/Alpha", 0);
    SetConfigInt("/Config/TopPage", 1);
    Driven<CConfig> page;
    ASSERT_EQ(page.CreateParts(), 1);
    uint32_t opaque = 0, clear = 0;
    page.steps = {
        [&] {
            opaque = PixelAt(ISystemParts::GetBackLayer(), 100, 480);
            PointAt(460, 539 + 90 + 10);
        },
        [&] {
            Send(WM_LBUTTONDOWN);
            plat::PostMessage(hwnd, WM_LBUTTONUP, 0, 0);
            page.Decide();
            clear = PixelAt(ISystemParts::GetBackLayer(), 100, 480);
            PointAt(ISystemParts::TabX(1) + 20, 663 + 20);
        },
        [&] { page.Decide(); },
    };
    const SELECT_RESULT result = page.Run();
    EXPECT_EQ(result.value, SYSTEM_PAGE_SOUND);
    EXPECT_EQ(opaque >> 24, 0xFFu);
    EXPECT_EQ(clear >> 24, 0u);
    EXPECT_EQ(GetConfigInt("/Config/MesWnd/Alpha", -1), 100);
    EXPECT_EQ(GetConfigInt("/Config/TopPage", -1), 1);
    EXPECT_EQ(page.GetHandOver(), 1);
}

// The sample text shows cell by cell on the game's clock at the text speed, rests 500 ms
// after its tenth cell and starts again; gradual text off shows it whole at once, and on
// again clears it and restarts the reveal.
TEST_F(ConfigPageTest, TheSampleTextRevealsAtTheTextSpeed) {
    Start();
    plat::test_clock::Enable(5000);
    CConfig page;
    ASSERT_EQ(page.CreateParts(), 1);
    page.Load();
    page.ShowSpeedEnable = 1;
    page.MesSpeed = 0.0f;
    page.Enter();
    PointAt(10, 100);  // over no area
    // Passes at times after the entry; the cells shown after each.
    auto passes = [&](std::initializer_list<uint32_t> times) {
        std::vector<int> shown;
        uint32_t now = 0;
        for (uint32_t t : times) {
            plat::test_clock::Advance(t - now);
            now = t;
            page.Update();
            shown.push_back(page.GetSampleCounter());
        }
        return shown;
    };
    // Speed 0: a cell every 150 ms.
    EXPECT_EQ(passes({0, 149, 150, 299, 300}), (std::vector<int>{1, 1, 2, 2, 3}));
    // Full speed: a cell every pass, the rest after the tenth, then the reveal again.
    CSpriteTexture* front = ISystemParts::GetFrontLayer();
    auto sampleRow = [&] {
        std::vector<uint32_t> row;
        for (int x = 80; x < 80 + 270; ++x) row.push_back(PixelAt(front, x, 472 + 16));
        return row;
    };
    page.MesSpeed = 1.0f;
    EXPECT_EQ(passes({300, 300, 300, 300, 300, 300, 300}), (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    const std::vector<uint32_t> whole = sampleRow();
    EXPECT_EQ(passes({300, 799, 800, 800}), (std::vector<int>{11, 11, 0, 1}));

    auto sampleAlpha = [&] {
        uint32_t alpha = 0;
        for (uint32_t pixel : sampleRow()) alpha |= pixel >> 24;
        return alpha;
    };
    auto flipGradualText = [&] {
        PointAt(516 + 10, 141 + 10);
        page.Update();
        Click();
        page.Decide();
    };
    flipGradualText();
    EXPECT_EQ(page.ShowSpeedEnable, 0);
    const int counter = page.GetSampleCounter();
    // The whole sample at once, and no reveal while off.
    EXPECT_NE(sampleAlpha(), 0u);
    EXPECT_EQ(sampleRow(), whole);
    plat::test_clock::Advance(1000);
    page.Update();
    EXPECT_EQ(page.GetSampleCounter(), counter);

    flipGradualText();
    EXPECT_EQ(page.ShowSpeedEnable, 1);
    EXPECT_EQ(page.GetSampleCounter(), 0);
    EXPECT_EQ(sampleAlpha(), 0u);
    plat::test_clock::Disable();
    EXPECT_TRUE(Messages().empty());
}

// The help line shows the hovered control's own text: the same pixels as drawing that text
// straight into a buffer of the help line's size.
TEST_F(ConfigPageTest, TheHelpLineShowsTheHoveredSwitchsText) {
    Start();
    CConfig page;
    ASSERT_EQ(page.CreateParts(), 1);
    page.Load();
    page.Enter();
    PointAt(516 + 10, 207 + 10);  // row 2's switch
    page.Update();
    CSpriteTexture expected;
    expected.Create(0, 0, 522, 24, -1);
    page.DrawHelpText("既読スキップ「ON/OFF」設定", &expected, 0xFFFFFFFF, 16, 0, 0, 432, 24);
    CSpriteTexture* front = ISystemParts::GetFrontLayer();
    int differing = 0, drawn = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 432; ++x) {
            const uint32_t pixel = PixelAt(&expected, x, y);
            drawn += (pixel >> 24) != 0;
            differing += PixelAt(front, 432 + x, 695 + y) != pixel;
        }
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(differing, 0);
    page.Leave();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConfigPageTest, TheSoundPageSetsThePlayingSoundAndPlaysTestSounds) {
    Start();
    RecordChannels();
    SetConfigInt("/Config/Sound/Enable", 1);
    SetConfigInt("/Config/Music/Enable", 1);
    SetConfigInt("/Config/Master/Volume", 75);
    SetConfigInt("/Config/Music/Volume", 100);
    SetConfigInt("/Config/TopPage", 0);
    music[0]->fade = 1;
    effects[1]->fade = 2;
    voices[1]->playing = true;
    Driven<CSoundConfig> page;
    ASSERT_EQ(page.CreateParts(), 1);
    const int musicY = 212 + 97 + 20;
    page.steps = {
        [&] {
            // Entering finished the rising fade, stopped the falling one and the voice.
            EXPECT_EQ(music[0]->volume, -1250);
            EXPECT_EQ(effects[1]->stops, 1);
            EXPECT_EQ(voices[1]->playing, false);
            // Music at full volume: no music plays, so the test sound starts and stops.
            PointAt(52 + 253, musicY);
        },
        [&] {
            Hold();
            plat::PostMessage(hwnd, WM_LBUTTONUP, 0, 0);
            page.Decide();
            EXPECT_EQ(music[0]->played, std::vector<std::string>{"OP_Inst.wav"});
            EXPECT_EQ(music[0]->playing, false);  // stopped at the release
            EXPECT_EQ(music[1]->volume, -1250);
            // With music playing no test sound starts.
            music[1]->playing = true;
            PointAt(52, musicY);
        },
        [&] {
            Hold();
            plat::PostMessage(hwnd, WM_LBUTTONUP, 0, 0);
            page.Decide();
            EXPECT_EQ(music[0]->played.size(), 1u);
            EXPECT_EQ(music[1]->volume, -5000);
            // All sound off: music is silent whatever its slider says.
            PointAt(331 + 20, 208 + 20);
        },
        [&] {
            page.Decide();
            EXPECT_EQ(music[1]->volume, -10000);
            page.Cancel();
        },
    };
    page.Run();
    EXPECT_EQ(GetConfigInt("/Config/Music/Volume", -1), 0);
    EXPECT_EQ(GetConfigInt("/Config/Sound/Enable", -1), 0);
    EXPECT_EQ(GetConfigInt("/Config/TopPage", -1), 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConfigPageTest, TheMusicRowsCarryTheMoviesVolumeOnlyWhenItFollowsMusic) {
    Start();
    RecordChannels();
    SetConfigInt("/Config/Sound/Enable", 1);
    SetConfigInt("/Config/Music/Enable", 1);
    SetConfigInt("/Config/Master/Volume", 75);
    SetConfigInt("/Config/Music/Volume", 40);
    CMovieVolume* movie = FindMovieVolume();
    CMoviePair* pair = doc->GetMoviePair();
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(pair->GetPlayer(0), nullptr);
    CSoundConfig page;
    page.Load();
    struct Case {
        int row;
        float value;
        bool enabled;
        int32_t music;
    };
    const Case cases[] = {
        {0, 0.5f, true, -4000},     // all sound: music 0.4 × 0.5
        {1, 0.6f, true, -2750},     // music: 0.6 × master 0.75
        {1, 0.6f, false, -10000},   // the music switch off
        {0, 1.0f, false, -10000},   // all sound off
    };
    for (int32_t type : {CMovieVolume::TYPE_MUSIC, CMovieVolume::TYPE_EFFECT, CMovieVolume::TYPE_NONE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " row " << c.row << " enabled " << c.enabled);
            movie->Set(type, 0);
            pair->SetVolume(-321);
            page.ApplyRowVolume(c.row, c.value, c.enabled);
            EXPECT_EQ(music[0]->volume, c.music);
            const int32_t want = type == CMovieVolume::TYPE_MUSIC ? c.music : -321;
            EXPECT_EQ(pair->GetPlayer(0)->GetVolume(), want);
            EXPECT_EQ(pair->GetPlayer(1)->GetVolume(), want);
        }
    }
    // The effects and voices rows leave the movies alone.
    movie->Set(CMovieVolume::TYPE_MUSIC, 0);
    pair->SetVolume(-321);
    page.ApplyRowVolume(2, 0.5f, true);
    page.ApplyRowVolume(3, 0.5f, true);
    EXPECT_EQ(pair->GetPlayer(0)->GetVolume(), -321);
    movie->Set(CMovieVolume::TYPE_NONE, -1);
}
