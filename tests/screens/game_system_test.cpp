// The system hub over a started game with the sample's dialog: the frame's requests
// served by the hub, the system-screen loop over pages of the test's own, what every way
// out of an activity puts back, the confirmations answered by the player, switched off
// or unable to show, and the capture for the save thumbnails.
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/upper_layers.h"
#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "render/sprite_layer.h"
#include "screens/dialog.h"
#include "screens/game_system.h"
#include "screens/system_page.h"
#include "script/already_read_bits.h"
#include "script/func_flag.h"
#include "script/game_status.h"
#include "tests/screens/screens_fixture.h"

namespace {

using Code = CPelmorDoc::tagDOCUMENT_CODE;

// A page whose visit runs the test's function: its answer is the next page id.
class Page : public ISelect {
public:
    explicit Page(std::function<int()> visit) : m_Visit(std::move(visit)) {}
    SELECT_RESULT Run() override { return SELECT_RESULT{0, m_Visit(), ""}; }

private:
    std::function<int()> m_Visit;
};

// The centres of the sample dialog's buttons.
constexpr int kYesX = 541, kNoX = 741, kButtonY = 320;

class GameSystemTest : public ScreensFixture {
protected:
    void Start(bool withSheet = true) {
        std::vector<arctool::Member> layers;
        if (withSheet) layers.push_back(CodedPicture("dialog_p", "DIALOG_P.AKB"));
        StartWith({SampleAreas("dialog", "DIALOG.AREA")}, layers,
                  {{"MAIN.MES", "push 1\nend\n"}, {"SCMODE.MES", "push 2\nend\n"}});
        hub = FindGameSystem();
        ASSERT_NE(hub, nullptr);
        doc->SetStatusBits(STATUS_CONFIG);  // as the story allows it
        Messages();
    }
    void SetPage(int id, std::function<int()> visit) { hub->SetPage(id, std::make_unique<Page>(std::move(visit))); }

    uint32_t Lock() { return *hub->GetLockStatus(); }
    bool Status(uint32_t bit) { return (doc->GetStatusWord() & bit) != 0; }
    int Wheel() { return GetInput()->GetMouse()->GetWheel(); }
    bool CloseEnabled() { return plat::GetMenuState(plat::GetSystemMenu(hwnd), SC_CLOSE) == 0; }
    // The hub's state in a few words: lock word, open-screen count, status bits 4 and 8.
    std::string State() {
        return "lock " + std::to_string(Lock()) + " count " + std::to_string(hub->GetOpenScreenCount()) +
               (Status(STATUS_RETURN_TITLE) ? " title" : "") + (Status(STATUS_CONFIG) ? " config" : "");
    }
    // Steps that answer the dialog with a click on a button, after `first`.
    std::vector<std::function<void()>> ClickAt(int x, std::function<void()> first) {
        return {[=, this] {
                    if (first) first();
                    PointAt(x, kButtonY);
                },
                [=] { plat::SendMessage(GetView()->GetHandle(), WM_LBUTTONDOWN, 0, 0); },
                [=] { plat::SendMessage(GetView()->GetHandle(), WM_LBUTTONUP, 0, 0); }};
    }
    // Runs the call and answers the document code it threw, or -1.
    static int CodeOf(const std::function<void()>& call) {
        try {
            call();
        } catch (Code code) {
            return code;
        }
        return -1;
    }

    CGameSystem* hub = nullptr;
};

}  // namespace

TEST_F(GameSystemTest, TheHubServesTheFramesRequestsOnceMadeAndHandsThemBack) {
    Start();
    IUpperLayers* upper = GetUpperLayers();
    uint32_t word = 99;
    ASSERT_TRUE(upper->GetHubLock(&word));
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(GetGameStatus(), 0u);
    EXPECT_EQ(upper->GetAppEvent(), doc->GetAppEvent());
    ASSERT_TRUE(upper->GetStatusWord(&word));
    EXPECT_EQ(word, doc->GetStatusWord());

    // The configuration request opens the page "/Config/TopPage" names; any other
    // value opens nothing, and the request goes.
    std::vector<std::string> visits;
    SetPage(0, [&] { return visits.push_back("config: " + State()), SYSTEM_PAGE_LEAVE; });
    SetPage(1, [&] { return visits.push_back("sound: " + State()), SYSTEM_PAGE_LEAVE; });
    for (int top : {1, 0, 2, -1}) {
        SetConfigInt("/Config/TopPage", top);
        doc->AppEventOp(1, CAppEvent::kConfig);
        doc->AppEventOp(3, 0);
        EXPECT_EQ(doc->GetAppEvent()->Get(), 0u) << top;
        hub->OpenConfig();
    }
    EXPECT_EQ(visits, (std::vector<std::string>{"sound: lock 2 count -1 title", "sound: lock 2 count -1 title",
                                                "config: lock 2 count -1 title", "config: lock 2 count -1 title"}));
    EXPECT_EQ(State(), "lock 0 count 0 title config");

    ReleaseDocument();
    doc = nullptr;
    EXPECT_EQ(FindGameSystem(), nullptr);
    EXPECT_EQ(GetUpperLayers(), nullptr);
}

