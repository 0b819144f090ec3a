// The texts that the display-settings dialogs set at run time: tab labels, tooltips,
// the list's column, messages and the count-down. (The controls' own texts are in the
// dialog templates.) Shift-JIS, as every string of the program.
#pragma once

namespace display_texts {

// Window-settings dialog.
constexpr const char* kTabFullScreen = "フルスクリーン";
constexpr const char* kTabWindowSize = "ウィンドウサイズ";
constexpr const char* kTipRestoreAll = "フルスクリーンとウィンドウサイズの設定をすべて初期設定に戻します。";

// Full-screen page.
constexpr const char* kModeColumn = "画面モード（解像度と色数）";
constexpr const char* kTipDrawMode0 = "ゲーム画面を拡大せず、元の大きさのまま画面の中央に表示します。";
constexpr const char* kTipDrawMode1 = "ゲーム画面の縦横比を保ったまま、画面に収まる最大の大きさで表示します。";
constexpr const char* kTipDrawMode2 = "ゲーム画面の縦横比を保ったまま、画面の横幅に合わせて表示します。";
constexpr const char* kTipDrawMode3 = "ゲーム画面の縦横比を保ったまま、画面の高さに合わせて表示します。";
constexpr const char* kTipDrawMode4 = "ゲーム画面を縦横比に関係なく画面全体に引き伸ばして表示します。";
constexpr const char* kTipVirtual = "画面モードを切り替えずに、デスクトップと同じ解像度のまま画面全体に表示します。";
constexpr const char* kTipReal = "一覧で選んだ画面モードに切り替えて表示します。";
constexpr const char* kTipShowAll = "ゲーム画面より小さいものも含めて、すべての画面モードを一覧に表示します。";
constexpr const char* kTipDefaults = "フルスクリーンの設定を初期設定に戻します。";
constexpr const char* kTipTest = "選んだ設定で 15 秒間だけ表示を試します。";
constexpr const char* kNoModeChange = "（使用できません）";
constexpr const char* kNoModeChangeList = "この環境では画面モードを切り替えられません。";
constexpr const char* kChooseMode = "フルスクリーンで使用する画面モードを一覧から選んでください。";

// The message after OK changed the full-screen settings.
constexpr const char* kAppliedMethodVirtual = "フルスクリーンの方式：仮想フルスクリーン";
constexpr const char* kAppliedMethodReal = "フルスクリーンの方式：フルスクリーン（画面モードを切り替える）";
constexpr const char* kAppliedSize = "画面モード：%d × %d 32 Bit";
constexpr const char* kAppliedDrawMode = "表示方法：%s";
constexpr const char* kAppliedClosing = "フルスクリーンの設定を変更しました。";
constexpr const char* kDrawModeNames[5] = {
    "等倍で表示する",
    "縦横比を保って画面に合わせる",
    "縦横比を保って横幅に合わせる",
    "縦横比を保って高さに合わせる",
    "画面全体に引き伸ばす",
};

// Window-size page.
constexpr const char* kTipTrackbar = "ウィンドウの大きさをゲーム画面の 50% から 200% の間で変えます。";
constexpr const char* kTipSizeDefaults = "ウィンドウの大きさを初期設定（100%）に戻します。";

// Display test: the seconds left, then this.
constexpr const char* kCountDown = " 秒後に元の設定に戻ります。";

}  // namespace display_texts
