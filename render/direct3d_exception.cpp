#include "render/direct3d_exception.h"

namespace {

struct RESULT_TEXT {
    HRESULT result;
    const char* name;
    const char* description;
};

// The results that the device and the renderer can produce. The program's own codes
// have no symbolic name, as the platform's name lookup never knew them.
const RESULT_TEXT kResultTexts[] = {
    {E_FAIL, "E_FAIL", "Direct3D サブシステム内で原因不明のエラーが発生しました。"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "メモリが足りません。"},
    {E_INVALIDARG, "E_INVALIDARG", "無効なパラメータが戻ってくる関数に渡された。"},
    {D3DAPPERR_NOCOMPATIBLEDEVICES, "Unknown",
     "Direct3D対応のデバイスが発見できませんでした。\nご使用しているグラフィックカードをご確認下さい。"},
    {D3DAPPERR_MEDIANOTFOUND, "Unknown", "要求されたメディアのロードができません。"},
    {D3DAPPERR_RESETFAILED, "Unknown", "Direct3Dデバイスの再セットに失敗しました。画面の切り替えが出来ません。"},
    {D3DAPPERR_NULLREFDEVICE, "Unknown", "REFデバイスが存在しません。Direct3Dが使用出来ません。"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "ビデオメモリが足りません。"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR",
     "内部ドライバ エラー。現在使用しているドライバは最新か確認して下さい。"},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "要求された項目が見つからなかった。"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST",
     "デバイスが失われていて、現時点では復元\nできないため、レンダリングは不可能です。"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "デバイスはリセットできません。画面の切り替えに失敗しました。"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "このデバイスは、照会されたテクニックをサポートしていません。"},
    {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE", "要求されたデバイスの種類が有効ではありません。"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL",
     "メソッドの呼び出しが無効である。\nたとえば、メソッドのパラメータに無効な値が\n設定されている場合など。"},
};

const char* kGeneralDescription = "Direct3Dシステムにおいて、何らかのエラーが発生しました。";

}  // namespace

std::string Direct3DErrorText(HRESULT result) {
    for (const RESULT_TEXT& entry : kResultTexts) {
        if (entry.result == result) return std::string(entry.name) + "\n" + entry.description;
    }
    return std::string("Unknown") + "\n" + kGeneralDescription;
}
