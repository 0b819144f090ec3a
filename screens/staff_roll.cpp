/*
 * Shows title cards and then a scrolling credits picture over a song, all placed from the
 * milliseconds since Enter. CreateParts makes the sprites; Enter then starts the clock, the song
 * and the passes, each of which moves the parts in Tick and presents the frame. Tick raises m_Stop
 * at the end time, the passes cease, and Update clears m_Running to end the modal loop. Tick takes
 * the render lock before m_TickLock, so code that holds m_TickLock must not ask for the render
 * lock.
 */
#include "screens/staff_roll.h"

#include <algorithm>
#include <cmath>

#include "app/exceptions.h"
#include "app/get_time.h"
#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/render_control.h"
#include "media/wave_manager.h"
#include "platform/message_box.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "script/func_music.h"
#include "script/letter_host.h"
#include "script/pelmor_doc.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMemorySprite = 0, kTextureSprite = 2;

// The roll moves by its own height between rollStart and rollEnd: here 2800 pixels in 88100 -
// 11966 = 76134 ms, or one pixel in about 27 ms.
constexpr STAFF_VARIANT kVariant3 = {
    "staff_t.akb", 2800, 3, {"staff00_t.akb", "staff01_t.akb", "staff02_t.akb"},
    {{1366, 2033, 4033, 4666}, {5033, 5700, 7700, 8333}, {8700, 9366, 11366, 12366}},
    11966, 88100, "ED_short.wav"};
constexpr STAFF_VARIANT kOtherVariant = {
    "staff.akb", 3020, 2, {"staff00.akb", "staff01.akb", nullptr},
    {{1366, 2366, 5700, 6333}, {6700, 7700, 11033, 11933}, {}},
    11966, 88100, "ED_short-Inst.wav"};

constexpr const char* kFailure = "スタッフロールの作成に失敗しました。";

}  // namespace

const STAFF_VARIANT& GetStaffVariant(int32_t variant) { return variant == 3 ? kVariant3 : kOtherVariant; }

CStaff::CStaff() = default;

CStaff::~CStaff() {
    // The worker uses the sprites in its passes, so it is joined before they are released.
    StopWorker();
    ReleaseParts();
}

int CStaff::CreateParts(int32_t variant) {
    m_Variant = variant;
    m_Tables = &GetStaffVariant(variant);
    {
        CCriticalSectionLock lock(&m_TickLock);
        m_CurrentCard = 0;
    }
    const STAFF_VARIANT& v = *m_Tables;
    bool made = true;
    try {
        ReleaseParts();
        m_RollSprite.reset(CreateSprite(0, 0, kWidth, v.rollHeight, 0, kMemorySprite));
        RECT rect{};
        if (!m_RollSprite || !LoadSprite(v.roll, m_RollSprite.get(), kMemorySprite, 0, &rect, 0, 0)) made = false;
        for (int i = 0; i < v.cardCount; ++i) {
            // The cards go into the scripts' layers, which must be there.
            CSpriteLayer* layer = m_CardLayers[i] = FindSpriteLayer(kFirstCardLayer + i);
            if (!layer || !LoadSprite(v.cards[i], layer, kMemorySprite, -1, &rect, 0, 0)) {
                made = false;
                continue;
            }
            LockRender();
            layer->ILayer::SetAlpha(0, 0, kWidth, kHeight, 255);
            UnlockRender();
        }
        m_CardSprite.reset(CreateSprite(0, 0, kWidth, kHeight, 0, kTextureSprite));
        if (m_CardSprite)
            m_CardSprite->CSprite::SetAlpha(0);
        else
            made = false;
    } catch (const CExecException&) {
        made = false;
    }
    if (!made) g_App.MessageBox(kFailure, MB_OK);
    return made ? 1 : 0;
}

void CStaff::ReleaseParts() {
    LockRender();
    m_RollSprite.reset();
    m_CardSprite.reset();
    UnlockRender();
}

void CStaff::SetStartTime(uint32_t start) {
    CCriticalSectionLock lock(&m_TickLock);
    m_StartTime = start;
    // -1 differs from m_CardsDone, which makes the first tick copy card 0 into the card sprite.
    m_CurrentCard = -1;
    m_CardsDone = 0;
}

