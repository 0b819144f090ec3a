#include "scene/wait_eff.h"

#include "render/document_sprites.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"

namespace {
// Sheet columns: three marks, the last mark of a row still growing, the last of a
// complete row.
constexpr int kGrowingEnd = 324;
constexpr int kCompleteEnd = 432;
constexpr int kFrameStep = 40;
}  // namespace

CWaitEff::~CWaitEff() = default;

// The sheet is read here, on the main thread, rather than when the step begins on the
// task thread: the layer archive serves one thread.
void CWaitEff::Create() {
    m_Screen = FindDocumentLayerOrShow(kScreenLayer);
    if (!m_Screen) return;
    m_Sheet = LoadEffectPicture("wait.akb", 0, -1);
    if (!m_Sheet) m_Screen = nullptr;
}

void CWaitEff::DrawCell(int cellX, int x) { m_Screen->Copy(x, kRowY, kCell, kCell, m_Sheet.get(), cellX, 0, 1); }

void CWaitEff::Start() {
    if (!m_Sheet) return;
    DrawCell(kGrowingEnd, (kScreenPictureWidth - kCell) / 2);
}

void CWaitEff::Update(int step, int) {
    if (!m_Sheet || step % kFrameStep != 0) return;
    const int k = step / kFrameStep;
    if (k <= 3) {
        const int x = (kScreenPictureWidth - kCell - kCell * k) / 2;
        for (int i = 0; i < k; ++i) DrawCell(kCell * i, x + kCell * i);
        DrawCell(kGrowingEnd, x + kCell * k);
    } else {
        const int x = (kScreenPictureWidth - kCell * k) / 2;
        for (int i = 0; i < 3; ++i) DrawCell(kCell * i, x + kCell * i);
        DrawCell(kCompleteEnd, x + kCell * 3);
    }
}

void CWaitEff::End() {
    if (!m_Sheet) return;
    for (int i = 0; i < 3; ++i) DrawCell(kCell * i, 424 + kCell * i);
    DrawCell(kCompleteEnd, 424 + kCell * 3);
    m_Sheet.reset();
}
