// CLayerFile: the layer archive, the set of packed archives that holds the game's AKB
// pictures, and its picture loader.
#pragma once

#include <string>
#include <vector>

#include "core/archive_manager.h"
#include "platform/gfx/direct3d.h"
#include "platform/win_defs.h"
#include "render/layer.h"
#include "render/layer_buffer.h"

class CLayerFile : public CArchiveManager {
public:
    // Opens the archives of `list` (names separated by ";") as CArchiveManager does,
    // without Encode; a missing archive is skipped.
    explicit CLayerFile(const std::string& list);
    ~CLayerFile() override = default;

    // Reads the whole member `name` into `buffer`: 1, or 0 after a message box with what
    // failed (a missing member, an archive error, no memory for the buffer), in the
    // document's script-error format.
    virtual int ReadFile(const std::string& name, ILayerBuffer& buffer);

    // Decodes picture `name` into `layer` with its top-left at (x, y) (-1 means 0), or,
    // without a layer, into a new layer of `kind` made just large enough (the caller owns
    // it). An "AKB+" picture is laid over its base picture, loaded first into the same
    // layer. `rect` (when given) receives, with mode 0, the stored rectangle of an "AKB "
    // picture as its header gives it, else the picture's extent placed at (x, y).
    // Answers the layer, or null: silently for a file that is no AKB picture; after a
    // message box for a missing member, a picture that does not fit at (x, y) or in the
    // layer (which is then left untouched), or a damaged picture. A layer that cannot be
    // made throws CExecException.
    ILayer* LoadPicture(const std::string& name, ILayer* layer, int kind, RECT* rect, int x, int y, int mode);
    // The same at (0, 0) with mode 0.
    ILayer* LoadPicture(const std::string& name, ILayer* layer, int kind, RECT* rect);

    // The largest layer the loader makes for a picture, on either side: the largest
    // texture of the device.
    static constexpr int kMaxPictureSide = static_cast<int>(plat::gfx::Direct3D::kMaxTextureSide);

    // How many difference pictures may stand on one another.
    static constexpr size_t kMaxBaseDepth = 8;

private:
    // `loading` holds the upper-case names of the difference pictures whose bases are
    // being loaded, so that a base that leads back to one of them is refused.
    ILayer* LoadPictureFrom(const std::string& name, ILayer* layer, int kind, RECT* rect, int x, int y, int mode,
                            std::vector<std::string>& loading);
};