int32_t CStaff::GetCurrentCard() {
    CCriticalSectionLock lock(&m_TickLock);
    return m_CurrentCard;
}

int32_t CStaff::GetCardsDone() {
    CCriticalSectionLock lock(&m_TickLock);
    return m_CardsDone;
}

void CStaff::Enter() {
    m_Running = 1;
    m_Result = SELECT_RESULT{};
    m_Stop = 0;
    m_WorkerEnded = 0;
    if (!m_Tables) m_Tables = &GetStaffVariant(m_Variant);
    if (m_CardSprite) {
        LockRender();
        m_CardSprite->Show();
        UnlockRender();
    }
    SetStartTime(GetTime());
    CFuncMusic music;
    if (IWaveManager* channel = music.GetChannel(0)) {
        channel->SetVolume(music.GetVolume(0));
        channel->PlayName(m_Tables->song);
    }
    // The worker waits for the first frame event, so that it begins with everything above.
    m_StopEvent = std::make_unique<plat::Event>(true, false);
    m_FrameEvent = std::make_unique<plat::Event>(false, false);
    // m_Inline gets its value after Start has returned, yet Pass reads it on the worker. The frame
    // event set at the end of this method holds the worker back until then, so that Set must stay
    // last.
    m_Inline = !g_App.IsTaskThreadEnabled() || !m_Worker.Start([this] { return WorkerMain(); });
    m_InlinePassed = false;
    m_HasDrawn = false;
    m_FrameEvent->Set();
}

unsigned CStaff::WorkerMain() {
    while (!m_Stop.load() && !m_StopEvent->IsSet()) {
        m_FrameEvent->Wait(plat::kInfinite);
        // StopWorker also sets the frame event to wake this wait, so the stop is tested again
        // before a pass is made.
        if (m_Stop.load() || m_StopEvent->IsSet()) break;
        Pass();
        plat::Sleep(1);
        m_FrameEvent->Set();
    }
    m_WorkerEnded = 1;
    return 0;
}

void CStaff::Pass() {
    Tick();
    IRenderControl* control = GetRenderControl();
    if (!control) return;
    if (m_Inline) {
        const Look look = CurrentLook();
        if (m_HasDrawn && look == m_LastDrawn) return;
        m_LastDrawn = look;
        m_HasDrawn = true;
    }
    control->RedrawNow();
}

CStaff::Look CStaff::CurrentLook() {
    CCriticalSectionLock lock(&m_TickLock);
    Look look;
    look.card = m_CurrentCard;
    if (m_CardSprite) look.alpha = m_CardSprite->GetAlpha();
    if (m_RollSprite) {
        look.top = m_RollSprite->GetRect().top;
        look.rollShown = m_RollSprite->IsVisible() == 1;
    }
    return look;
}

void CStaff::Update() {
    if (m_Inline && !m_Stop.load()) {
        // The loop spins far faster than the clock moves; a tick and a frame for each
        // spin would draw the same frame over and over and starve the game's time.
        const uint32_t now = GetTime();
        if (!m_InlinePassed || now != m_LastInlinePass) {
            m_InlinePassed = true;
            m_LastInlinePass = now;
            Pass();
        }
    }
    // With a worker, its end is waited for and not just m_Stop; inline, the tick that set m_Stop
    // has already returned.
    if (m_WorkerEnded.load() || (m_Inline && m_Stop.load())) m_Running = 0;
}

void CStaff::Cancel() {
    if (!TestStateFlag(kCancelAllowed)) return;
    m_Running = 0;
    m_Result = SELECT_RESULT{0, 1, ""};
    ISelect::Cancel();
}

void CStaff::StopWorker() {
    // The flag goes first, then the events that wake a waiting worker, then the join. The events
    // are destroyed last because the worker uses them until it ends. A second call finds nothing
    // to join.
    m_Stop = 1;
    if (m_Worker.Joinable()) {
        if (m_StopEvent) m_StopEvent->Set();
        if (m_FrameEvent) m_FrameEvent->Set();
        m_Worker.Join();
    }
    m_StopEvent.reset();
    m_FrameEvent.reset();
}

