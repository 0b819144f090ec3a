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

// Takes the four edges, not a width and height: 348, 412, 428, 438 makes a button 80 wide and 26
// high. Fields not set here keep the defaults of ControlTemplate; the two helpers below or a local
// variable change them.
ControlTemplate Control(int id, ControlKind kind, const char* text, int left, int top, int right, int bottom) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = text;
    c.rect = {left, top, right, bottom};
    return c;
}

// Works on a copy and returns it, so it can wrap a Control call inside a braced list. The control
// that follows a radio group needs the mark as well, whatever its kind, because only the next mark
// ends the group.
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
    // The tab control measures 508 × 396 and the pages 113 and 114 are 500 × 366 each, which
    // leaves 8 pixels across and 30 down for the tabs and borders. Enlarging a page means
    // enlarging the tab and this dialog with it.
    DialogTemplate d;
    d.id = 111;
    d.caption = "ウィンドウ設定";
    d.width = 524;
    d.height = 446;
    ControlTemplate tab = Control(1001, ControlKind::Tab, "", 8, 8, 516, 404);
    tab.ownerDraw = true;
    // The list copies the tab, so its ownerDraw flag has to be set before this point. Ids are
    // unique only within one template: 1011 is also a reset button on both pages, so a handler
    // must know which dialog sent it.
    d.controls = {
        tab,
        Control(1011, ControlKind::PushButton, "すべて初期設定に戻す", 8, 412, 168, 438),
        Control(1, ControlKind::DefPushButton, "OK", 348, 412, 428, 438),
        Control(2, ControlKind::PushButton, "キャンセル", 436, 412, 516, 438),
    };
    return d;
}

// 113: how the full screen is made and how the picture fills it.
DialogTemplate Dialog113() {
    DialogTemplate d;
    d.id = 113;
    d.child = true;
    d.width = 500;
    d.height = 366;
    // The marks split the radio buttons into two sets: 1004 and 1005, closed by the mark on 1020,
    // then 1003, 1007, 1008, 1009 and 1012, closed by the mark on 1010. The second set's ids have
    // gaps that other controls fill, so it can't be treated as a range of ids. Controls with id -1
    // share it and can't be told apart by id.
    d.controls = {
        Control(-1, ControlKind::GroupBox, "フルスクリーンの方式", 8, 4, 492, 70),
        GroupStart(Control(1004, ControlKind::RadioButton, "仮想フルスクリーン（画面モードを変えずに画面全体に表示）", 20, 24, 488, 44)),
        Control(1005, ControlKind::RadioButton, "フルスクリーン（画面モードを切り替える）", 20, 45, 488, 65),
        Control(1006, ControlKind::ListView, "", 8, 78, 492, 206),
        Control(1019, ControlKind::Label, "★：現在のデスクトップの画面モード", 8, 214, 256, 232),
        GroupStart(Control(1020, ControlKind::CheckBox, "すべての画面モードを表示", 264, 210, 492, 232)),
        Control(-1, ControlKind::GroupBox, "フルスクリーンでの表示方法", 8, 240, 492, 324),
        GroupStart(Control(1003, ControlKind::RadioButton, "等倍で表示する", 20, 258, 250, 278)),
        Control(1007, ControlKind::RadioButton, "縦横比を保って画面に合わせる", 20, 278, 250, 298),
        Control(1008, ControlKind::RadioButton, "縦横比を保って横幅に合わせる", 20, 298, 250, 318),
        Control(1009, ControlKind::RadioButton, "縦横比を保って高さに合わせる", 256, 258, 488, 278),
        Control(1012, ControlKind::RadioButton, "画面全体に引き伸ばす", 256, 278, 488, 298),
        GroupStart(Control(1010, ControlKind::PushButton, "テスト", 284, 332, 364, 358)),
        Control(1011, ControlKind::PushButton, "初期設定に戻す", 372, 332, 492, 358),
    };
    return d;
}

// 114: the size of the window, in percent of the game's picture.
DialogTemplate Dialog114() {
    DialogTemplate d;
    d.id = 114;
    d.child = true;
    d.width = 500;
    d.height = 366;
    // The trackbar runs from 20 to 480. The 50% label starts at 20 and the 200% label is
    // right-aligned to end at 480, so both texts sit under the ends of the bar. Label 1019 starts
    // empty, directly after the caption that ends at 130.
    d.controls = {
        Control(-1, ControlKind::GroupBox, "ウィンドウの大きさ", 8, 4, 492, 150),
        Control(-1, ControlKind::Label, "ウィンドウで表示するときのゲーム画面の大きさを選んでください。", 20, 26, 480, 44),
        Control(1015, ControlKind::Trackbar, "", 20, 52, 480, 82),
        Control(1016, ControlKind::Label, "50%", 20, 86, 100, 104),
        Aligned(Control(1017, ControlKind::Label, "200%", 400, 86, 480, 104), TextAlign::Right),
        Control(-1, ControlKind::Label, "画面の大きさ：", 20, 118, 130, 136),
        Control(1019, ControlKind::Label, "", 130, 118, 480, 136),
        Control(1011, ControlKind::PushButton, "初期設定に戻す", 372, 332, 492, 358),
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
    // The 15 seconds are plain text here, and nothing in the template counts. The label has an id
    // of its own, unlike the line above it, so its text can be replaced.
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
    // Built as a local because no helper sets notify; the list below copies it, so the flag must
    // be set first.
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

// The templates are built on the first call and kept until the program ends. The map isn't changed
// after that, so later calls read it without a lock, and the pointers returned stay valid and are
// shared by all callers.
const plat::DialogTemplate* LoadDialog(unsigned id) {
    static std::map<unsigned, DialogTemplate> dialogs;
    static std::once_flag once;
    std::call_once(once, [] {
        // Each template is filed under its own id, so a new one must be added to this list to be
        // found, and a repeated id would replace the earlier entry.
        for (DialogTemplate d : {Dialog111(), Dialog113(), Dialog114(), Dialog115(), Dialog120()}) dialogs[d.id] = d;
    });
    // find, unlike operator[], adds no empty entry for an unknown id such as 112.
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}

}  // namespace res
