// Layers for the raster tests: the two memory layers and a top-down layer shaped like a
// texture layer, all recording their locks; and pixel helpers in image coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/dib.h"
#include "render/dibdc.h"
#include "render/layer.h"

namespace layer_test {

// Rows stored first row first with a positive pitch, as a locked texture gives them.
class CTopDownLayer : public ILayer {
public:
    void Create(int width, int height) override;
    void Destroy() override { m_Pixels.clear(); }
    int GetKind() override { return 2; }
    int GetPixelOffset(int x, int y) override { return y * GetStride() + 4 * x; }
    int GetPitch() override { return GetStride(); }
    uint8_t* GetBits() override;

private:
    std::vector<uint32_t> m_Pixels;
};

// What a test reads back about a layer's locks.
struct LOCK_RECORD {
    std::string name;
    std::vector<std::string>* log = nullptr;  // "lock NAME" / "unlock NAME", when set
    bool failLock = false;                    // Lock throws, as a lost texture's does
    int locks = 0;
    int unlocks = 0;
};

template <class Base>
class CLockRecording : public Base {
public:
    int Lock() override {
        if (record.failLock) throw std::runtime_error("lock refused");
        ++record.locks;
        if (record.log) record.log->push_back("lock " + record.name);
        return Base::Lock();
    }
    int Unlock() override {
        ++record.unlocks;
        if (record.log) record.log->push_back("unlock " + record.name);
        return Base::Unlock();
    }

    LOCK_RECORD record;
};

enum class Layout { BottomUp, BottomUpDC, TopDown };
const char* LayoutName(Layout layout);

// A created layer of the layout, with its lock record.
struct TestLayer {
    std::unique_ptr<ILayer> layer;
    LOCK_RECORD* record = nullptr;

    ILayer& operator*() const { return *layer; }
    ILayer* operator->() const { return layer.get(); }
    ILayer* get() const { return layer.get(); }
};
TestLayer MakeLayer(Layout layout, int width, int height);

uint32_t PixelAt(ILayer& layer, int x, int y);
void SetPixelAt(ILayer& layer, int x, int y, uint32_t value);
// Every pixel in image order (row 0 first).
std::vector<uint32_t> Pixels(ILayer& layer);
// Distinct values that no operation in the tests produces by chance.
void FillGuardPattern(ILayer& layer, uint32_t tag);
// Pseudo-random pixels, alpha 0 and 255 among them.
void FillRandom(ILayer& layer, uint32_t seed);
// A 64-bit FNV-1a fingerprint of pixels, byte by byte, for tables of expected pictures.
uint64_t Fingerprint(const std::vector<uint32_t>& pixels);

}  // namespace layer_test
