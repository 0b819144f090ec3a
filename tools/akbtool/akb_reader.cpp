#include "tools/akbtool/akb_reader.h"

#include <cstring>

#include "app/exceptions.h"
#include "render/akb.h"
#include "render/akb_lzss.h"
#include "render/dib.h"
#include "render/layer_file.h"

namespace akbtool {
namespace {

class CCount : public IAkbOutput {
public:
    void Put(const uint8_t*, size_t count) override { bytes += count; }
    uint64_t bytes = 0;
};

}  // namespace

bool DecodeAkb(const std::vector<uint8_t>& bytes, Picture& out, std::string* error) {
    auto fail = [error](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    if (bytes.size() > UINT32_MAX) return fail("the file is larger than 4 GiB");
    CAkb akb(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (const std::string& problem = akb.Check(); !problem.empty()) return fail(problem);
    const int width = akb.GetWidth();
    const int height = akb.GetHeight();
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 1 || height < 1) return fail("the picture has no pixels (" + size + ")");
    // A few header bytes can name a picture of 65535 x 65535: like the game's loader, the
    // tool refuses one larger than the largest layer before it reads or makes anything.
    const int largest = CLayerFile::kMaxPictureSide;
    if (width > largest || height > largest)
        return fail("the " + size + " picture is larger than the largest layer of " + std::to_string(largest) + " x " +
                    std::to_string(largest));
    // The game shows what a short stream gives; a file made to be read whole says so.
    CCount count;
    const uint64_t need = akb.StoredBytes();
    AkbLzssDecode(bytes.data() + akb.StreamOffset(), bytes.size() - akb.StreamOffset(), need, count);
    if (count.bytes < need)
        return fail("the picture data ends early: it yields " + std::to_string(count.bytes) + " of the " +
                    std::to_string(need) + " bytes of its stored rectangle");

    CDIB layer;
    try {
        layer.Create(width, height);
    } catch (const CExecException&) {
        return fail("no memory for a " + std::to_string(width) + " x " + std::to_string(height) + " picture");
    }
    if (!akb.Decode(&layer, 0, 0, nullptr, 0)) return fail("the picture does not decode");

    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.At(0, y), layer.GetBits() + layer.GetPixelOffset(0, y), static_cast<size_t>(width) * 4);
    return true;
}

}  // namespace akbtool
