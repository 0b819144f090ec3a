/*
 * Parses area records, finds them by point or by id, and puts the mouse pointer on them. Load
 * fetches the bytes and leaves the checking to LoadBytes, whose error text it shows. Both searches
 * run in file order, so the order of the records decides which of several matches wins.
 */
#include "scene/area_map.h"

#include <cstring>

#include "core/str_util.h"
#include "core/win_app.h"
#include "frame/input.h"
#include "render/game_coordinates.h"
#include "scene/le_bytes.h"
#include "script/pelmor_doc.h"

bool CAreaMap::LoadBytes(const std::string& name, const uint8_t* bytes, size_t size, std::string* error) {
    if (size < 4) {
        if (error) *error = FormatString("当たり判定ファイルのヘッダーが足りません（%zu バイト）\n%s", size, name.c_str());
        return false;
    }
    // Read as unsigned, a negative count becomes huge and fails the test below. Dividing the size
    // avoids a product that could wrap: 44 bytes leave 40 after the count, room for 2 records.
    const uint32_t count = static_cast<uint32_t>(ReadLe32(bytes));
    // The count must fit the bytes that follow it; more bytes than it needs are ignored.
    if (count > (size - 4) / sizeof(AREA_RECORD)) {
        if (error)
            *error = FormatString("当たり判定の数 %u がファイルの大きさ（%zu バイト）に合いません\n%s", count, size,
                                  name.c_str());
        return false;
    }
    std::vector<AREA_RECORD> records(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes + 4 + size_t{i} * sizeof(AREA_RECORD);
        records[i] = {ReadLe32(p), ReadLe32(p + 4), ReadLe32(p + 8), ReadLe32(p + 12), ReadLe32(p + 16)};
    }
    // The records are replaced only once all are read, so a failure above keeps the old map.
    m_Records = std::move(records);
    return true;
}

bool CAreaMap::Load(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!ReadDataMember(name, bytes)) return false;
    std::string error;
    if (LoadBytes(name, bytes.data(), bytes.size(), &error)) return true;
    CPelmorDoc* doc = FindDocument();
    App().MessageBox(doc ? doc->FormatError(error) : error, 0);
    return false;
}

// Exclusive far edges keep touching rectangles from both claiming a point; an empty rectangle is
// never hit.
const AREA_RECORD* CAreaMap::HitTest(int x, int y) const {
    for (const AREA_RECORD& r : m_Records)
        if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return &r;
    return nullptr;
}

const AREA_RECORD* CAreaMap::Find(int32_t id) const {
    for (const AREA_RECORD& r : m_Records)
        if (r.id == id) return &r;
    return nullptr;
}

void CAreaMap::MoveCursorTo(int32_t id) {
    const AREA_RECORD* r = Find(id);
    CInput* input = FindInput();
    if (!r || !input || !input->GetMouse()) return;
    // Computed in 64 bits: the sum of two far edges does not fit 32.
    const int cx = static_cast<int>((int64_t{r->left} + r->right) / 2);
    // Halves round toward zero: edges 10 and 21 give 15.
    const int cy = static_cast<int>((int64_t{r->top} + r->bottom) / 2);
    const plat::Point client = GameToClient(cx, cy);
    input->GetMouse()->SetPos(client.x, client.y);
}

// Only the low bytes count: group 2, index 5 gives 517, and group 258 gives the same.
void CAreaMap::MoveCursorToItem(int group, int index) { MoveCursorTo(((group & 0xFF) << 8) | (index & 0xFF)); }
