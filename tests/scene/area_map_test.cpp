// Hit-area maps: the area file form, the hit test in file order, lookups and moving the
// pointer onto an area; the area tool's command.
#include <gtest/gtest.h>

#include "platform/file.h"
#include "render/direct3d_app.h"
#include "scene/area_map.h"
#include "tests/app/view_fixture.h"
#include "tests/scene/point_compare.h"
#include "tests/support/run_tool.h"
#include "tools/areatool/area_writer.h"

namespace {

CAreaMap MapOf(const std::vector<AREA_RECORD>& records) {
    const std::vector<uint8_t> file = areatool::EncodeAreaFile(records);
    CAreaMap map;
    std::string error;
    EXPECT_TRUE(map.LoadBytes("TEST.AREA", file.data(), file.size(), &error)) << error;
    return map;
}

int HitId(const CAreaMap& map, int x, int y) {
    const AREA_RECORD* r = map.HitTest(x, y);
    return r ? r->id : -1;
}

}  // namespace

TEST(AreaMapTest, EdgesOverlapsAndFileOrder) {
    // Area 256 lies over part of 257; 258 repeats 256's id further right.
    const CAreaMap map = MapOf({{256, 10, 10, 20, 20}, {257, 15, 15, 40, 40}, {256, 50, 50, 60, 60}});
    struct CASE {
        int x, y, id;
    } cases[] = {
        {10, 10, 256}, {19, 19, 256},  // left and top edges inside
        {20, 12, -1},  {12, 20, -1},   // right and bottom edges outside
        {9, 10, -1},   {17, 17, 256},  // the overlap goes to the earlier record
        {20, 20, 257}, {39, 39, 257}, {40, 39, -1}, {55, 55, 256},
    };
    for (const CASE& k : cases) EXPECT_EQ(HitId(map, k.x, k.y), k.id) << k.x << "," << k.y;
    ASSERT_NE(map.Find(256), nullptr);
    EXPECT_EQ(map.Find(256)->left, 10);  // the first record with the id
    EXPECT_EQ(map.Find(999), nullptr);
    EXPECT_EQ(HitId(CAreaMap(), 0, 0), -1);
}

TEST(AreaMapTest, ACountBeyondTheBytesIsRefusedAndLeavesTheMap) {
    CAreaMap map = MapOf({{1, 0, 0, 5, 5}});
    std::vector<uint8_t> file = areatool::EncodeAreaFile({{2, 0, 0, 9, 9}, {3, 0, 0, 9, 9}});
    std::string error;
    // One byte short of the second record.
    EXPECT_FALSE(map.LoadBytes("BAD.AREA", file.data(), file.size() - 1, &error));
    EXPECT_NE(error.find("BAD.AREA"), std::string::npos);
    // A count near 2^32 does not wrap into a small size.
    file[3] = 0xFF;
    file[2] = 0xFF;
    EXPECT_FALSE(map.LoadBytes("BAD.AREA", file.data(), file.size(), &error));
    EXPECT_FALSE(map.LoadBytes("BAD.AREA", file.data(), 3, &error));  // no count at all
    ASSERT_EQ(map.GetRecords().size(), 1u);
    EXPECT_EQ(map.GetRecords()[0].id, 1);
    // Bytes after the records are left alone; a count of 0 empties the map.
    file = areatool::EncodeAreaFile({});
    file.push_back(7);
    EXPECT_TRUE(map.LoadBytes("EMPTY.AREA", file.data(), file.size(), &error));
    EXPECT_TRUE(map.GetRecords().empty());
}

class AreaCursorTest : public ViewFixture {};

TEST_F(AreaCursorTest, PointerMovesToTheCentreOfTheFirstAreaWithTheId) {
    CAreaMap map = MapOf({{300, 0, 0, 10, 10}, {256, 100, 200, 301, 251}, {256, 0, 0, 2, 2}});
    plat::SetCursorPos(5, 5);
    const plat::Point before = plat::GetCursorPos();
    map.MoveCursorTo(999);
    EXPECT_EQ(plat::GetCursorPos(), before);
    map.MoveCursorToItem(1, 0);
    EXPECT_EQ(hwnd->ScreenToClient(plat::GetCursorPos()), (plat::Point{200, 225}));
    // Edges far out: their sum does not fit 32 bits, their centre does.
    CAreaMap far = MapOf({{7, 2000000000, 0, 2000000010, 10}});
    far.MoveCursorTo(7);
    EXPECT_EQ(hwnd->ScreenToClient(plat::GetCursorPos()), (plat::Point{2000000000, 5}));  // 2000000005 as a float

    // With the drawn area offset and scaled, game points map back through both.
    CDirect3DApp* app = GetDirect3DApp();
    app->m_OffsetX = 40;
    app->m_OffsetY = 10;
    app->m_ScaleX = 2.0f;
    app->m_ScaleY = 2.0f;
    map.MoveCursorToItem(0x101, 0x100);  // only the low bytes count: id 256
    EXPECT_EQ(hwnd->ScreenToClient(plat::GetCursorPos()), (plat::Point{140, 122}));
    EXPECT_EQ(ClientToGame({140, 122}), (plat::Point{200, 224}));
    EXPECT_EQ(ClientToGame({39, 9}), (plat::Point{-2, -2}));
    DeleteDirect3DApp();
}

TEST(AreatoolTest, MakesAndDumpsAreaFiles) {
    testing_support::TempDir dir;
    dir.Write("in.txt", "# areas\n1:0 10 20 110 120\n-5 0 0 1 1   # a plain id\n\n15:3 -1 -2 3 4\n");
    auto made = testing_support::RunTool("areatool", dir, {"make", "in.txt", "out.area"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(dir.File("out.area"), bytes, nullptr));
    EXPECT_EQ(bytes, areatool::EncodeAreaFile({{256, 10, 20, 110, 120}, {-5, 0, 0, 1, 1}, {15 * 256 + 3, -1, -2, 3, 4}}));
    auto dumped = testing_support::RunTool("areatool", dir, {"dump", "out.area"});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    EXPECT_EQ(dumped.out, "1:0 10 20 110 120\n-5 0 0 1 1\n15:3 -1 -2 3 4\n");

    struct CASE {
        std::vector<std::string> args;
        std::string text;
        std::string error;
    } cases[] = {
        {{"make", "bad.txt", "x.area"}, "1:0 1 2 3\n", "areatool: bad.txt:1: an area is ID LEFT TOP RIGHT BOTTOM\n"},
        {{"make", "bad.txt", "x.area"}, "\n1:256 1 2 3 4\n", "areatool: bad.txt:2: bad area id 1:256\n"},
        {{"make", "bad.txt", "x.area"}, "7 1 2 3 4x\n", "areatool: bad.txt:1: bad coordinate 4x\n"},
        {{"make", "bad.txt", "x.area"}, "7 1 2 3 4294967296\n", "areatool: bad.txt:1: bad coordinate 4294967296\n"},
        {{"dump", "bad.txt"}, std::string("\x02\0\0\0", 4),
         std::string("areatool: bad.txt: ") + reinterpret_cast<const char*>(u8"当たり判定の数 2 がファイルの大きさ（4 バイト）に合いません") + "\n"},
        {{"frob"}, "", "areatool: unknown command frob (usage: areatool make IN.txt OUT.area | dump IN.area)\n"},
    };
    for (const CASE& k : cases) {
        dir.Write("bad.txt", k.text);
        auto r = testing_support::RunTool("areatool", dir, k.args);
        EXPECT_EQ(r.status, 1) << k.text;
        EXPECT_EQ(r.err, k.error) << k.text;
    }
}