void CStaff::Leave() { StopWorker(); }

void CStaff::Tick() {
    const STAFF_VARIANT& v = m_Tables ? *m_Tables : GetStaffVariant(m_Variant);
    CCriticalSectionLock drawing(&RenderLock);
    CCriticalSectionLock lock(&m_TickLock);
    // Unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFF0 and a reading
    // of 0x10 give 32 ms.
    const uint32_t t = GetTime() - m_StartTime;
    if (t >= kEndTime) {
        m_Stop = 1;
        return;
    }
    TickCards(t);
    if (m_RollSprite && t >= v.rollStart && t <= v.rollEnd) {
        // Widened to 64 bits before the multiplication by a negative height, which unsigned
        // arithmetic would wrap. For variant 3 the top is 720 at 11966 ms, 38067 * -2800 / 76134 +
        // 720 = -680 at 50033 ms, and -2080 at 88100 ms, where the picture's bottom edge meets the
        // screen's.
        const int64_t top = static_cast<int64_t>(t - v.rollStart) * -v.rollHeight / (v.rollEnd - v.rollStart) + kHeight;
        m_RollSprite->SetPosition(0, static_cast<int>(top));
        m_RollSprite->Show();
    }
}

// m_CardsDone is both the number of finished cards and the index of the next one. Before a card's
// inStart no branch below applies, so the card sprite keeps the alpha 0 it had.
void CStaff::TickCards(uint32_t t) {
    const STAFF_VARIANT& v = *m_Tables;
    CSpriteLayer* card = m_CardSprite.get();
    if (!card || m_CardsDone >= v.cardCount) return;
    if (m_CurrentCard != m_CardsDone) {
        // The next card begins only once the one before counts as done. A card whose
        // layer was missing (reported when the parts were made) shows nothing rather
        // than the card before it again.
        m_CurrentCard = m_CardsDone;
        if (CSpriteLayer* source = m_CardLayers[m_CurrentCard])
            card->Copy(0, 0, kWidth, kHeight, source, 0, 0, 1);
        else
            card->FillRect(0, 0, kWidth, kHeight, 0, 1);
    }
    const STAFF_CARD& c = v.times[m_CurrentCard];
    // Counting the card done once, however late the tick that sees its end comes.
    auto done = [this] {
        if (m_CurrentCard == m_CardsDone) ++m_CardsDone;
    };
    if (t >= c.inStart && t <= c.inEnd) {
        card->CSprite::SetAlpha(static_cast<int>((t - c.inStart) * 255 / (c.inEnd - c.inStart)));
    } else if (t >= c.outStart && t <= c.outEnd) {
        // Computed in double because outStart - t is negative after the first moment. For variant
        // 3's first card, 4350 ms gives -317 * 255 / 633, about -127.7, so the alpha is 127; at
        // 4664 ms it truncates to 0 and the card is done 2 ms before outEnd.
        const double fall = (static_cast<double>(c.outStart) - t) * 255.0 / (c.outEnd - c.outStart);
        const int alpha = std::max(0, static_cast<int>(std::trunc(255.0 + fall)));
        card->CSprite::SetAlpha(alpha);
        if (alpha == 0) done();
    } else if (t > c.inEnd && t < c.outStart) {
        if (card->GetAlpha() != 255) card->CSprite::SetAlpha(255);
    } else if (t > c.outEnd) {
        // Reached when no tick fell on the end of the fade. A tick finishes at most one card, so
        // overdue cards are worked off one per tick.
        if (card->GetAlpha() != 0) card->CSprite::SetAlpha(0);
        done();
    }
}

int32_t RunStaffRoll(int32_t variant) {
    // Without a document and its input there is nothing to show the roll on.
    if (!GetDocument() || !GetInput()) return -1;
    // A local object, so that an exception leaving Run still joins the worker through the
    // destructor.
    CStaff staff;
    // Parts that could not be made were reported by CreateParts; the roll runs with the
    // rest (the song, the credits and whatever cards there are) all the same.
    staff.CreateParts(variant);
    return staff.Run().value;
}
