#include "screens/game_system.h"

#include <new>
#include <optional>
#include <utility>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/str_util.h"
#include "core/upper_layers.h"
#include "core/win_app.h"
#include "frame/api_mouse.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "frame/window_mode_dialog.h"
#include "platform/menu.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "render/sprite_layer.h"
#include "scene/face_voice.h"
#include "scene/mes_fade_sprite.h"
#include "scene/mes_wnd.h"
#include "scene/normal_select.h"
#include "scene/select.h"
#include "scene/stand_char_manager.h"
#include "screens/backlog_screen.h"
#include "screens/config_page.h"
#include "screens/dialog.h"
#include "screens/letter.h"
#include "screens/load_dialog.h"
#include "screens/save_dialog.h"
#include "screens/sound_config_page.h"
#include "screens/system_page.h"
#include "script/flag_set.h"
#include "script/func_flag.h"
#include "script/func_onemes.h"
#include "script/game_status.h"
#include "script/message_window.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"
#include "script/presentation_host.h"
#include "script/stand_char_host.h"

namespace {

CGameSystem* g_GameSystem = nullptr;

// The window is going: every wait ends, and a page left that way answers whatever its
// result last held, often the configuration page's id.
bool WindowClosing() {
    CPelmorView* view = FindView();
    return view && view->GetStatus() && (*view->GetStatus() & CPelmorView::kClosing);
}

using DocumentCode = CPelmorDoc::tagDOCUMENT_CODE;

template <typename T>
void Make(std::unique_ptr<T>& holder, const char* failure) {
    holder.reset(new (std::nothrow) T());
    if (!holder) throw CExecException(failure);
}

// Runs its action once: when Run is called, or else when the scope is left (by a
// document code or any other exception).
template <typename Action>
class Restore {
public:
    explicit Restore(Action action) : m_Action(std::move(action)) {}
    ~Restore() { Run(); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    void Run() {
        if (!m_Armed) return;
        m_Armed = false;
        m_Action();
    }

private:
    Action m_Action;
    bool m_Armed = true;
};

// The return confirmation's targets: the dialog asked, the script made current and the
// name in the failure message.
struct ReturnTarget {
    int kind;
    const char* script;
    const char* name;
};
const ReturnTarget kReturnTargets[] = {
    {DIALOG_RETURN_TITLE, "main.mes", "タイトル"},
    {DIALOG_RETURN_SCENE, "scmode.mes", "シーン回想選択"},
};

// Value flags of the return to the title: the byte flags kept in the system file.
constexpr size_t kFlagKeptBytesStart = 58;
constexpr size_t kFlagKeptBytesCount = 59;
// Value flag 73: a choice is on screen.
constexpr size_t kFlagChoiceShown = 73;

// The status word's bits that the activities change.
bool TestStatus(uint32_t bits) {
    CPelmorDoc* doc = FindDocument();
    return doc && (doc->GetStatusWord() & bits) != 0;
}
void SetStatus(uint32_t bits) {
    if (CPelmorDoc* doc = FindDocument(); doc && doc->GetSystemVariable(SV_STATUS)) doc->SetStatusBits(bits);
}
void ClearStatus(uint32_t bits) {
    if (CPelmorDoc* doc = FindDocument(); doc && doc->GetSystemVariable(SV_STATUS)) doc->ClearStatusBits(bits);
}

int32_t ValueFlag(size_t n) {
    CPelmorDoc* doc = FindDocument();
    FLAG_SET* flags = doc ? doc->GetFlagStore() : nullptr;
    return flags && n < flags->valueFlags.size() ? flags->valueFlags[n].value : 0;
}

void ClearRequest(unsigned bit) {
    if (CPelmorDoc* doc = FindDocument()) doc->AppEventOp(0, bit);
}

void HidePopupMenu() {
    if (CPelmorView* view = FindView()) view->HidePopupMenu();
}

// Null once the window is gone: the session may close it while a dialog runs.
HWND MainWindow() {
    CPelmorView* view = FindView();
    HWND window = view ? view->GetHandle() : nullptr;
    return plat::Window::IsWindow(window) ? window : nullptr;
}

void DrawMenuBar() { plat::DrawMenuBar(MainWindow()); }

// The close command of the main window's system menu: greyed, the close box, Alt+F4 and
// the exit command ask for nothing.
void EnableClose(bool enable) {
    HWND window = MainWindow();
    plat::EnableMenuItem(plat::GetSystemMenu(window), SC_CLOSE, enable ? MF_ENABLED : MF_GRAYED);
    plat::DrawMenuBar(window);
}

void ClearWheel() {
    CInput* input = FindInput();
    if (CApiMouse* mouse = input ? input->GetMouse() : nullptr) mouse->SetWheel(0);
}

// A confirmation's answer: 0 yes, 1 no, -1 cancelled. A dialog that cannot be made is
// reported and taken as yes; a switched-off one is yes without showing anything.
int AskDialog(CDialog& dialog, int kind, int z, const std::string& failure) {
    switch (dialog.Create(kind, z)) {
    case -1: App().MessageBox(failure, MB_OK); return CDialog::ANSWER_YES;
    case 0: return CDialog::ANSWER_YES;
    default: return dialog.Run().value;
    }
}

// What a confirmed exit or return keeps before the game leaves its state: the
// already-read record and the global flags.
void SaveBeforeLeaving() {
    CFuncOneMes().Save();
    CFuncFlag().MergeGlobalFlags(0, nullptr);
}

// The hub as the frame's upper layer: its lock word and its requests; the status word
// and the event word stay the document's, from the layers registered before.
class CGameSystemUpperLayers : public IUpperLayers {
public:
    CGameSystemUpperLayers(CGameSystem& hub, IUpperLayers* below) : m_Hub(hub), m_Below(below) {}
    IUpperLayers* Below() const { return m_Below; }

