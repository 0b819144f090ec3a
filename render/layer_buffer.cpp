/*
 * Sizes the file buffer, freeing the old block first so the two never coexist.
 */
#include "render/layer_buffer.h"

#include <new>

#include "core/exceptions.h"

void ILayerBuffer::Allocate(uint32_t n) {
    m_Data.reset();
    m_Size = 0;
    m_Data.reset(new (std::nothrow) uint8_t[n == 0 ? 1 : n]);
    if (!m_Data) throw CString("ファイルバッファの作成に失敗しました");
    m_Size = n;
}
