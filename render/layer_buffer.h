// ILayerBuffer: the whole bytes of one file read from the layer archive, held while the
// picture is decoded.
#pragma once

#include <cstdint>
#include <memory>

#include "core/mem_base.h"

class ILayerBuffer : public CMemBase {
public:
    ILayerBuffer() = default;
    ~ILayerBuffer() override = default;
    ILayerBuffer(const ILayerBuffer&) = delete;
    ILayerBuffer& operator=(const ILayerBuffer&) = delete;

    // Drops the old block and makes one of n bytes; throws CString
    // "ファイルバッファの作成に失敗しました" when it cannot be had (the buffer is then empty).
    void Allocate(uint32_t n);

    uint8_t* GetData() const { return m_Data.get(); }
    uint32_t GetSize() const { return m_Size; }

private:
    std::unique_ptr<uint8_t[]> m_Data;
    uint32_t m_Size = 0;
};