    bool GetStatusWord(uint32_t* word) override { return m_Below && m_Below->GetStatusWord(word); }
    CAppEvent* GetAppEvent() override { return m_Below ? m_Below->GetAppEvent() : nullptr; }
    bool GetHubLock(uint32_t* lock) override {
        const uint32_t* word = m_Hub.GetLockStatus();
        if (!word) return false;
        *lock = *word;
        return true;
    }
    void ConfirmExit() override { m_Hub.ConfirmExit(); }
    void RunSystemScreens(int firstPage) override { m_Hub.RunSystemScreens(firstPage); }
    void ConfirmReturn() override { m_Hub.ConfirmReturn(CGameSystem::RETURN_TITLE, 1); }
    void OpenWindowModeDialog() override { m_Hub.OpenWindowModeDialog(); }

private:
    CGameSystem& m_Hub;
    IUpperLayers* m_Below;
};

}  // namespace

CGameSystem::CGameSystem() = default;

CGameSystem::~CGameSystem() { Destroy(); }

void CGameSystem::Create() {
    OpenGameStatus();
    m_GameStatusOpen = true;
    Make(m_LockStatus, "ロックステータスの作成に失敗しました。");
    *m_LockStatus = 0;
    if (!m_UpperLayers) {
        m_UpperLayers = std::make_unique<CGameSystemUpperLayers>(*this, GetUpperLayers());
        SetUpperLayers(m_UpperLayers.get());
    }
    // The letter is only made here; its parts come with the scripts' first letter.
    Make(m_Letter, "全画面テキストスプライトの作成に失敗しました。");
    Make(m_MesWnd, "メッセージ枠オブジェクトの作成に失敗しました。");
    if (!m_MesWnd->CreateParts()) throw CExecException("メッセージ枠オブジェクトの作成に失敗しました。");
    Make(m_Select, "選択肢オブジェクトの作成に失敗しました。");
    if (!m_Select->CreateParts()) throw CExecException("選択肢オブジェクトの作成に失敗しました。");
    SetChoiceDisplay(m_Select.get());
    Make(m_MesFadeSprite, "メッセージスプライトの作成に失敗しました。");
    // The configuration, sound and backlog pages make their pictures when first shown,
    // and so do the save and load pages (a page whose pictures cannot be made then says so and leaves the loop);
    // the slot operations (the quick and automatic saves, the quick load and the
    // continue) need none.
    if (!m_Pages[SYSTEM_PAGE_CONFIG]) m_Pages[SYSTEM_PAGE_CONFIG] = std::make_unique<CConfig>();
    if (!m_Pages[SYSTEM_PAGE_SOUND]) m_Pages[SYSTEM_PAGE_SOUND] = std::make_unique<CSoundConfig>();
    if (!m_Pages[SYSTEM_PAGE_BACKLOG]) m_Pages[SYSTEM_PAGE_BACKLOG] = std::make_unique<CBacklogScreen>();
    MakePage<CSaveDialog>(SYSTEM_PAGE_SAVE);
    MakePage<CLoadDialog>(SYSTEM_PAGE_LOAD);
    Make(m_StandChars, "キャラクターオブジェクトの作成に失敗しました。");
    Make(m_FaceVoice, "表情オブジェクトの作成に失敗しました。");
    Make(m_MovieVolume, "ムービーボリュームオブジェクトの作成に失敗しました。");
}

void CGameSystem::Destroy() {
    if (m_UpperLayers) {
        if (GetUpperLayers() == m_UpperLayers.get())
            SetUpperLayers(static_cast<CGameSystemUpperLayers*>(m_UpperLayers.get())->Below());
        m_UpperLayers.reset();
    }
    m_LockStatus.reset();
    if (m_GameStatusOpen) {
        CloseGameStatus();
        m_GameStatusOpen = false;
    }
    m_MesWnd.reset();
    m_Letter.reset();
    if (m_Select && GetChoiceDisplay() == m_Select.get()) SetChoiceDisplay(nullptr);
    m_Select.reset();
    m_Pages[SYSTEM_PAGE_SAVE].reset();
    m_Pages[SYSTEM_PAGE_LOAD].reset();
    // The characters' manager takes its bodies out of the shared animation set as it goes.
    m_StandChars.reset();
    m_Pages[SYSTEM_PAGE_SOUND].reset();
    m_Pages[SYSTEM_PAGE_CONFIG].reset();
    m_Pages[SYSTEM_PAGE_BACKLOG].reset();
    m_MovieVolume.reset();
    m_FaceVoice.reset();
    m_MesFadeSprite.reset();
}

template <typename Page>
void CGameSystem::MakePage(int page) {
    if (m_Pages[page]) return;
    std::unique_ptr<Page> made(new (std::nothrow) Page());
    if (!made) throw CExecException("セーブオブジェクトの作成に失敗しました。");
    m_Pages[page] = std::move(made);
}

CSaveDialog* CGameSystem::GetSavePage() { return dynamic_cast<CSaveDialog*>(GetPage(SYSTEM_PAGE_SAVE)); }

CLoadDialog* CGameSystem::GetLoadPage() { return dynamic_cast<CLoadDialog*>(GetPage(SYSTEM_PAGE_LOAD)); }

bool CGameSystem::QuickSave(int reload) {
    if (CSaveDialog* page = GetSavePage()) return page->QuickSave(reload);
    CSaveDialog model;
    return model.QuickSave(reload);
}

bool CGameSystem::QuickLoad() {
    if (CLoadDialog* page = GetLoadPage()) return page->QuickLoad();
    CLoadDialog model;
    return model.QuickLoad();
}

bool CGameSystem::AutoSave() {
    CSaveDialog* page = GetSavePage();
    return page && page->AutoSave();
}

ISelect* CGameSystem::GetPage(int page) { return page >= 0 && page < kPageCount ? m_Pages[page].get() : nullptr; }

void CGameSystem::SetPage(int page, std::unique_ptr<ISelect> part) {
    if (page >= 0 && page < kPageCount) m_Pages[page] = std::move(part);
}

void CGameSystem::SetLock(uint32_t bits) {
    if (m_LockStatus) *m_LockStatus |= bits;
}

void CGameSystem::ClearLock(uint32_t bits) {
    if (m_LockStatus) *m_LockStatus &= ~bits;
}

void CGameSystem::AddScreenCount(int delta) {
    m_OpenScreenCount += delta;
    if (m_OpenScreenCount < 0)
        ClearStatus(STATUS_CONFIG);
    else
        SetStatus(STATUS_CONFIG);
    DrawMenuBar();
}

void CGameSystem::ConfirmExit() {
    SetLock(LOCK_EXIT);
    ClearRequest(CAppEvent::kExit);
    HidePopupMenu();
    const bool returnAllowed = TestStatus(STATUS_RETURN_TITLE);
    ClearStatus(STATUS_RETURN_TITLE);
    const bool configAllowed = TestStatus(STATUS_CONFIG);
    AddScreenCount(-1);
    EnableClose(false);
    Restore restore([&] {
        EnableClose(true);
        if (returnAllowed) SetStatus(STATUS_RETURN_TITLE);
        AddScreenCount(1);
        if (!configAllowed) {
            ClearStatus(STATUS_CONFIG);
            DrawMenuBar();
        }
        ClearWheel();
        ClearLock(LOCK_EXIT);
        // A close asked for while the dialog showed is dropped: the player has answered.
        ClearRequest(CAppEvent::kExit);
    });

    CDialog dialog;
    const int answer =
        AskDialog(dialog, DIALOG_EXIT, 200, "終了ダイアログの作成に失敗しました。\n強制的に終了します。");
    restore.Run();
    if (answer != CDialog::ANSWER_YES) return;
    SaveBeforeLeaving();
    throw CPelmorDoc::DOCUMENT_QUIT;
}

void CGameSystem::ConfirmReturn(int target, int switchScript) {
    SetLock(LOCK_RETURN);
    ClearRequest(CAppEvent::kReturn);
    HidePopupMenu();
    const bool configAllowed = TestStatus(STATUS_CONFIG);
    AddScreenCount(-1);
    ClearStatus(STATUS_RETURN_TITLE);
    EnableClose(false);
    if (target != RETURN_TITLE && target != RETURN_SCENE_SELECTION) target = RETURN_TITLE;
    const ReturnTarget& to = kReturnTargets[target];
    Restore restore([&] {
        EnableClose(true);
        SetStatus(STATUS_RETURN_TITLE);
        AddScreenCount(1);
        if (!configAllowed) {
            ClearStatus(STATUS_CONFIG);
            DrawMenuBar();
        }
        ClearWheel();
        ClearLock(LOCK_RETURN);
    });

    CDialog dialog;
    const int answer = AskDialog(dialog, to.kind, 105,
                                 FormatString("ダイアログの作成に失敗しました。\n強制的に%sに戻ります。", to.name));
    // Put back before the yes path, which allows the configuration again itself.
    restore.Run();
    if (answer != CDialog::ANSWER_YES) return;
    if (switchScript) {
        SetStatus(STATUS_CONFIG);
        SaveBeforeLeaving();
        if (const int32_t count = ValueFlag(kFlagKeptBytesCount); count != 0)
            CFuncFlag().StoreByteRange(0, ValueFlag(kFlagKeptBytesStart), count);
        CPelmorDoc* doc = FindDocument();
        doc->SetSystemInt(2, 0);
        doc->SetScript(doc->LoadScript(to.script));
    }
    throw CPelmorDoc::DOCUMENT_CONTINUE;
}

void CGameSystem::RunSystemScreens(int page) {
    CaptureScreen();
    SetLock(LOCK_SYSTEM_SCREENS);
    ClearRequest(CAppEvent::kConfig);
    const int mask = HideSceneWindows();
    HidePopupMenu();
    AddScreenCount(-1);
    Restore restore([&] {
        AddScreenCount(1);
        ClearWheel();
        ClearLock(LOCK_SYSTEM_SCREENS);
    });
    // Another exception than a document code leaves with the visit's capture let go.
    Restore uncaptured([] { ClearGameStatusBits(GAME_STATUS_CAPTURED); });

    std::optional<DocumentCode> code;
    int confirmation = SYSTEM_PAGE_LEAVE;
    try {
        for (int id = page; id != SYSTEM_PAGE_LEAVE;) {
            switch (id) {
            case SYSTEM_PAGE_CONFIG:
            case SYSTEM_PAGE_SOUND:
            case SYSTEM_PAGE_SAVE:
            case SYSTEM_PAGE_LOAD: {
                // A page that is not part of the program yet leaves the loop.
                ISelect* part = GetPage(id);
                const int visited = id;
                id = part ? part->Run().value : SYSTEM_PAGE_LEAVE;
                // The configuration may have changed the message window's colour.
                if (part && visited == SYSTEM_PAGE_CONFIG && m_MesWnd) m_MesWnd->ApplyColor();
                break;
            }
            case SYSTEM_PAGE_BACKLOG: id = RunBackLog(); break;
            case SYSTEM_PAGE_TITLE:
            case SYSTEM_PAGE_EXIT:
                confirmation = id;
                id = SYSTEM_PAGE_LEAVE;
                break;
            default:
                // An id that names no page (a stray tab in a page's area file) leaves too.
                id = SYSTEM_PAGE_LEAVE;
                break;
            }
            // Without this a page closed by the window would hand over to the next page,
            // which ends at once as well, and so on without end.
            if (WindowClosing()) id = SYSTEM_PAGE_LEAVE;
        }
    } catch (DocumentCode thrown) {
        code = thrown;
    }
    restore.Run();

    if (!code && confirmation != SYSTEM_PAGE_LEAVE) {
        try {
            if (confirmation == SYSTEM_PAGE_TITLE)
                ConfirmReturn(RETURN_TITLE, 1);
            else
                ConfirmExit();
        } catch (DocumentCode thrown) {
            code = thrown;
        }
    }
    // The code rebuilds or ends the scene: its windows stay hidden.
    if (code) {
        uncaptured.Run();
        throw *code;
    }
    RedrawIfReady();
    RestoreSceneWindows(mask);
    uncaptured.Run();
}

void CGameSystem::OpenConfig() {
    const int page = GetConfigInt("/Config/TopPage", 0);
    if (page == SYSTEM_PAGE_CONFIG || page == SYSTEM_PAGE_SOUND) RunSystemScreens(page);
}

void CGameSystem::OpenSave() {
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
    CaptureScreen();
    RunSystemScreens(SYSTEM_PAGE_SAVE);
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
}

void CGameSystem::OpenLoad() {
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
    CaptureScreen();
    RunSystemScreens(SYSTEM_PAGE_LOAD);
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
}

void CGameSystem::OpenBackLog() {
    CaptureScreen();
    RunSystemScreens(SYSTEM_PAGE_BACKLOG);
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
}

int CGameSystem::RunBackLog() {
    ISelect* backlog = GetPage(SYSTEM_PAGE_BACKLOG);
    return backlog ? backlog->Run().value : SYSTEM_PAGE_LEAVE;
}

void CGameSystem::OpenWindowModeDialog() {
    HidePopupMenu();
    SetLock(LOCK_WINDOW_MODE);
    ClearRequest(CAppEvent::kWindowMode);
    Restore restore([&] {
        ClearWheel();
        ClearLock(LOCK_WINDOW_MODE);
    });
    RunWindowModeDialog();
}

void CGameSystem::CaptureScreen() {
    const uint32_t status = GetGameStatus();
    if (!m_GameStatusOpen || !(status & GAME_STATUS_CAN_SAVE) || (status & GAME_STATUS_CAPTURED)) return;
    CPelmorDoc* doc = FindDocument();
    CSpriteLayer* capture = doc ? doc->GetEffectLayer(1) : nullptr;
    CDirect3DApp* app = FindDirect3DApp();
    if (capture && app) app->Capture(capture);
    SetGameStatusBits(GAME_STATUS_CAPTURED);
}

int CGameSystem::HideSceneWindows() {
    const int mask = (m_MesWnd && m_MesWnd->IsOpen() ? 1 : 0) | (m_Select && m_Select->IsOpen() ? 2 : 0);
    if (mask == 1) m_MesWnd->CloseAnimation();
    // The choices go with the window under them.
    if (mask & 2) m_Select->Hide(1);
    return mask;
}

void CGameSystem::RestoreSceneWindows(int mask) {
    if (mask == 1 && m_MesWnd) m_MesWnd->OpenWindow(ValueFlag(kFlagChoiceShown) == 1 ? 1 : 0);
    if ((mask & 2) && m_Select) m_Select->OpenAnimation();
}

CGameSystem* GetGameSystem() {
    if (!g_GameSystem) {
        g_GameSystem = new (std::nothrow) CGameSystem();
        if (!g_GameSystem) throw CExecException("システムオブジェクトの作成に失敗しました。");
        // The screen parts below reach the hub through its interface from here on.
        SetSystemHub(g_GameSystem);
    }
    return g_GameSystem;
}

CGameSystem* FindGameSystem() { return g_GameSystem; }

CMovieVolume* FindMovieVolume() { return g_GameSystem ? g_GameSystem->GetMovieVolume() : nullptr; }

void CreateGameSystem() { GetGameSystem()->Create(); }

void DeleteGameSystem() {
    if (!g_GameSystem) return;
    g_GameSystem->Destroy();
    if (FindSystemHub() == g_GameSystem) SetSystemHub(nullptr);
    delete g_GameSystem;
    g_GameSystem = nullptr;
}

IStandCharManager* GetStandCharManager() {
    return g_GameSystem ? g_GameSystem->GetStandChars() : nullptr;
}

void OpenSaveScreens() {
    if (g_GameSystem) g_GameSystem->OpenSave();
}

void OpenLoadScreens() {
    if (g_GameSystem) g_GameSystem->OpenLoad();
}

void OpenConfigScreens() {
    if (g_GameSystem) g_GameSystem->OpenConfig();
}

bool RunHubAutoSave() { return g_GameSystem && g_GameSystem->AutoSave(); }

IFunc* GetMessageFadeSprite() { return g_GameSystem ? g_GameSystem->GetMesFadeSprite() : nullptr; }

IMessageWindow* GetMessageWindow() {
    CMesWnd* window = g_GameSystem ? g_GameSystem->GetMesWnd() : nullptr;
    return window ? window->GetScriptPort() : nullptr;
}
