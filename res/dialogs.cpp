// Dialog templates. Rectangles are in pixels of the dialog's client area; a radio group
// runs from a control marked as a group start to the next such control.
#include <map>
#include <mutex>

#include "res/dialog_resources.h"

namespace res {
namespace {

using plat::ControlKind;
using plat::ControlTemplate;
using plat::DialogTemplate;
using plat::TextAlign;

ControlTemplate Control(int id, ControlKind kind, const char* text, int left, int top, int right, int bottom) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.rect = {left, top, right, bottom};
    return c;
}

ControlTemplate GroupStart(ControlTemplate c) {
    c.group = true;
    return c;
}

ControlTemplate Aligned(ControlTemplate c, TextAlign align) {
    c.align = align;
    return c;
}

// 111: the window settings, a tab control with one page for the full screen and one
// for the window size.
DialogTemplate Dialog111() {
    DialogTemplate d;
    d.id = 111;
    d.caption = "ウィンドウ設定";
    d.width = 484;
    d.height = 442;
    ControlTemplate tab = Control(1001, ControlKind::Tab, "", 8, 8, 476, 400);
    tab.ownerDraw = true;
    d.controls = {
        tab,
        Control(1011, ControlKind::PushButton, "すべて初期設定に戻す", 8, 408, 168, 434),
        Control(1, ControlKind::DefPushButton, "OK", 308, 408, 388, 434),
        Control(2, ControlKind::PushButton, "キャンセル", 396, 408, 476, 434),
    };
    return d;
}

// 113: how the full screen is made and how the picture fills it.
DialogTemplate Dialog113() {
    DialogTemplate d;
    d.id = 113;
    d.child = true;
    d.width = 468;
    d.height = 366;
    d.controls = {
        Control(-1, ControlKind::GroupBox, "フルスクリーンの方式", 8, 4, 460, 70),
        GroupStart(Control(1004, ControlKind::RadioButton, "仮想フルスクリーン（画面モードを変えずに画面全体に表示）", 20, 24, 456, 44)),
        Control(1005, ControlKind::RadioButton, "フルスクリーン（画面モードを切り替える）", 20, 45, 456, 65),
        Control(1006, ControlKind::ListView, "", 8, 78, 460, 206),
        Control(1019, ControlKind::Label, "★：現在のデスクトップの画面モード", 8, 214, 280, 232),
        GroupStart(Control(1020, ControlKind::CheckBox, "すべての画面モードを表示", 282, 210, 460, 232)),
        Control(-1, ControlKind::GroupBox, "フルスクリーンでの表示方法", 8, 240, 460, 324),
        GroupStart(Control(1003, ControlKind::RadioButton, "等倍で表示する", 20, 258, 236, 278)),
        Control(1007, ControlKind::RadioButton, "縦横比を保って画面に合わせる", 20, 278, 236, 298),
        Control(1008, ControlKind::RadioButton, "縦横比を保って横幅に合わせる", 20, 298, 236, 318),
        Control(1009, ControlKind::RadioButton, "縦横比を保って高さに合わせる", 240, 258, 456, 278),
        Control(1012, ControlKind::RadioButton, "画面全体に引き伸ばす", 240, 278, 456, 298),
        GroupStart(Control(1010, ControlKind::PushButton, "テスト", 252, 332, 332, 358)),
        Control(1011, ControlKind::PushButton, "初期設定に戻す", 340, 332, 460, 358),
    };
    return d;
}

// 114: the size of the window, in percent of the game's picture.
DialogTemplate Dialog114() {
    DialogTemplate d;
    d.id = 114;
    d.child = true;
    d.width = 468;
    d.height = 366;
    d.controls = {
        Control(-1, ControlKind::GroupBox, "ウィンドウの大きさ", 8, 4, 460, 150),
        Control(-1, ControlKind::Label, "ウィンドウで表示するときのゲーム画面の大きさを選んでください。", 20, 26, 448, 44),
        Control(1015, ControlKind::Trackbar, "", 20, 52, 448, 82),
        Control(1016, ControlKind::Label, "50%", 20, 86, 100, 104),
        Aligned(Control(1017, ControlKind::Label, "200%", 368, 86, 448, 104), TextAlign::Right),
        Control(-1, ControlKind::Label, "画面の大きさ：", 20, 118, 130, 136),
        Control(1019, ControlKind::Label, "", 130, 118, 448, 136),
        Control(1011, ControlKind::PushButton, "初期設定に戻す", 340, 332, 460, 358),
    };
    return d;
}

// 115: the count-down while a full-screen setting is tried out.
DialogTemplate Dialog115() {
    DialogTemplate d;
    d.id = 115;
    d.caption = "表示のテスト";
    d.width = 340;
    d.height = 128;
    d.controls = {
        Control(-1, ControlKind::Label, "新しい設定で表示しています。", 16, 16, 324, 34),
        Control(1019, ControlKind::Label, "15 秒後に元の設定に戻ります。", 16, 40, 324, 58),
        Control(1, ControlKind::DefPushButton, "OK", 156, 90, 236, 116),
        Control(2, ControlKind::PushButton, "キャンセル", 244, 90, 324, 116),
    };
    return d;
}

// 120: the version box.
DialogTemplate Dialog120() {
    DialogTemplate d;
    d.id = 120;
    d.caption = "バージョン情報";
    d.width = 340;
    d.height = 150;
    ControlTemplate link = Control(1030, ControlKind::Label, "公式ホームページ", 16, 92, 200, 110);
    link.notify = true;
    d.controls = {
        Control(-1, ControlKind::Label, "ヴェスレーン", 16, 16, 324, 34),
        Control(-1, ControlKind::Label, "バージョン 1.00", 16, 40, 324, 58),
        Control(-1, ControlKind::Label, "Copyright (C) vessrane project", 16, 64, 324, 82),
        link,
        Control(1, ControlKind::DefPushButton, "OK", 244, 112, 324, 138),
    };
    return d;
}

}  // namespace

const plat::DialogTemplate* LoadDialog(unsigned id) {
    static std::map<unsigned, DialogTemplate> dialogs;
    static std::once_flag once;
    std::call_once(once, [] {
        for (DialogTemplate d : {Dialog111(), Dialog113(), Dialog114(), Dialog115(), Dialog120()}) dialogs[d.id] = d;
    });
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}

}  // namespace res
