/*
 * Gives the layer classes their shared part: Create describes an uncompressed 32-bit picture in
 * m_InfoHeader, the dimension getters read that header back, and GetPixel builds on the bits and
 * offset that a derived class supplies.
 */
#include "render/layer.h"

void ILayer::Create(int width, int height) {
    m_InfoHeader = BITMAPINFOHEADER{};
    m_InfoHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_InfoHeader.biWidth = width;
    m_InfoHeader.biHeight = height;  // positive: bottom-up
    m_InfoHeader.biPlanes = 1;
    m_InfoHeader.biBitCount = 32;
    m_InfoHeader.biCompression = BI_RGB;
    m_InfoHeader.biSizeImage = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
}

uint8_t* ILayer::GetPixel(int x, int y) { return GetBits() + GetPixelOffset(x, y); }

const BITMAPINFOHEADER& ILayer::GetInfoHeader() { return m_InfoHeader; }

int ILayer::GetWidth() { return m_InfoHeader.biWidth; }

int ILayer::GetHeight() { return m_InfoHeader.biHeight; }

int ILayer::GetStride() { return m_InfoHeader.biBitCount / 8 * m_InfoHeader.biWidth; }

int ILayer::Lock() { return 0; }

int ILayer::Unlock() { return 0; }

// Records the request only; the header, and so GetWidth and GetHeight, keeps what Create was
// given.
void ILayer::SetSize(int width, int height) { m_RequestedSize = {width, height}; }

LAYER_SIZE ILayer::GetSize() { return m_RequestedSize; }

const MULTIPLY_TABLE& ILayer::GetMultiplyTable() { return MultiplyTable; }