TEST_F(GameSystemTest, TheLoopRunsThePagesTheyAnswerUntilOneLeaves) {
    Start();
    std::string path;
    SetPage(SYSTEM_PAGE_CONFIG, [&] { return path += "0", SYSTEM_PAGE_SOUND; });
    SetPage(SYSTEM_PAGE_SOUND, [&] { return path += "1", SYSTEM_PAGE_LOAD; });
    SetPage(SYSTEM_PAGE_LOAD, [&] { return path += "4", path.size() < 4 ? SYSTEM_PAGE_CONFIG : 10; });
    hub->RunSystemScreens(SYSTEM_PAGE_CONFIG);
    EXPECT_EQ(path, "014014");  // 10, a tab that is no page, leaves
    EXPECT_EQ(State(), "lock 0 count 0 title config");
    // A page not built leaves the loop.
    path.clear();
    hub->SetPage(SYSTEM_PAGE_SAVE, nullptr);
    SetPage(SYSTEM_PAGE_SOUND, [&] { return path += "1", SYSTEM_PAGE_SAVE; });
    hub->RunSystemScreens(SYSTEM_PAGE_SOUND);
    hub->OpenBackLog();
    EXPECT_EQ(path, "1");
    EXPECT_EQ(State(), "lock 0 count 0 title config");
}

// A page that ends because the window closes answers what its result last held: the loop
// must not go on to that page, which would end at once too, without end.
TEST_F(GameSystemTest, TheLoopEndsWhenTheWindowCloses) {
    Start();
    std::string path;
    unsigned* status = GetView()->GetStatus();
    SetPage(SYSTEM_PAGE_LOAD, [&] { return path += "4", *status |= CPelmorView::kClosing, SYSTEM_PAGE_CONFIG; });
    SetPage(SYSTEM_PAGE_CONFIG, [&] { return path += "0", path.size() < 4 ? SYSTEM_PAGE_CONFIG : SYSTEM_PAGE_LEAVE; });
    hub->OpenLoad();
    *status &= ~CPelmorView::kClosing;
    EXPECT_EQ(path, "4");
    EXPECT_EQ(State(), "lock 0 count 0 title config");
}

