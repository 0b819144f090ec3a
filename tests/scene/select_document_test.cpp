// Screen parts over a started game: area files and other members of the data archives,
// the document's sprite layers, attach runs over code buffers, and sprites leaving the
// document's animations before they are deleted.
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"
#include "scene/select.h"
#include "tests/script/document_fixture.h"
#include "tools/areatool/area_writer.h"

namespace {

class SelectDocumentTest : public DocumentFixture {
protected:
    // The data archive with these members, then the game started.
    void StartWithData(std::vector<arctool::Member> members) {
        for (arctool::Member& area : MessageWindowAreas()) members.push_back(std::move(area));
        std::vector<uint8_t> archive;
        ASSERT_TRUE(arctool::BuildArchive(members, arctool::Packing::Lzss, archive, nullptr));
        dir.Write("data.arc", archive);
        StartGame("end\n");
    }
    // The code of assembled source (a script without save or choice points has an
    // eight-byte header).
    static std::vector<uint8_t> Code(const std::string& source) {
        std::vector<uint8_t> script = Asm(source);
        return std::vector<uint8_t>(script.begin() + 8, script.end());
    }
};

}  // namespace

TEST_F(SelectDocumentTest, AreaFilesComeFromTheDataArchive) {
    std::vector<uint8_t> bad = areatool::EncodeAreaFile({{1, 0, 0, 1, 1}});
    bad[0] = 2;  // two records announced, one there
    StartWithData({{"MENU.AREA", areatool::EncodeAreaFile({{256, 0, 0, 10, 10}, {257, 10, 0, 20, 10}})},
                   {"BAD.AREA", bad}});
    ISelect part;
    ASSERT_TRUE(part.GetAreaMap().Load("menu.area"));
    EXPECT_EQ(part.GetAreaMap().GetRecords().size(), 2u);
    EXPECT_TRUE(Messages().empty());

    EXPECT_FALSE(part.GetAreaMap().Load("BAD.AREA"));
    const std::vector<std::string> bad_messages = Messages();
    ASSERT_EQ(bad_messages.size(), 1u);
    EXPECT_NE(bad_messages[0].find("BAD.AREA"), std::string::npos);
    EXPECT_NE(bad_messages[0].find("start.mes"), std::string::npos);  // the script-error format
    EXPECT_FALSE(part.GetAreaMap().Load("MISSING.AREA"));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(part.GetAreaMap().GetRecords().size(), 2u);

    std::vector<uint8_t> bytes{9};
    EXPECT_TRUE(part.ReadArchiveFile("MENU.AREA", bytes));
    EXPECT_EQ(bytes.size(), 4u + 2 * 20);
    EXPECT_FALSE(part.ReadArchiveFile("MISSING.AREA", bytes));
    EXPECT_EQ(bytes.size(), 4u + 2 * 20);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SelectDocumentTest, AttachRunsOverCodeBuffersAndSpriteLayers) {
    StartWithData({});
    ISelect part;
    const std::vector<uint8_t> code = Code(U8(u8R"(
        text "あいう"
        esc 0
        text "えお"
        end
    )"));
    EXPECT_EQ(part.RunAttachScript(code), 10);
    std::vector<int32_t> lines;
    part.MeasureAttachScript(code, lines);
    EXPECT_EQ(lines, (std::vector<int32_t>{6, 4}));
    // A plain run ends at the end of its code.
    part.AttachScript(Code("push 7\n"));
    EXPECT_EQ(part.PopValue().value, 7);

    auto* layer = new CSpriteTexture;
    doc->AddSpriteLayer(6, layer);
    EXPECT_EQ(part.FindSpriteLayer(6), layer);
    EXPECT_EQ(part.FindSpriteLayer(7), nullptr);
    EXPECT_EQ(part.LoadSprite("NOTHERE.AKB", nullptr, 0, -1, nullptr, 0, 0), nullptr);
    EXPECT_FALSE(Messages().empty());
}

// Deleting a numbered sprite layer takes it out of the document's animations first, so
// the task thread never steps a deleted sprite.
TEST_F(SelectDocumentTest, SpriteLayersLeaveAnimationsBeforeTheyGo) {
    StartWithData({});
    auto* first = new CSpriteTexture;
    auto* second = new CSpriteTexture;
    doc->AddSpriteLayer(1, first);
    doc->AddSpriteLayer(2, second);
    const int32_t a = doc->NewAnimeId(), b = doc->NewAnimeId();
    doc->FindAnime(a)->AddSprite(first);
    doc->FindAnime(a)->AddSprite(second);
    doc->FindAnime(b)->AddSprite(first);
    doc->RemoveSpriteLayer(1);
    EXPECT_EQ(doc->FindAnime(a)->GetSprites(), std::vector<CSprite*>{second});
    EXPECT_TRUE(doc->FindAnime(b)->GetSprites().empty());
    doc->AddSpriteLayer(2, new CSpriteTexture);  // replaces (and deletes) the second
    EXPECT_TRUE(doc->FindAnime(a)->GetSprites().empty());
    Messages();
}
