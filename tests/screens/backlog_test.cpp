// The backlog page over the sample game's coded sheet, cover and area file, with history
// entries made by hand: the rows and buttons at the ends of the history, the thumb and
// pointer mappings, the wheel, voice replay and continuous play on a recording voice
// channel, check marks, and the jump back with what Leave puts back.
#include <gtest/gtest.h>

#include <functional>

#include "core/config_accessors.h"
#include "media/wave_manager.h"
#include "platform/win_defs.h"
#include "render/layer_factory.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "screens/backlog_screen.h"
#include "screens/dialog.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/coded_sheet.h"

namespace {

// Colours of the sample's coded sheet (sample/pictures/coded/log_p.txt): each control is a
// part of its own, read where its label leaves it clear.
uint32_t Cell(int part, int state) { return 0xFF000000u | coded_sheet::Part(part, state); }
constexpr int kPageOlder = 0, kPageNewer = 1, kThumb = 2, kOlder = 3, kNewer = 4;
constexpr int kJump = 5, kPlay = 8, kVoice = 9;
constexpr uint32_t kMarkSet = 0xFF000000u | coded_sheet::Part(7, coded_sheet::kPressed);
constexpr int kStateUnavailable = coded_sheet::kUnavailable;

// A voice channel that plays nothing: each voice "plays" for a few polls (or until
// stopped when `endless`), and a poll can run the test's action for that voice.
class RecordingChannel : public IWaveManager {
public:
    void Play(const std::string& name) override {
        played.push_back(name);
        polls = 0;
        if (onPlay) onPlay();
    }
    void Stop(bool) override {
        ++stops;
        polls = -1;
        if (onStop) onStop();
    }
    bool IsPlaying() override {
        if (polls < 0) return false;
        ++polls;
        if (polls == 3 && onPolled) onPolled(played.size() - 1);
        if (!endless && polls > 5) polls = -1;
        return polls >= 0;
    }
    int GetFadeState() override { return 0; }

    std::vector<std::string> played;
    int polls = -1;
    int stops = 0;
    bool endless = false;
    std::function<void()> onPlay, onStop;
    std::function<void(size_t)> onPolled;
};

// A page whose passes follow a script: before pass n step n runs, then the page's own
// update. One that does not end by itself is ended with a failure.
class DrivenBacklog : public CBacklogScreen {
public:
    std::vector<std::function<void()>> steps;
    size_t pass = 0;
    int drawn = 0;
    void Update() override {
        if (pass < steps.size()) {
            steps[pass]();
        } else if (pass > steps.size() + 20) {
            ADD_FAILURE() << "the page did not end";
            m_Running = 0;
        }
        ++pass;
        if (m_Running) CBacklogScreen::Update();
    }
    void DrawEntries(int thumbState, int present) override {
        ++drawn;
        CBacklogScreen::DrawEntries(thumbState, present);
    }
    void Finish() { m_Running = 0; }
};

class BacklogTest : public ScreensFixture {
protected:
    void Start() {
        StartWith({SampleAreas("backlog00", "BACKLOG00.AREA"), SampleAreas("dialog", "DIALOG.AREA")},
                  {CodedPicture("system_base", "SYSTEM_BASE.AKB"), CodedPicture("log_p", "LOG_P.AKB"),
                   CodedPicture("log_cover", "LOG_COVER.AKB"), CodedPicture("dialog_p", "DIALOG_P.AKB")});
        CSpriteLayer* rows = CreateSpriteLayer(0);
        rows->Create(0, 0, 1280, 720, -1);
        doc->AddSpriteLayer(4, rows);
        ASSERT_EQ(Run(Make(FamilyCall(10, 0, {28, 28}))), 1);
        const std::pair<size_t, int32_t> text[] = {{SV_TEXT_FLAGS, 2}, {SV_CELL_WIDTH, 28}, {SV_LINE_HEIGHT, 36},
                                                   {SV_PEN_OFFSET_X, 28}, {SV_PEN_OFFSET_Y, 32}, {SV_TEXT_COLOR, 0xFFFFFF},
                                                   {SV_TEXT_LAYER, 1}, {SV_AREA_LEFT, 77}, {SV_PEN_X, 91}};
        for (auto [i, v] : text) doc->SetSystemInt(i, v);
        doc->SetStatusBits(STATUS_RECORD | STATUS_RETURN_TITLE);
        auto& channels = doc->GetSoundChannels(CPelmorDoc::kVoiceChannels);
        channels.clear();
        auto channel = std::make_unique<RecordingChannel>();
        voice = channel.get();
        channels.push_back(std::move(channel));
        Messages();
    }
    // n history entries, the oldest first; entry i reserves the voices voices(i) (none:
    // no voice) and is named when `names` says so.
    void Entries(int n, const std::function<std::vector<std::string>(int)>& voices = {}) {
        CHistoryBuffer& history = *doc->GetScriptVM()->GetHistory();
        history.Create(n + 2);
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(history.Advance());
            HISTORY_ENTRY& entry = *history.GetCurrentEntry();
            std::string source;
            const std::vector<std::string> names = voices ? voices(i) : std::vector<std::string>{};
            for (const std::string& name : names) source += "push 0\npushs \"" + name + "\"\npush 5\npush 18\nfamily\n";
            source += "text \"line " + std::to_string(i) + "\"\n";
            std::vector<uint8_t> code = Asm(source);
            code.erase(code.begin(), code.begin() + 8);  // the empty point tables
            for (uint8_t b : code) entry.recordedCode.Append(b);
            entry.recordedCode.Append(0);
            entry.voiceFlag = names.empty() ? 0 : 1;
            entry.flagSet.byteFlags.assign(4, static_cast<uint8_t>(i));
        }
    }
    static uint32_t Front(int x, int y) { return PixelAt(ISystemParts::GetFrontLayer(), x, y); }
    static uint32_t Back(int x, int y) { return PixelAt(ISystemParts::GetBackLayer(), x, y); }
    // Whether the back layer has any white text pixel in row r's text rectangle.
    static bool RowHasText(int r) {
        for (int y = 34 + 207 * r; y < 34 + 207 * r + 200; y += 2)
            for (int x = 136; x < 700; x += 2)
                if ((Back(x, y) & 0xFFFFFF) == 0xFFFFFF) return true;
        return false;
    }

