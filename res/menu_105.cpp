// Menu 105: the main window's menu bar. Item texts use "&" for the access key and a tab
// before the key name.
#include "platform/win_defs.h"
#include "res/resources.h"

namespace res {
namespace {

plat::MenuItem Item(unsigned id, const char* text) {
    plat::MenuItem item;
    item.id = id;
    item.text = text;
    return item;
}

// Carries neither id nor text, only the flag.
plat::MenuItem Separator() {
    plat::MenuItem item;
    item.separator = true;
    return item;
}

// The popup entry gets no command id of its own; only the items inside it have one. The list is
// taken by value and moved in.
plat::MenuItem Popup(const char* text, std::vector<plat::MenuItem> items) {
    plat::MenuItem item;
    item.text = text;
    item.popup = std::move(items);
    return item;
}

std::unique_ptr<plat::Menu> Menu105() {
    auto menu = std::make_unique<plat::Menu>();
    menu->items = {
        Popup("ゲーム(&G)", {Item(40001, "ゲームを終了(&X)\tAlt+F4"), Item(40002, "タイトルに戻る(&T)")}),
        Popup("画面(&V)", {Item(40003, "最小化(&N)"), Item(40004, "フルスクリーン(&F)\tAlt+Enter"),
                            Item(40005, "ウィンドウ(&W)\tAlt+Enter"), Separator(), Item(40006, "ウィンドウ設定(&S)...")}),
        Popup("テキスト(&M)", {Item(40007, "既読スキップ(&R)"), Item(40008, "オートモード(&A)\tF1")}),
        Item(40009, "設定(&C)"),
        Popup("ヘルプ(&H)", {Item(40035, "マニュアル(&M)"), Item(40029, "バージョン情報(&A)...")}),
    };
    return menu;
}

}  // namespace

// Each call builds a separate menu that the caller owns, so changing one copy doesn't affect
// another.
std::unique_ptr<plat::Menu> LoadMenu(unsigned id) {
    if (id == 105) return Menu105();
    return nullptr;
}

// The key names in the menu texts are only text, so they must be kept in step with this table by
// hand. Alt+Enter sends 40011, not the 40004 or 40005 of the two items that show it. The table is
// static and stays owned here.
const plat::AcceleratorTable* LoadAccelerators(unsigned id) {
    // Table 108: virtual keys, no inversion.
    static const plat::AcceleratorTable table108 = {
        {FVIRTKEY | FALT, VK_F4, 40001},
        {FVIRTKEY | FALT, VK_RETURN, 40011},
        {FVIRTKEY, VK_F1, 40008},
    };
    return id == 108 ? &table108 : nullptr;
}

}  // namespace res
