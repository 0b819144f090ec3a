// The game-function sub-commands that capture the screen and write files: the automatic
// save, screenshots and blank save thumbnails.
#include <algorithm>
#include <vector>

#include "core/config_accessors.h"
#include "core/save_file_names.h"
#include "core/str_util.h"
#include "render/direct3d_app.h"
#include "render/layer_bitmap.h"
#include "render/sprite_layer.h"
#include "script/flag_set.h"
#include "script/func_exec.h"
#include "script/game_status.h"
#include "script/pelmor_doc.h"
#include "script/script_host.h"
#include "script/value_file.h"

namespace {

// Value flag 54: the automatic save at this point has been taken already.
constexpr size_t kAutoSaveTaken = 54;

// The document's capture layer (its second effect layer) with the scene rendered into
// it; null when there is no renderer or no such layer.
CSpriteLayer* CaptureScene(CPelmorDoc* doc) {
    CDirect3DApp* app = FindDirect3DApp();
    CSpriteLayer* layer = doc ? doc->GetEffectLayer(1) : nullptr;
    if (!app || !layer || !app->Capture(layer)) return nullptr;
    return layer;
}

}  // namespace

void CFuncExec::AutoSave() {
    SCRIPT_VALUE* taken =
        m_Flags && kAutoSaveTaken < m_Flags->valueFlags.size() ? &m_Flags->valueFlags[kAutoSaveTaken] : nullptr;
    if (!taken || taken->value == 0) {
        // Saving is possible for as long as this save runs.
        SetGameStatusBits(GAME_STATUS_CAN_SAVE);
        if (taken) *taken = SCRIPT_VALUE::Integer(1);
        // The thumbnail is made from this capture, taken afresh; the save keeps value
        // flag 54 at 1, so that resuming from it here does not save again.
        ClearGameStatusBits(GAME_STATUS_CAPTURED);
        if (CaptureScene(m_Doc)) SetGameStatusBits(GAME_STATUS_CAPTURED);
        ScriptHost().RunHubAutoSave();
        ClearGameStatusBits(GAME_STATUS_CAN_SAVE);
    }
    // A non-zero flag on entry suppresses exactly one automatic save.
    if (taken) *taken = SCRIPT_VALUE::Integer(0);
}

void CFuncExec::Screenshot(const std::string& name) {
    // The name comes from a script: it may only name a file inside the save folder.
    const std::string path = ScreenshotPath(name);
    if (path.empty()) {
        m_Doc->ShowScriptError(FormatString("%s はスクリーンショットのファイル名に使えません。", name.c_str()));
        return;
    }
    if (CSpriteLayer* layer = CaptureScene(m_Doc)) WriteLayerBitmap(layer, path);
}

void CFuncExec::WriteBlankThumbnail(int32_t n, int32_t w, int32_t h) {
    // A thumbnail is never larger than the screen it shrinks: the size a script gives is
    // bounded by it, so that no script can ask for gigabytes.
    const ScreenSize screen = GetOriginalSize();
    const size_t width = static_cast<size_t>(std::clamp(w, 0, std::max(screen.width, 0)));
    const size_t height = static_cast<size_t>(std::clamp(h, 0, std::max(screen.height, 0)));
    const std::vector<uint8_t> zeros(width * height * 4);
    // A file that cannot be opened is passed over; one that fails while written is shown.
    WriteSaveFile(GetThumbnailFileName(static_cast<unsigned>(n)), zeros, false);
}
