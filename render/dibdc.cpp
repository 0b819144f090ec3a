/*
 * Adds a device context to the base class's pixels, reset on Destroy.
 */
#include "render/dibdc.h"

void CDIBDC::Create(int width, int height) {
    CreatePixels(width, height, "CDIBDC::Create : DIBセクションの取得に失敗しました");
}

void CDIBDC::Destroy() {
    m_DC = plat::DeviceContext();
    CMemoryLayer::Destroy();
}
