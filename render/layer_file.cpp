/*
 * Reads a picture from the archive into memory, checks it and decodes it into the caller's layer
 * or a new one. The public loaders end in LoadPictureFrom, which calls itself for the base of a
 * difference picture and then lays the difference over the result. The whole chain draws into one
 * layer and shares one list of names, which stops circular bases. Size and damage checks come
 * before a layer is made or drawn on, and each level repeats them for its own picture.
 */
#include "render/layer_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/archive_host.h"
#include "core/exceptions.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "render/akb.h"
#include "render/dib.h"
#include "render/layer_access.h"
#include "render/layer_factory.h"

namespace {

// Pure green in a difference picture lets the base show through.
constexpr uint32_t kDifferenceKey = 0x00FF00;

// Changes ASCII letters only, in a copy, so the caller keeps the original spelling for messages
// and for opening the file.
std::string UpperCase(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

// Takes 64-bit edges so that a right or bottom beyond INT32_MAX is shown as computed, not wrapped.
std::string RangeLines(const std::string& name, int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return FormatString("LoadPicture image range error : %s\n", name.c_str()) +
           FormatString("  Image range > Left = %4lld, Top = %4lld, Right = %4lld, Bottom = %4lld\n",
                        static_cast<long long>(left), static_cast<long long>(top), static_cast<long long>(right),
                        static_cast<long long>(bottom));
}

void ShowDataError(const std::string& name, const std::string& problem) {
    App().MessageBox(FormatString("LoadPicture image data error : %s\n  %s\n", name.c_str(), problem.c_str()), MB_OK);
}

}  // namespace

CLayerFile::CLayerFile(const std::string& list) : CArchiveManager(list, false, false) {}

int CLayerFile::ReadFile(const std::string& name, ILayerBuffer& buffer) {
    try {
        OpenFile(name);
        // The size is that of the member just opened, so this must follow OpenFile.
        buffer.Allocate(GetSize());
        ReadAll(buffer.GetData(), buffer.GetSize());
        CloseFile();
        return 1;
    } catch (const CString& text) {
        // Allocate can throw after the member was opened, so this path closes it too. Exceptions
        // other than CString pass on to the caller.
        CloseFile();
        IArchiveHost* host = GetArchiveHost();
        App().MessageBox(host ? host->FormatError(text) : std::string(text), MB_OK);
        return 0;
    }
}

ILayer* CLayerFile::LoadPicture(const std::string& name, ILayer* layer, int kind, RECT* rect) {
    return LoadPicture(name, layer, kind, rect, 0, 0, 0);
}

ILayer* CLayerFile::LoadPicture(const std::string& name, ILayer* layer, int kind, RECT* rect, int x, int y, int mode) {
    // Starts empty for each outside call and is passed by reference through the recursion.
    std::vector<std::string> loading;
    return LoadPictureFrom(name, layer, kind, rect, x, y, mode, loading);
}

ILayer* CLayerFile::LoadPictureFrom(const std::string& name, ILayer* layer, int kind, RECT* rect, int x, int y,
                                    int mode, std::vector<std::string>& loading) {
    if (x == -1) x = 0;
    if (y == -1) y = 0;

    ILayerBuffer buffer;
    if (!ReadFile(name, buffer)) return nullptr;
    // The picture works from the buffer's pointer, so the buffer is declared first and outlives
    // it.
    CAkb akb(buffer.GetData(), buffer.GetSize());
    if (!akb.IsPicture()) return nullptr;

    const int width = akb.GetWidth();
    const int height = akb.GetHeight();
    const int64_t right = int64_t{x} + width;
    const int64_t bottom = int64_t{y} + height;
    // The sums are 64-bit: x = 2147483647 with width 1 gives 2147483648 and is refused, where an
    // int would overflow. The casts of right and bottom to int further down rely on this test.
    if (x < 0 || y < 0 || right < 1 || bottom < 1 || right > INT32_MAX || bottom > INT32_MAX) {
        App().MessageBox(RangeLines(name, x, y, right, bottom), MB_OK);
        return nullptr;
    }
    // The full extent must fit, not just the stored rectangle: a picture 640 wide at x = 10 needs
    // a layer 650 wide. A base picture meets this test too, against the layer sized for the
    // picture above it.
    if (layer && (layer->GetWidth() < right || layer->GetHeight() < bottom)) {
        App().MessageBox(RangeLines(name, x, y, right, bottom) +
                             FormatString("  Layer range > Left = %4d, Top = %4d, Right = %4d, Bottom = %4d\n", 0, 0,
                                          layer->GetWidth(), layer->GetHeight()),
                         MB_OK);
        return nullptr;
    }
    // A damaged picture is refused before any layer is touched or made.
    if (const std::string& problem = akb.Check(); !problem.empty()) {
        ShowDataError(name, problem);
        return nullptr;
    }
    // A few header bytes can ask for a picture of 65535 × 65535: a layer is made only
    // for a picture the game can show, no larger than the largest texture.
    if (!layer && (right > kMaxPictureSide || bottom > kMaxPictureSide)) {
        ShowDataError(name, FormatString("the picture of %d x %d at (%d, %d) is larger than the largest layer of %d x %d",
                                         width, height, x, y, kMaxPictureSide, kMaxPictureSide));
        return nullptr;
    }
    std::string baseName;
    if (akb.IsDifference()) {
        baseName = akb.GetBaseName();
        // Added before the search, so a picture that names itself as its base is caught as well.
        // Nothing is removed later, because each picture has one base and the list follows a
        // single chain.
        loading.push_back(UpperCase(name));
        if (std::find(loading.begin(), loading.end(), UpperCase(baseName)) != loading.end()) {
            ShowDataError(name, "its base picture " + baseName + " leads back to a picture being loaded");
            return nullptr;
        }
        // The list already counts this picture, so eight difference pictures pass and the ninth is
        // refused.
        if (loading.size() > kMaxBaseDepth) {
            ShowDataError(name, FormatString("more than %u difference pictures stand on one another",
                                             static_cast<unsigned>(kMaxBaseDepth)));
            return nullptr;
        }
    }

    // Owns a new layer until the end, so an early return or an exception frees it; a layer passed
    // in is never freed here.
    std::unique_ptr<ILayer> created;
    if (!layer) {
        created.reset(CreateLayer(kind));
        if (!created) return nullptr;
        created->Create(static_cast<int>(right), static_cast<int>(bottom));
        layer = created.get();
    }

    // Declared after created, so it is destroyed before the layer it refers to. The recursive call
    // locks the same layer again, so locks nest.
    layer_access::CLayerLock lock(*layer);
    RECT stored{};
    if (!akb.IsDifference()) {
        if (!akb.Decode(layer, x, y, &stored, mode)) return nullptr;
    } else {
        // The layer is set by now, so the base is drawn into it and no second one is made. The
        // base also fills rect, which this picture overwrites below.
        if (!LoadPictureFrom(baseName, layer, kind, rect, x, y, mode, loading)) return nullptr;
        // The difference is decoded apart and laid over the base by its colour key, as
        // much of its stored rectangle as lies inside the layer.
        const RECT r = akb.GetStoredRect();
        const int64_t left = int64_t{x} + r.left, top = int64_t{y} + r.top;
        // Clips at the layer's right edge: with left = 700, a stored width of 200 and a layer 800
        // wide, 100 columns remain. An empty stored rectangle leaves the base as the result.
        const int64_t columns = std::min<int64_t>(int64_t{r.right} - r.left, layer->GetWidth() - left);
        const int64_t rows = std::min<int64_t>(int64_t{r.bottom} - r.top, layer->GetHeight() - top);
        if (columns >= 1 && rows >= 1) {
            CDIB difference;
            difference.Create(static_cast<int>(columns), static_cast<int>(rows));
            // The negative offset brings the stored rectangle's corner to (0, 0) of the small
            // picture: with r.left = 100, column 100 lands in column 0.
            if (!akb.Decode(&difference, -r.left, -r.top, &stored, mode)) return nullptr;
            layer->ColorKeyCopy(static_cast<int>(left), static_cast<int>(top), static_cast<int>(columns),
                                static_cast<int>(rows), &difference, 0, 0, kDifferenceKey);
        }
    }
    if (rect) {
        if (mode != 0 || akb.IsDifference())
            *rect = RECT{x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
        else
            *rect = akb.GetStoredRect();
    }
    lock.Unlock();
    // Ownership of a new layer passes to the caller here.
    return created ? created.release() : layer;
}
