#include "render/layer_factory.h"

#include <new>

#include "app/exceptions.h"
#include "render/dib.h"
#include "render/dibdc.h"

ILayer* CreateLayer(int kind) {
    ILayer* layer = nullptr;
    switch (kind) {
    case 0:
        layer = new (std::nothrow) CDIB;
        break;
    case 1:
        layer = new (std::nothrow) CDIBDC;
        break;
    default:
        return nullptr;
    }
    if (!layer) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    return layer;
}
