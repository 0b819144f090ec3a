/*
 * Keeps a layer's pixels in one block and turns coordinates into byte offsets from the header's
 * size, so header and block must change together.
 */
#include "render/memory_layer.h"

#include <cstdint>
#include <limits>
#include <new>

#include "core/exceptions.h"

void CMemoryLayer::Destroy() { m_Bits.Reset(); }

int CMemoryLayer::GetPixelOffset(int x, int y) {
    const int stride = m_InfoHeader.biWidth * 4;
    // In a layer 4 wide and 3 high, (1, 0) lies at 2 × 16 + 4 = 36.
    return (m_InfoHeader.biHeight - 1 - y) * stride + 4 * x;
}

int CMemoryLayer::GetPitch() { return -(m_InfoHeader.biWidth * 4); }

uint8_t* CMemoryLayer::GetBits() { return reinterpret_cast<uint8_t*>(m_Bits.data()); }

void CMemoryLayer::SetSize(int width, int height) {
    Destroy();
    Create(width, height);
    ILayer::SetSize(width, height);
}

void CMemoryLayer::CreatePixels(int width, int height, const char* failureText) {
    ILayer::Create(width, height);
    m_Bits.Reset();
    // Widened before multiplying: 32768 × 16384 pixels need 2147483648 bytes, one above the limit,
    // and are refused.
    const int64_t bytes = int64_t{width} * height * 4;
    if (width < 0 || height < 0 || bytes > std::numeric_limits<int32_t>::max()) throw CExecException(failureText);
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Zero, as a new DIB section is, without a pass that writes the zeros.
    if (!m_Bits.Allocate(pixels)) throw CExecException(failureText);
}
