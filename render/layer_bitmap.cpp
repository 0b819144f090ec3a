/*
 * Builds a complete bitmap file in memory from a layer's pixels, then writes it out in one call.
 * The layer is locked only while its pixels are copied, so no lock is held during file access or
 * while the message box is up. ScreenshotPath returns an empty string for a refused name, which
 * WriteLayerBitmap turns into false without a message.
 */
#include "render/layer_bitmap.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"
#include "render/layer_access.h"

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kPixelOffset = kFileHeaderSize + sizeof(BITMAPINFOHEADER);
// Rows need no padding: 1280 × 3 = 3840 bytes is already a multiple of 4, as the format requires.
constexpr uint32_t kImageSize = kBitmapWidth * kBitmapHeight * 3;

// Storing byte by byte gives little-endian order at any address; the size field at offset 2 is not
// 4-byte aligned.
void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool WriteLayerBitmap(ILayer* layer, const std::string& path) {
    if (path.empty() || layer == nullptr) return false;
    if (layer->GetWidth() < kBitmapWidth || layer->GetHeight() < kBitmapHeight) return false;

    // The vector starts zeroed, so the header fields not set below are 0.
    std::vector<uint8_t> file(kPixelOffset + kImageSize);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    PutU32(h + 2, kPixelOffset + kImageSize);
    PutU32(h + 10, kPixelOffset);
    uint8_t* info = h + kFileHeaderSize;
    PutU32(info + 0, sizeof(BITMAPINFOHEADER));
    PutU32(info + 4, kBitmapWidth);
    PutU32(info + 8, kBitmapHeight);
    PutU16(info + 12, 1);
    PutU16(info + 14, 24);
    PutU32(info + 16, BI_RGB);
    PutU32(info + 20, kImageSize);

    {
        layer_access::CLayerLock lock(*layer);
        uint8_t* out = h + kPixelOffset;
        // Bitmap files keep the bottom row first.
        for (int y = kBitmapHeight - 1; y >= 0; --y) {
            // The address is looked up per row, so either row order in memory works.
            const uint8_t* row = layer->GetBits() + layer->GetPixelOffset(0, y);
            for (int x = 0; x < kBitmapWidth; ++x, row += 4, out += 3) {
                out[0] = row[0];
                out[1] = row[1];
                out[2] = row[2];
            }
        }
        lock.Unlock();
    }

    CFile writer;
    bool written =
        writer.OpenWrite(path, CREATE_ALWAYS) && writer.Write(file.data(), static_cast<uint32_t>(file.size()));
    // Read before Close, so that an open or write error takes precedence over one from closing.
    int error = writer.GetLastError();
    // Close puts the new file in place; after a failed write it drops it and keeps the old one.
    written = writer.Close() && written;
    if (!written) {
        if (error == 0) error = writer.GetLastError();
        std::string text = FormatString("スクリーンショットを保存できませんでした。\n%s", path.c_str());
        if (error != 0) AppendFormat(text, "\n%s", plat::Utf8ToSjis(plat::ErrorText(error)).c_str());
        App().MessageBox(text, MB_OK | MB_ICONERROR);
    }
    return written;
}

std::string ScreenshotPath(const std::string& name) {
    if (!plat::IsSafeRelativeName(name)) return "";
    return App().GetSaveDirectory() + name;
}
