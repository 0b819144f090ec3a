/*
 * Tears the singletons down one after another; the view is released before it is deleted, and
 * passed over when none exists.
 */
#include "script/game_singletons.h"

#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "render/direct3d_app.h"
#include "script/pelmor_doc.h"

void DeleteGameSingletons() {
    ReleaseDocument();
    if (CPelmorView* view = FindView()) {
        view->Release();
        DeleteView();
    }
    CInput::Release();
    DeleteDirect3DApp();
}
