/*
 * Turns a result code into the text that both exception types carry as their message. A table
 * pairs each known code with a name and a description, and the lookup searches it from the top and
 * joins the two parts with a line break. A code without an entry gets a general sentence, so every
 * value yields some text. Nothing here writes to the table.
 */
#include "render/direct3d_exception.h"

namespace {

// Name and description go into a std::string without a null test, so an entry must supply both. A
// description may hold line breaks of its own, so only the first break in the finished text parts
// the name from the description.
struct RESULT_TEXT {
    // Compared for exact equality, so a second entry with the same value would never be reached.
    HRESULT result;
    const char* name;
    const char* description;
};

// Builds a code in the program's own range: Own(0x04) is 0x82000004. The top bit is set, so as a
// signed HRESULT the value is negative and FAILED holds for it. The D3DAPPERR constants of the
// header lie in the same range and take 0x01, 0x03, 0x0B, 0x0D and 0x0E, while the table uses Own
// for 0x04 to 0x0A and 0x0C. A new code must avoid both sets.
constexpr HRESULT Own(uint32_t code) { return static_cast<HRESULT>(0x82000000u | code); }

// Every result the program describes, with the symbolic name that the system's error
// lookup gives it. The program's own codes have no name there ("Unknown").
const RESULT_TEXT kResultTexts[] = {
    {E_FAIL, "E_FAIL", "Direct3D サブシステム内で原因不明のエラーが発生しました。"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "メモリが足りません。"},
    {E_INVALIDARG, "E_INVALIDARG", "無効なパラメータが戻ってくる関数に渡された。"},
    {D3DAPPERR_NODIRECT3D, "Unknown", "Direct3Dの初期化に失敗しました。\n最新版のDirectXをインストールして下さい。"},
    {D3DAPPERR_NOCOMPATIBLEDEVICES, "Unknown",
     "Direct3D対応のデバイスが発見できませんでした。\nご使用しているグラフィックカードをご確認下さい。"},
    {Own(0x04), "Unknown", "このアプリケーションは、現在のディスプレイ設定では\n動作しません。画面の色設定を\n32bitに変更して下さい。"},
    {Own(0x05), "Unknown",
     "ハードウェアアクセラレーター対応Direct3Dデバイスが\n発見されませんでした。\nご使用しているグラフィックカードをご確認下さい。"},
    {Own(0x06), "Unknown", "このDirect3Dハードウェアアクセラレーター機能では\nこのアプリケーションが要求する機能が使用できません。"},
    {Own(0x07), "Unknown", "このDirect3Dハードウェアアクセラレーター機能だと\nｳｨﾝﾄﾞｳﾓｰﾄﾞで表示できません。"},
    {Own(0x08), "Unknown", "このDirect3Dハードウェアアクセラレーター機能だと\n現在の画面設定上では使用できません。"},
    {Own(0x09), "Unknown",
     "このDirect3Dハードウェアアクセラレーター機能だと\n現在の画面設定上では、このアプリケーションが要求する\n機能を使用する事ができません。"},
    {Own(0x0A), "Unknown", "オブジェクトのクリーンアップに失敗しました。"},
    {D3DAPPERR_MEDIANOTFOUND, "Unknown", "要求されたメディアのロードができません。"},
    {Own(0x0C), "Unknown", "Direct3Dデバイスの再セットに失敗しました。画面の切り替えが出来ません。"},
    {D3DAPPERR_RESETFAILED, "Unknown", "Direct3Dデバイスの再セットに失敗しました。画面の切り替えが出来ません。"},
    {D3DAPPERR_NULLREFDEVICE, "Unknown", "REFデバイスが存在しません。Direct3Dが使用出来ません。"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "ビデオメモリが足りません。"},
    {MakeD3DError(851), "DXFILEERR_BADVALUE", "パラメータが無効である。"},
    {MakeD3DError(854), "DXFILEERR_BADALLOC", "メモリの割り当てに失敗した。"},
    {MakeD3DError(857), "DXFILEERR_FILENOTFOUND", "ファイルが見つからない。"},
    {MakeD3DError(858), "DXFILEERR_RESOURCENOTFOUND", "リソースが見つからない。"},
    {MakeD3DError(859), "DXFILEERR_URLNOTFOUND", "URL が見つからない。"},
    {MakeD3DError(860), "DXFILEERR_BADRESOURCE", "リソースが無効である。"},
    {MakeD3DError(861), "DXFILEERR_BADFILETYPE", "ファイルが MicrosoftR DirectXR (.x) ファイルではない。"},
    {MakeD3DError(862), "DXFILEERR_BADFILEVERSION", "ファイルのバージョンが無効である。"},
    {MakeD3DError(863), "DXFILEERR_BADFILEFLOATSIZE", "浮動小数点のサイズが無効である。"},
    {MakeD3DError(901), "D3DXFERR_BADVALUE",
     "A variable is outside its expected range; typically returned when an object pointer is invalid."},
    {MakeD3DError(912), "D3DXFERR_PARSEERROR", "Data stream could not be parsed."},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT", "テクスチャ サーフェスの\nピクセル フォーマットが有効でない。"},
    {MakeD3DError(2073), "D3DERR_UNSUPPORTEDCOLOROPERATION",
     "カラー値に対して指定されている\nテクスチャ ブレンディング処理を\nデバイスがサポートしていない。"},
    {MakeD3DError(2074), "D3DERR_UNSUPPORTEDCOLORARG",
     "カラー値に対して指定されている\nテクスチャ ブレンディング引数を\nデバイスがサポートしていない。"},
    {MakeD3DError(2075), "D3DERR_UNSUPPORTEDALPHAOPERATION",
     "アルファ チャネルに対して指定されている\nテクスチャ ブレンディング処理を\nデバイスがサポートしていない。"},
    {MakeD3DError(2076), "D3DERR_UNSUPPORTEDALPHAARG",
     "アルファ チャネルに対して指定されている\nテクスチャ ブレンディング引数を\nデバイスがサポートしていない。"},
    {MakeD3DError(2077), "D3DERR_TOOMANYOPERATIONS",
     "デバイスがサポートしている以上の\nテクスチャ フィルタリング処理を\nアプリケーションが要求しています。"},
    {MakeD3DError(2078), "D3DERR_CONFLICTINGTEXTUREFILTER", "現在のテクスチャ フィルタは一緒に使用できません。"},
    {MakeD3DError(2079), "D3DERR_UNSUPPORTEDFACTORVALUE", "デバイスが指定されたテクスチャ係数値を\nサポートしていない。"},
    {MakeD3DError(2081), "D3DERR_CONFLICTINGRENDERSTATE", "現在設定されているレンダリング ステートは一緒に使用できません。"},
    {MakeD3DError(2082), "D3DERR_UNSUPPORTEDTEXTUREFILTER", "デバイスが指定された\nテクスチャ フィルタをサポートしていない。"},
    {MakeD3DError(2086), "D3DERR_CONFLICTINGTEXTUREPALETTE",
     "現在のテクスチャは同時に使用できない。\n一般にマルチテクスチャ デバイスにおいて"
     "同時に有効にされたパレット化テクスチャで同じパレットを\n共有する必要がある場合に発生する。"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR",
     "内部ドライバ エラー。現在使用しているドライバは最新か確認して下さい。"},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "要求された項目が見つからなかった。"},
    {MakeD3DError(2151), "D3DERR_MOREDATA", "指定されたバッファ サイズに保持できる以上の\nデータが存在します。"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST",
     "デバイスが失われていて、現時点では復元\nできないため、レンダリングは不可能です。"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "デバイスはリセットできません。画面の切り替えに失敗しました。"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "このデバイスは、照会されたテクニックをサポートしていません。"},
    {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE", "要求されたデバイスの種類が有効ではありません。"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL",
     "メソッドの呼び出しが無効である。\nたとえば、メソッドのパラメータに無効な値が\n設定されている場合など。"},
    {MakeD3DError(2157), "D3DERR_DRIVERINVALIDCALL", "D3DERR_DRIVERINVALIDCALL"},
    {MakeD3DError(2900), "D3DXERR_CANNOTMODIFYINDEXBUFFER", "インデックス バッファを変更できない。"},
    {MakeD3DError(2901), "D3DXERR_INVALIDMESH", "メッシュが無効である。"},
    {MakeD3DError(2902), "D3DXERR_CANNOTATTRSORT",
     "最適化テクニックとして属性のソート (D3DXMESHOPT_ATTRSORT) はサポートされていない。"},
    {MakeD3DError(2903), "D3DXERR_SKINNINGNOTSUPPORTED", "スキニングはサポートされていない。"},
    {MakeD3DError(2904), "D3DXERR_TOOMANYINFLUENCES", "指定された影響が多すぎます。"},
    {MakeD3DError(2905), "D3DXERR_INVALIDDATA", "データが無効である。"},
};

// Says only that some Direct3D error occurred. The code itself does not appear in the text, so a
// caller who needs it must read the result kept in the exception.
const char* kGeneralDescription = "Direct3Dシステムにおいて、何らかのエラーが発生しました。";

}  // namespace

// Both exception types call this while they are constructed, so the message is fixed at that
// moment and reading it later does no lookup.
std::string Direct3DErrorText(HRESULT result) {
    for (const RESULT_TEXT& entry : kResultTexts) {
        // For 0x8200000D the scan passes Own(0x0C), which has the same wording, and stops at
        // D3DAPPERR_RESETFAILED, giving "Unknown", a line break and the description.
        if (entry.result == result) return std::string(entry.name) + "\n" + entry.description;
    }
    // S_OK has no entry and ends here too. The name matches that of the program's own codes, so
    // "Unknown" alone does not tell whether an entry was found.
    return std::string("Unknown") + "\n" + kGeneralDescription;
}
