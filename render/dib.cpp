/*
 * Hands the size to CreatePixels with this class's own failure message.
 */
#include "render/dib.h"

void CDIB::Create(int width, int height) { CreatePixels(width, height, "CDIB::Create : バッファの確保に失敗しました"); }
