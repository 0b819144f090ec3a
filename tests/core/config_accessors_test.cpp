/*
 * Checks the functions that turn stored settings into the values the game uses: sound
 * attenuations, voice file names, screen sizes and save paths. The fixture starts the application
 * object on a temporary folder, and the accessors then read its settings store. They see later
 * changes to the store at once, so a test may set a value and ask again without restarting. The
 * last test stands apart: it needs no settings, only the globally registered render control.
 */
#include <gtest/gtest.h>

#include "core/config_accessors.h"
#include "core/redraw.h"
#include "core/render_control.h"
#include "core/save_file_names.h"
#include "core/voice_names.h"
#include "core/xml_document.h"
#include "tests/core/config_fixture.h"

using AccessorTest = ConfigFixture;

TEST_F(AccessorTest, AttenuationTable) {
    struct Case {
        std::initializer_list<std::pair<const char*, int>> settings;
        int32_t music, effect, heffect;
    };
    // Attenuation is -5000 plus 5000 times the volumes as fractions. With the defaults, music at
    // 75 gives -5000 + 3750 = -1250; with master 50, effects at their default 90 give -5000 + 5000
    // × 0.5 × 0.9 = -2750. A switch that is off gives -10000 whatever the volumes, and any nonzero
    // switch, such as 7, counts as on.
    const Case cases[] = {
        {{}, -1250, -500, -500},
        {{{"/Config/Music/Volume", 0}}, -5000, -500, -500},
        {{{"/Config/Music/Volume", 100}, {"/Config/Effect/Volume", 33}}, 0, -3350, -500},
        {{{"/Config/Master/Volume", 50}, {"/Config/Music/Volume", 100}}, -2500, -2750, -2750},
        {{{"/Config/Master/Volume", 0}}, -5000, -5000, -5000},
        {{{"/Config/Music/Enable", 0}, {"/Config/HEffect/Enable", 7}}, -10000, -500, -500},
        {{{"/Config/Sound/Enable", 0}}, -10000, -10000, -10000},
    };
    for (const Case& c : cases) {
        // Starting again for each case drops the settings of the case before, so values not named
        // are back at their defaults.
        StartWith(c.settings);
        EXPECT_EQ(GetMusicAttenuation(), c.music);
        EXPECT_EQ(GetEffectAttenuation(), c.effect);
        EXPECT_EQ(GetHEffectAttenuation(), c.heffect);
    }
    // Settings far out of range give a defined number, not an undefined conversion.
    StartWith({{"/Config/Music/Volume", 2000000000}, {"/Config/Master/Volume", 2000000000}});
    // Unlimited, the scaled part would be 5000 × 20000000 × 20000000, far past int32_t. The
    // expected number shows it held at 2000000000 before -5000 is added.
    EXPECT_EQ(GetMusicAttenuation(), -5000 + 2000000000);
}

TEST_F(AccessorTest, VoiceAttenuationAndCharacterVolumes) {
    StartWith({});
    EXPECT_EQ(GetVoiceAttenuation(2), -600);  // character volume 88
    EXPECT_EQ(GetVoiceAttenuation(0), -750);  // 85
    EXPECT_EQ(GetVoiceAttenuation(5), 0);     // 100
    EXPECT_EQ(GetVoiceAttenuation(6), 0);     // every other speaker: factor 1.0
    EXPECT_FLOAT_EQ(GetCharVoiceVolume(2), 0.88f);
    EXPECT_FLOAT_EQ(GetCharVoiceVolume(6), 1.0f);

    SetCharVoiceVolume(2, 0.53f);
    // The float 0.53f lies just below 0.53, so cutting 100 times its value to an integer would
    // store 52. The setter has to round.
    EXPECT_EQ(App().GetConfigStore()->GetInt("/Config/CharVoice/02/Volume", -1), 53);
    // The value comes first and the character second: this switches character 1 off, not character
    // 0 on.
    SetCharVoiceEnabled(0, 1);
    EXPECT_FALSE(IsCharVoiceEnabled(1));
    EXPECT_EQ(GetVoiceAttenuation(1), -10000);
    App().GetConfigStore()->SetInt("/Config/Voice/Enable", 0);
    // Character 2 is still on here; the general voice switch alone silences it.
    EXPECT_EQ(GetVoiceAttenuation(2), -10000);

    StartWith({{"/Config/Master/Volume", 50}, {"/Config/Voice/Volume", 50}, {"/Config/CharVoice/03/Volume", 40}});
    EXPECT_EQ(GetVoiceAttenuation(3), -4500);  // t = -5000 * 0.5 * 0.5 * 0.4 = -500
}