    RecordingChannel* voice = nullptr;
};

}  // namespace

TEST(BacklogValues, ThumbAndPointerFollowThePosition) {
    struct Case {
        int got, expected;
    };
    const Case cases[] = {
        {IBackLog::ThumbTop(0, 7), 535},          {IBackLog::ThumbTop(7, 7), 69},
        {IBackLog::ThumbTop(3, 7), 535 - 3 * 466 / 7}, {IBackLog::PositionFromPointer(583, 7), 0},
        {IBackLog::PositionFromPointer(700, 7), 0}, {IBackLog::PositionFromPointer(117, 7), 7},
        {IBackLog::PositionFromPointer(0, 7), 7},   {IBackLog::PositionFromPointer(350, 7), 4},
        {IBackLog::PositionFromPointer(350, 0), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;
}

TEST(BacklogValues, ArrowKeysFollowTheTableAndTheRowsVoices) {
    const bool voices[3] = {true, false, true};
    const int R0 = 0, R1 = 1, R2 = 2, C0 = 0x200, C2 = 0x202, J0 = 0x300, J2 = 0x302, O = 0x400, N = 0x401;
    const int B = 0x402, PO = 0x500, PN = 0x501, P = 0x600, T0 = 0xF00, T4 = 0xF04, T7 = 0xF07, T9 = 0xF09;
    const int U = CBacklogScreen::KEY_UP_ARROW, D = CBacklogScreen::KEY_DOWN_ARROW;
    const int L = CBacklogScreen::KEY_LEFT_ARROW, Rt = CBacklogScreen::KEY_RIGHT_ARROW;
    struct Case {
        int from, key, to;
    };
    const Case cases[] = {
        {-1, D, R0},  {-1, Rt, 0xA00}, {R0, U, R0},  {R2, D, T4},  {R0, L, C0},  {R1, L, R1},  {C0, D, R1},
        {C2, U, R1},  {C2, D, T0},     {C2, Rt, R2}, {J0, U, J0},  {J2, D, T7},  {J2, Rt, N},  {J0, Rt, O},
        {O, Rt, PO},  {N, L, J2},      {B, Rt, PN},  {PO, Rt, PO}, {PN, D, P},   {P, D, T9},   {T7, L, T4},
        {T4, Rt, T7}, {T0, L, T0},     {T9, Rt, T9}, {T0, U, P},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBacklogScreen::NextArea(c.from, c.key, voices), c.to) << std::hex << c.from << " " << std::dec << c.key;
}

// One entry: rows 0 and 1 empty, the entry in row 2, no thumb, all four scroll buttons
// unavailable; Leave puts the text variables and the status bits back.
TEST_F(BacklogTest, OneEntryFillsTheBottomRowOnly) {
    Start();
    Entries(1, [](int) { return std::vector<std::string>{"v01a0001.ogg"}; });
    DrivenBacklog page;
    uint32_t statusInRun = 0;
    page.steps = {[&] {
        statusInRun = doc->GetStatusWord();
        EXPECT_EQ(page.GetMaximum(), 0);
        EXPECT_FALSE(RowHasText(0));
        EXPECT_FALSE(RowHasText(1));
        EXPECT_TRUE(RowHasText(2));
        EXPECT_EQ(Front(1010, 110) >> 24, 0u);  // no jump button in the empty row 0
        EXPECT_EQ(Front(1010, 110 + 414), Cell(kJump, 0));
        EXPECT_EQ(Front(30, 80 + 414), Cell(kVoice, 0));
        EXPECT_EQ(Front(1100, 35), Cell(kOlder, kStateUnavailable));
        EXPECT_EQ(Front(1100, 640), Cell(kNewer, kStateUnavailable));
        EXPECT_EQ(Front(1170, 230), Cell(kPageOlder, kStateUnavailable));
        EXPECT_EQ(Front(1170, 310), Cell(kPageNewer, kStateUnavailable));
        EXPECT_EQ(Front(1170, 410), Cell(kPlay, kStateUnavailable));
        EXPECT_EQ(Front(1100, 300) >> 24, 0u);  // no thumb
        EXPECT_EQ(GetConfigInt("/Config/BackLogMode", 0), 100);
        page.Cancel();
    }};
    EXPECT_EQ(page.Run().value, SYSTEM_PAGE_LEAVE);
    EXPECT_EQ(statusInRun & (STATUS_RECORD | STATUS_RECORD_VOICE_NAMES), STATUS_RECORD_VOICE_NAMES);
    EXPECT_EQ(doc->GetStatusWord() & (STATUS_RECORD | STATUS_RECORD_VOICE_NAMES), STATUS_RECORD);
    EXPECT_EQ(doc->GetSystemInt(SV_TEXT_LAYER), 1);
    EXPECT_EQ(doc->GetSystemInt(SV_AREA_LEFT), 77);
    EXPECT_EQ(doc->GetSystemInt(SV_PEN_X), 91);
    EXPECT_EQ(doc->GetSystemInt(SV_TEXT_COLOR), 0xFFFFFF);
    EXPECT_EQ(doc->GetScriptVM()->GetHistory()->CountUsedEntries(), 1);  // nothing recorded
    EXPECT_TRUE(voice->played.empty());                                   // nor reserved voices played
    EXPECT_TRUE(Messages().empty());
}

// Ten entries, the oldest voiced: position 7 shows the three oldest with the thumb at the
// top; one page older from 5 goes to 7; the wheel up at the maximum redraws nothing and
// down at 0 leaves.
TEST_F(BacklogTest, TenEntriesScrollByPageThumbAndWheel) {
    Start();
    Entries(10, [](int i) { return i == 0 ? std::vector<std::string>{"v01a0001.ogg"} : std::vector<std::string>{}; });
    DrivenBacklog page;
    ASSERT_EQ(page.CreateParts(), 1);
    page.steps = {[&] {
        EXPECT_EQ(page.GetPosition(), 7);
        EXPECT_EQ(Front(30, 80), Cell(kVoice, 0));  // the oldest entry in row 0
        EXPECT_EQ(Front(30, 80 + 207) >> 24, 0u);
        EXPECT_EQ(Front(1100, 75), Cell(kThumb, 0));
        EXPECT_EQ(Front(1100, 35), Cell(kOlder, kStateUnavailable));
        EXPECT_EQ(Front(1100, 640), Cell(kNewer, 0));
        page.drawn = 0;
        page.OnWheel(1);
        EXPECT_EQ(page.drawn, 0);
        page.OnWheel(-2);
        EXPECT_EQ(page.GetPosition(), 5);
        EXPECT_EQ(page.drawn, 1);
        PointAt(1200, 250);  // one page older
    },
                  [&] {
                      page.Decide();
                      EXPECT_EQ(page.GetPosition(), 7);
                      page.OnWheel(-7);
                      EXPECT_EQ(page.GetPosition(), 0);
                      EXPECT_EQ(Front(1100, 535 + 10), Cell(kThumb, 0));
                      page.OnWheel(-1);
                  }};
    EXPECT_EQ(page.RunAt(7).value, SYSTEM_PAGE_LEAVE);
    EXPECT_EQ(page.pass, 2u);
}

// A row plays its listed voices in order; with voices off a row plays nothing while marks
// can still be set; marks follow their entries when scrolling and are gone next visit.
TEST_F(BacklogTest, RowsReplayTheirVoicesAndMarksKeepToTheirEntries) {
    Start();
    Entries(5, [](int i) {
        return i == 4 ? std::vector<std::string>{"v01a0001.ogg", "v01b0001.ogg"} : std::vector<std::string>{"v01c0001.ogg"};
    });
    DrivenBacklog page;
    page.steps = {[&] { PointAt(500, 500); },
                  [&] {
                      page.Decide();
                      EXPECT_EQ(voice->played, (std::vector<std::string>{"v01a0001.ogg", "v01b0001.ogg"}));
                      SetConfigInt("/Config/Voice/Enable", 0);
                      PointAt(500, 300);
                  },
                  [&] {
                      page.Decide();
                      EXPECT_EQ(voice->played.size(), 2u);
                      PointAt(70, 200);  // row 0's check mark: age 2
                  },
                  [&] {
                      page.Decide();
                      EXPECT_EQ(page.IsMarked(2), 1);
                      EXPECT_EQ(Front(65, 195), kMarkSet);
                      PointAt(1200, 450);
                  },
                  [&] {
                      page.Decide();  // the play button with voices off
                      EXPECT_EQ(voice->played.size(), 2u);
                      page.OnWheel(2);
                      EXPECT_EQ(page.IsMarked(2), 1);
                      EXPECT_EQ(Front(65, 195 + 414), kMarkSet);  // age 2 is row 2 now
                      page.Cancel();
                  }};
    page.Run();
    EXPECT_EQ(page.pass, 5u);
    page.steps = {[&] {
        EXPECT_EQ(page.IsMarked(2), 0);
        page.Cancel();
    }};
    page.pass = 0;
    page.Run();
}

// Marks on ages 5 and 1: age 5 plays first, scrolled into view, then age 1; a decide
// during a voice moves on, a cancel ends the continuous play.
TEST_F(BacklogTest, CheckedVoicesPlayOldestFirstDecideSkipsCancelEnds) {
    Start();
    Entries(8, [](int i) { return std::vector<std::string>{"v01a000" + std::to_string(i) + ".ogg"}; });
    voice->endless = true;
    for (const unsigned key : {VK_RETURN, VK_ESCAPE}) {
        DrivenBacklog page;
        std::vector<int> positions;
        voice->played.clear();
        voice->onPlay = [&] { positions.push_back(page.GetPosition()); };
        voice->onPolled = [&](size_t) { Send(WM_KEYDOWN, key); };
        voice->onStop = [&] { Send(WM_KEYUP, key); };
        page.steps = {[&] {
                          page.SetMarked(5, 1);
                          page.SetMarked(1, 1);
                          PointAt(1200, 450);
                      },
                      [&] {
                          page.Decide();
                          page.Cancel();
                      }};
        page.Run();
        // Age 5 is entry 2, age 1 entry 6; age 5 is shown from position 3.
        if (key == VK_RETURN) {
            EXPECT_EQ(voice->played, (std::vector<std::string>{"v01a0002.ogg", "v01a0006.ogg"}));
            EXPECT_EQ(positions, (std::vector<int>{3, 0}));
        } else {
            EXPECT_EQ(voice->played, (std::vector<std::string>{"v01a0002.ogg"}));
        }
    }
    voice->onPlay = nullptr;
    voice->onPolled = nullptr;
    voice->onStop = nullptr;
}

// The jump back with its confirmation switched off restores the entry's state and throws
// the rebuild; with it on, cancelling the dialog leaves the page as it was.
TEST_F(BacklogTest, JumpBackRestoresTheEntryOrLeavesThePageOnCancel) {
    Start();
    Entries(4);
    {
        DrivenBacklog page;
        const std::vector<uint8_t> before = flags().byteFlags;
        page.steps = {[&] { PointAt(1040, 120 + 207); },
                      [&] {
                          // The dialog's pumps: cancel it.
                          PumpScript answer(hwnd, {[this] { Send(WM_KEYDOWN, VK_ESCAPE); },
                                                   [this] { Send(WM_KEYUP, VK_ESCAPE); }});
                          page.Decide();
                          EXPECT_EQ(answer.StepsRun(), 2u);
                          EXPECT_EQ(page.GetPosition(), 0);
                          EXPECT_EQ(flags().byteFlags, before);
                          page.Cancel();
                      }};
        EXPECT_EQ(page.Run().value, SYSTEM_PAGE_LEAVE);
        EXPECT_EQ(page.pass, 2u);
    }
    SetDialogEnabled(0, DIALOG_JUMP_BACK);
    DrivenBacklog page;
    page.steps = {[&] { PointAt(1040, 120 + 207); }, [&] { page.Decide(); }};
    int code = -1;
    try {
        page.Run();
    } catch (CPelmorDoc::tagDOCUMENT_CODE thrown) {
        code = thrown;
    }
    EXPECT_EQ(code, CPelmorDoc::DOCUMENT_RESTORE);
    // Row 1 at position 0 shows entry 2 of 0-3.
    EXPECT_EQ(flags().byteFlags, std::vector<uint8_t>(4, 2));
    EXPECT_EQ(doc->GetSystemInt(SV_TEXT_LAYER), 1);
    EXPECT_EQ(doc->GetSystemInt(SV_PEN_X), 91);
    EXPECT_EQ(doc->GetStatusWord() & (STATUS_RECORD | STATUS_RECORD_VOICE_NAMES), STATUS_RECORD);
}