// Loading a save throws code 3 out of the loop; another exception leaves the same way.
TEST_F(GameSystemTest, EveryWayOutOfTheLoopPutsTheHubBack) {
    Start();
    SetGameStatusBits(GAME_STATUS_CAN_SAVE);
    std::string during;
    SetPage(SYSTEM_PAGE_LOAD, [&]() -> int {
        during = State() + " captured " + std::to_string(GetGameStatus() & GAME_STATUS_CAPTURED);
        GetInput()->GetMouse()->SetWheel(3);
        throw CPelmorDoc::DOCUMENT_RESTORE;
    });
    EXPECT_EQ(CodeOf([&] { hub->OpenLoad(); }), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(during, "lock 2 count -1 title captured 2");
    EXPECT_EQ(State(), "lock 0 count 0 title config");
    EXPECT_EQ(Wheel(), 0);
    EXPECT_EQ(GetGameStatus(), uint32_t{GAME_STATUS_CAN_SAVE});

    SetPage(SYSTEM_PAGE_SAVE, [&]() -> int {
        GetInput()->GetMouse()->SetWheel(3);
        throw CExecException("broken");
    });
    EXPECT_THROW(hub->OpenSave(), CExecException);
    EXPECT_EQ(State(), "lock 0 count 0 title config");
    EXPECT_EQ(Wheel(), 0);
    EXPECT_EQ(GetGameStatus(), uint32_t{GAME_STATUS_CAN_SAVE});
}

// Page 8 asks for the return to the title once the loop is left: the loop's lock and
// count are back by then, the confirmation counts once.
TEST_F(GameSystemTest, ThePageOfTheTitleTabAsksAfterTheLoop) {
    Start();
    SetPage(SYSTEM_PAGE_CONFIG, [] { return SYSTEM_PAGE_TITLE; });
    std::string asked;
    PumpScript answer(hwnd, ClickAt(kNoX, [&] { asked = State() + (CloseEnabled() ? " close" : ""); }));
    hub->RunSystemScreens(SYSTEM_PAGE_CONFIG);
    EXPECT_EQ(asked, "lock 4 count -1");
    EXPECT_EQ(State(), "lock 0 count 0 title config");
    EXPECT_TRUE(CloseEnabled());
}

TEST_F(GameSystemTest, NoToTheExitKeepsTheTitleBitNoToTheReturnSetsIt) {
    Start();
    struct Case {
        const char* name;
        bool exit;
        bool titleBefore;
        const char* during;
        bool titleAfter;
    } cases[] = {
        {"exit, return allowed", true, true, "lock 1 count -1", true},
        {"exit, return not allowed", true, false, "lock 1 count -1", false},
        {"return, return not allowed", false, false, "lock 4 count -1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.titleBefore)
            doc->SetStatusBits(STATUS_RETURN_TITLE);
        else
            doc->ClearStatusBits(STATUS_RETURN_TITLE);
        std::string during;
        PumpScript answer(hwnd, ClickAt(kNoX, [&] {
            during = State() + (CloseEnabled() ? " close" : "");
            GetInput()->GetMouse()->SetWheel(2);
        }));
        if (c.exit)
            hub->ConfirmExit();
        else
            hub->ConfirmReturn(CGameSystem::RETURN_TITLE, 1);
        EXPECT_EQ(answer.StepsRun(), 3u);
        EXPECT_EQ(during, c.during);
        EXPECT_EQ(Status(STATUS_RETURN_TITLE), c.titleAfter);
        EXPECT_TRUE(Status(STATUS_CONFIG));
        EXPECT_TRUE(CloseEnabled());
        EXPECT_EQ(Wheel(), 0);
        EXPECT_EQ(Lock(), 0u);
    }
    // A configuration not allowed before stays so.
    doc->ClearStatusBits(STATUS_CONFIG);
    PumpScript answer(hwnd, ClickAt(kNoX, nullptr));
    hub->ConfirmReturn(CGameSystem::RETURN_SCENE_SELECTION, 0);
    EXPECT_FALSE(Status(STATUS_CONFIG));
}

// While the exit dialog shows, its close command is greyed: the close box, the close
// command and Alt+F4 ask for nothing, and a request made anyway goes with the answer.
TEST_F(GameSystemTest, ACloseDuringTheExitDialogIsDropped) {
    Start();
    int dialogs = 0;
    std::vector<std::function<void()>> steps = ClickAt(kNoX, [&] {
        ++dialogs;
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
        Send(WM_SYSCOMMAND, SC_CLOSE);
        Send(WM_COMMAND, 40001);
        EXPECT_EQ(doc->GetAppEvent()->Get(), 0u);
        EXPECT_EQ(plat::GetMenuState(GetView()->GetMenu(), 40001), MF_GRAYED);
        doc->AppEventOp(1, CAppEvent::kExit);
    });
    steps.insert(steps.begin() + 1, [] {});  // the close box's event arrives
    PumpScript answer(hwnd, steps);
    doc->AppEventOp(1, CAppEvent::kExit);
    doc->AppEventOp(3, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(answer.StepsRun(), steps.size());
    EXPECT_EQ(doc->GetAppEvent()->Get(), 0u);
    doc->AppEventOp(3, 0);
    EXPECT_NE(FindView(), nullptr);
    EXPECT_EQ(State(), "lock 0 count 0 title config");
}

// Yes, a switched-off confirmation and one that cannot be shown all go ahead: the exit
// keeps the already-read record and the global flags and quits; the return makes its
// target's script current (with the flag) and continues there.
TEST_F(GameSystemTest, YesASwitchedOffKindAndAnUnmadeDialogGoAhead) {
    Start();
    vm().GetAlreadyRead()->Resize(16);
    vm().GetAlreadyRead()->Set(9);
    flags().byteFlags.assign(1200, 0);
    ASSERT_TRUE(CFuncFlag().SaveFlagFile(0, &flags()));
    flags().byteFlags[1100] = 7;

    PumpScript yes(hwnd, ClickAt(kYesX, nullptr));
    EXPECT_EQ(CodeOf([&] { hub->ConfirmExit(); }), CPelmorDoc::DOCUMENT_QUIT);
    EXPECT_EQ(dir.Read("savedata/onemes.dat"), std::string("\x00\x40", 2));
    FLAG_SET merged;
    ASSERT_TRUE(CFuncFlag().LoadFlagFile(0, &merged));
    EXPECT_EQ(merged.byteFlags[1100], 7);
    EXPECT_EQ(State(), "lock 0 count 0 title config");

    SetDialogEnabled(0, DIALOG_EXIT);
    EXPECT_EQ(CodeOf([&] { hub->ConfirmExit(); }), CPelmorDoc::DOCUMENT_QUIT);
    SetDialogEnabled(0, DIALOG_RETURN_SCENE);
    doc->ClearStatusBits(STATUS_CONFIG);
    EXPECT_EQ(CodeOf([&] { hub->ConfirmReturn(CGameSystem::RETURN_SCENE_SELECTION, 0); }),
              CPelmorDoc::DOCUMENT_CONTINUE);
    EXPECT_FALSE(Status(STATUS_CONFIG));  // without the script switch nothing else happens
    EXPECT_EQ(CodeOf([&] { hub->ConfirmReturn(CGameSystem::RETURN_SCENE_SELECTION, 1); }),
              CPelmorDoc::DOCUMENT_CONTINUE);
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "scmode.mes");
    EXPECT_TRUE(Status(STATUS_CONFIG));  // the return's own, after the put-back
    EXPECT_EQ(doc->GetSystemInt(2), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(GameSystemTest, ADialogThatCannotBeMadeIsReportedAndTakenAsYes) {
    Start(false);
    vm().GetAlreadyRead()->Resize(8);
    EXPECT_EQ(CodeOf([&] { hub->ConfirmExit(); }), CPelmorDoc::DOCUMENT_QUIT);
    EXPECT_EQ(CodeOf([&] { hub->ConfirmReturn(7, 1); }), CPelmorDoc::DOCUMENT_CONTINUE);  // a target out of range is the title
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "main.mes");
    std::vector<std::string> shown;
    for (const std::string& text : Messages())
        if (text.find("dialog_p.akb") == std::string::npos) shown.push_back(text);  // the archive's own reports
    EXPECT_EQ(shown, (std::vector<std::string>{"終了ダイアログの作成に失敗しました。\n強制的に終了します。",
                                               "ダイアログの作成に失敗しました。\n強制的にタイトルに戻ります。"}));
    EXPECT_EQ(State(), "lock 0 count 0 title config");
}

// The screen is captured once per visit, and only while saving is possible.
TEST_F(GameSystemTest, TheScreenIsCapturedOncePerVisitWhileSavingIsPossible) {
    Start();
    CSpriteLayer* capture = doc->GetEffectLayer(1);
    const uint32_t marker = 0x12345678;
    capture->FillRect(0, 0, 1280, 720, marker, 1);
    hub->CaptureScreen();
    EXPECT_EQ(GetGameStatus(), 0u);
    EXPECT_EQ(PixelAt(capture, 640, 360), marker);  // the older picture stays

    SetGameStatusBits(GAME_STATUS_CAN_SAVE);
    hub->CaptureScreen();
    EXPECT_EQ(GetGameStatus(), uint32_t{GAME_STATUS_CAN_SAVE | GAME_STATUS_CAPTURED});
    EXPECT_NE(PixelAt(capture, 640, 360), marker);
    capture->FillRect(0, 0, 1280, 720, marker, 1);
    hub->CaptureScreen();  // captured already
    EXPECT_EQ(PixelAt(capture, 640, 360), marker);

    // The save and load pages take a capture of their own; every visit lets it go.
    std::vector<uint32_t> seen;
    SetPage(SYSTEM_PAGE_SAVE, [&] { return seen.push_back(PixelAt(capture, 640, 360)), SYSTEM_PAGE_LEAVE; });
    hub->OpenSave();
    EXPECT_NE(seen.at(0), marker);
    EXPECT_EQ(GetGameStatus(), uint32_t{GAME_STATUS_CAN_SAVE});
}

TEST_F(GameSystemTest, TheOpenScreenCountAllowsTheConfigurationOnlyAtZero) {
    Start();
    doc->ClearStatusBits(STATUS_CONFIG);
    hub->AddScreenCount(-1);
    Send(WM_NULL);
    EXPECT_FALSE(Status(STATUS_CONFIG));
    EXPECT_EQ(plat::GetMenuState(GetView()->GetMenu(), 40009), MF_GRAYED);
    hub->AddScreenCount(1);
    Send(WM_NULL);
    EXPECT_TRUE(Status(STATUS_CONFIG));
    EXPECT_EQ(plat::GetMenuState(GetView()->GetMenu(), 40009), 0u);
}

TEST_F(GameSystemTest, TheWindowSettingsDialogRunsUnderItsLock) {
    Start();
    std::string during;
    plat::dialog_test::SetIdleHook([&](HWND dialog) {
        if (plat::GetDialogTemplateId(dialog) != 111) return;
        Send(WM_NULL);
        during = State() + (plat::GetMenuState(GetView()->GetMenu(), 40006) == MF_GRAYED ? " greyed" : "");
        GetInput()->GetMouse()->SetWheel(4);
        plat::ClickDlgItem(dialog, IDCANCEL);
    });
    doc->AppEventOp(1, CAppEvent::kWindowMode);
    doc->AppEventOp(3, 0);
    plat::dialog_test::SetIdleHook(nullptr);
    EXPECT_EQ(during, "lock 8 count 0 title config greyed");
    EXPECT_EQ(State(), "lock 0 count 0 title config");
    EXPECT_EQ(Wheel(), 0);
    EXPECT_EQ(doc->GetAppEvent()->Get(), 0u);
}