TEST_F(AccessorTest, VoiceCharacterTable) {
    // The fourth character picks the speaker regardless of case. The numbers do not follow the
    // alphabet: b is 2 and c is 1. Other letters and names too short to have a fourth character
    // give 6.
    const std::pair<const char*, unsigned> cases[] = {
        {"v01a0001.ogg", 0}, {"v01b0001.ogg", 2}, {"v01C0001.OGG", 1}, {"v01d", 3}, {"v01e", 4},
        {"v01f", 5},         {"v01x_0001ab", 6},  {"v01z", 6},         {"v01", 6},  {"", 6},
    };
    for (const auto& [name, character] : cases) EXPECT_EQ(GetVoiceCharacter(name), character) << name;
}

TEST_F(AccessorTest, GroupVoicesLoseTheSpeakersSwitchedOff) {
    StartWith({{"/Config/CharVoice/02/Enable", 0}});
    // An x in fourth place marks a group name, whose speaker letters start at index 9. With
    // speaker 2 off, "abc" loses its b; the result is in lower case and without any folder.
    EXPECT_EQ(FilterGroupVoiceName("V01X_0001ABC.OGG"), "v01x_0001ac.ogg");
    EXPECT_EQ(FilterGroupVoiceName("voice\\v01x_0001abc.ogg"), "v01x_0001ac.ogg");
    EXPECT_EQ(FilterGroupVoiceName("V01A0001.OGG"), "v01a0001.ogg");
    // A group name too short to hold speaker letters has no speaker left.
    EXPECT_EQ(FilterGroupVoiceName("v01x.ogg"), "");
    EXPECT_EQ(FilterGroupVoiceName("v0x"), "v0x");
    // At most nine letters count.
    EXPECT_EQ(FilterGroupVoiceName("v01x_0001aaaaaaaaaaz.ogg"), "v01x_0001aaaaaaaaa.ogg");
    EXPECT_EQ(GetPlayableVoiceName("v01x_0001abc.ogg"), "v01x_0001ac.ogg");
    // A single speaker's name comes back exactly as given, case included, or empty when that
    // speaker is off.
    EXPECT_EQ(GetPlayableVoiceName("V01A0001.OGG"), "V01A0001.OGG");
    EXPECT_EQ(GetPlayableVoiceName("v01b0001.ogg"), "");

    StartWith({{"/Config/CharVoice/00/Enable", 0}, {"/Config/CharVoice/01/Enable", 0}, {"/Config/CharVoice/02/Enable", 0}});
    EXPECT_EQ(FilterGroupVoiceName("v01x_0001abc.ogg"), "");
    EXPECT_EQ(GetPlayableVoiceName("v01x_0001abc.ogg"), "");
    // The letter g belongs to none of the six characters, so it survives when a, b and c are
    // switched off.
    EXPECT_EQ(GetPlayableVoiceName("v01x_0001abcg.ogg"), "v01x_0001g.ogg");

    // Every other speaker has its own switch under 06, which the pages never write.
    StartWith({{"/Config/CharVoice/06/Enable", 0}});
    EXPECT_EQ(FilterGroupVoiceName("v01x_0001agz.ogg"), "v01x_0001a.ogg");

    StartWith({{"/Config/Voice/Enable", 0}});
    EXPECT_EQ(GetPlayableVoiceName("v01a0001.ogg"), "");
}

TEST_F(AccessorTest, ChangeModeFollowsTheSystemVersion) {
    StartWith({});
    // The pair is major and minor version. Below 6.1 the result is 1; at 6.1 the stored setting
    // decides, with 0 as its default; the later versions tried give 0 even when the setting is 1.
    EXPECT_EQ(GetChangeMode({6, 1}), 0);
    EXPECT_EQ(GetChangeMode({6, 0}), 1);
    EXPECT_EQ(GetChangeMode({5, 1}), 1);
    StartWith({{"/Screen/ChangeMode", 1}});
    EXPECT_EQ(GetChangeMode({6, 1}), 1);
    EXPECT_EQ(GetChangeMode({6, 2}), 0);
    EXPECT_EQ(GetChangeMode({10, 0}), 0);
    EXPECT_EQ(GetChangeMode(), GetChangeMode(GetWindowsVersion()));
    EXPECT_TRUE(IsWindowsVersionAtLeast(GetWindowsVersion().minor));
}

TEST_F(AccessorTest, KeysFromTheFilesAndTheirDefaults) {
    Start(
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
        "<DirectSound><Notify>0</Notify></DirectSound>\n"
        "<Screen><Original><Width>800</Width><Height>600</Height></Original>"
        "<Full><Width>1920</Width></Full></Screen>\n"
        "<Config><Dialog><03><Enable>0</Enable></03></Dialog><OneMes>2</OneMes><AutoRead>1</AutoRead>"
        "<Sound><OK></OK></Sound></Config>\n",
        "<?xml?>\n<GameFile><ScriptArchive><File>a.arc,b.arc</File></ScriptArchive><XmlVersion>4</XmlVersion></GameFile>\n");
    EXPECT_EQ(GetConfigInt(config_keys::kDirectSoundNotify), 1);
    EXPECT_EQ(GetOriginalSize().width, 800);
    // No window size is stored, so the original size stands in. The full-screen size falls back
    // one dimension at a time: its width is stored, its height comes from the original 600.
    EXPECT_EQ(GetWindowSize().width, 800);
    EXPECT_EQ(GetWindowSize().height, 600);
    EXPECT_EQ(GetFullScreenSize().width, 1920);
    EXPECT_EQ(GetFullScreenSize().height, 600);
    EXPECT_FALSE(IsDialogEnabled(3));
    EXPECT_TRUE(IsDialogEnabled(4));
    EXPECT_FALSE(IsOneMes());  // on only when 1
    EXPECT_TRUE(IsAutoRead());
    // An element that is present but empty gives an empty name; only a missing one gives the
    // default, as the cancel sound shows.
    EXPECT_EQ(GetOkSoundName(), "");
    EXPECT_EQ(GetCancelSoundName(), "ses_002.wav");
    EXPECT_EQ(GetFontFace(), "ＭＳ ゴシック");
    EXPECT_EQ(GetStartScriptName(), "start.mes");
    EXPECT_EQ(GetScriptArchiveName(), "a.arc,b.arc");
    EXPECT_EQ(GetVoiceArchiveName(), "voice.arc");
    EXPECT_EQ(GetFileInfoInt(config_keys::kMovieArchiveEncode), 1);
    EXPECT_EQ(App().GetXmlVersion(), 4);
    EXPECT_EQ(GetMesWndPos(), 464);
    EXPECT_EQ(GetBackLogMode(), 100);
    EXPECT_TRUE(IsMoveMovieEnabled());
    SetMoveMovieEnabled(0);
    EXPECT_FALSE(IsMoveMovieEnabled());
    SetDialogEnabled(1, 3);
    EXPECT_TRUE(IsDialogEnabled(3));
    // No message box: the data-version file was there.
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
}

TEST_F(AccessorTest, SaveFileNames) {
    Start();
    const std::string save = dir.WindowsPath() + "savedata\\";
    EXPECT_EQ(App().GetSaveDirectory(), save);
    // Numbers are padded with zeros to three digits, so 7 becomes "007" while 121 stays as it is.
    EXPECT_EQ(GetFlagFileName(0), save + "FLAG000");
    EXPECT_EQ(GetOneMesFileName(), save + "onemes.dat");
    EXPECT_EQ(GetSaveDataFileName(121), save + "SaveData121.dat");
    EXPECT_EQ(GetThumbnailFileName(7), save + "thm007");
    EXPECT_EQ(GetChoiceFileName(12), save + "sel012");
}

namespace {
struct CountingRenderControl : IRenderControl {
    ICriticalSection* GetRenderLock() override { return &lock; }
    void RedrawNow() override { ++redraws; }
    CCriticalSection lock;
    int redraws = 0;
};
}  // namespace

TEST(RedrawIfReadyTest, RedrawsOnlyWhileTheRendererIsThere) {
    // Clears any registered control first, so the next call runs with none and must simply return.
    SetRenderControl(nullptr);
    RedrawIfReady();
    CountingRenderControl control;
    SetRenderControl(&control);
    RedrawIfReady();
    // The registered pointer refers to a local object, so it is taken back before that object goes
    // out of scope.
    SetRenderControl(nullptr);
    EXPECT_EQ(control.redraws, 1);
}
