// The speaker's face beside the message window and the face sequences, over a running
// document: where a face is cut from its picture, a new face waiting behind the one on
// screen until its cross-fade, two faces side by side, the scene skip, and the sequences
// of the three types (loading, the timed change, ending early, their records), with
// damaged sequence files.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/config_accessors.h"
#include "platform/file.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"
#include "scene/face_voice.h"
#include "scene/mes_char_manager.h"
#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/flag_set.h"
#include "script/game_status.h"
#include "script/keyed_value_store.h"
#include "tests/scene/stand_char_fixture.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/akbtool/paint.h"
#include "tools/facetool/face_writer.h"

using namespace stand_char_test;

namespace {

constexpr uint32_t kGround = 0xFF808080u, kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu, kMagenta = 0xFFFF00FFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOrange = 0xFFFF8000u, kFar = 0xFF123456u;

// Face pictures of 1536 × 1236 with a colour mark where each crop starts: at (0, 0),
// at the class's origin, 100 pixels right of it (where the left face of a pair is cut)
// and 700 right of it (which stays in sight when the face moves right for another).
std::vector<uint8_t> FacePicture(plat::Point origin, uint32_t atOrigin, uint32_t beside, uint32_t far) {
    const akbtool::Picture picture = akbtool::PaintRects(1536, 1236, {{0, 0, 1536, 1236, kGround},
                                                                      {0, 0, 8, 8, kBlue},
                                                                      {origin.x, origin.y, 8, 8, atOrigin},
                                                                      {origin.x + 100, origin.y, 8, 8, beside},
                                                                      {origin.x + 700, origin.y, 8, 8, far}});
    // Only the marks' extent is stored; the ground is filled in when it loads.
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = {0, 0, origin.x + 708, origin.y + 8};
    options.fill = true;
    options.fillColor = kGround;
    return akb_test::Encode(picture, options);
}

// An expression: transparent but for a mark 20 pixels into the c-class square and one
// 20 pixels into the left face of a pair.
std::vector<uint8_t> ExpressionPicture(uint32_t mark, uint32_t markBeside) {
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = {532, 232, 640, 240};
    options.fill = true;
    options.fillColor = 0;
    return akb_test::Encode(akbtool::PaintRects(1536, 1236, {{532, 232, 8, 8, mark}, {632, 232, 8, 8, markBeside}}),
                            options);
}

std::vector<uint8_t> Sequence(const std::string& text) {
    FACE_SEQUENCE sequence;
    std::string error;
    EXPECT_TRUE(facetool::ParseFaceText(text, sequence, &error)) << error;
    return facetool::EncodeFaceSequence(sequence);
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes) {
    bytes.pop_back();
    return bytes;
}

uint32_t At(CSpriteLayer* sprite, int x, int y) { return Pixel(sprite->GetLayer(), x, y); }

std::string Text(const SCRIPT_VALUE& v) { return v.text; }

class MesFaceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::vector<arctool::Member> layers = {
            {"C_FACE.AKB", FacePicture({512, 212}, kRed, kGreen, kGround)},
            {"A_FACE.AKB", FacePicture({512, 142}, kYellow, kCyan, kFar)},
            {"C_EXPR.AKB", ExpressionPicture(kMagenta, kWhite)},
            {"C_EXTRA.AKB", ExpressionPicture(kOrange, kOrange)},
            {"BG.AKB", akb_test::Encode(akbtool::PaintRects(1280, 720, {{0, 0, 1280, 720, kBlue}}))},
            // Overlays drawn by the green key: their ground lets the background through.
            {"OV.AKB", akb_test::Encode(akbtool::PaintRects(1280, 720, {{0, 0, 1280, 720, kGreen},
                                                                        {100, 100, 50, 50, kRed}}))},
            {"OV2.AKB", akb_test::Encode(akbtool::PaintRects(1280, 720, {{0, 0, 1280, 720, kGreen},
                                                                         {300, 100, 50, 50, kYellow}}))},
        };
        for (const CharPicture& p : Pictures()) layers.push_back({p.name, EncodeCharPicture(p)});
        StartGame(dataMembers, layers);
        // The scratch layer as the game's scripts make it, and the screen pictures' layers.
        AddLayer(5, 2048, 1236);
        for (int n : {0, 2, 3, 6}) AddLayer(n, 1280, 720);
        flags = doc->GetFlagStore();
        flags->valueFlags.resize(8);
        face = GetGameSystem()->GetMesWnd()->GetFace();
        player = GetGameSystem()->GetFaceVoice();
        ASSERT_NE(face, nullptr);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        SetConfigInt("/Config/SceneSkip", 0);
        GameFixture::TearDown();
    }
    void AddLayer(int n, int width, int height) {
        auto* sprite = new CSpriteLayer(0);
        sprite->Create(0, 0, width, height, -1);
        doc->AddSpriteLayer(n, sprite);
    }
    CSpriteTexture* Face() { return face->GetFaceSprite(); }
    CStandCharManager* chars() { return FindStandChars(); }
    // Shows a face and brings it on screen.
    void ShowFace(const std::string& name) {
        face->Show(name);
        face->FadeIn(nullptr);
        face->GetAnimeSet().Play(1, 0x70, 15, 0);
        ASSERT_EQ(Face()->IsVisible(), 1);
    }
    const KEYED_VALUES* Record(uint16_t group, uint16_t item) {
        return doc->GetCurrentStore()->Find(MakeStoreKey(group, item));
    }
    std::string RecordText(uint16_t group, uint16_t item, size_t i = 0) {
        const KEYED_VALUES* r = Record(group, item);
        return r && r->values.size() > i ? r->values[i].text : "(none)";
    }

    // Sequence files a test adds to the data archive before SetUp.
    std::vector<arctool::Member> dataMembers;
    FLAG_SET* flags = nullptr;
    CMesCharManager* face = nullptr;
    CFaceVoice* player = nullptr;
};

// The same, with the sequence files of the sequence tests.
class FaceSequenceTest : public MesFaceTest {
protected:
    void SetUp() override {
        dataMembers = {
            {"FACE0.DAT", Sequence("0 500\n0 0 c_face.akb c_expr.akb\n")},
            {"FACE0X2.DAT", Sequence("0 500\n0 0 c_face.akb c_expr.akb c_extra.akb\n0 0 a_face.akb -\n")},
            {"FACE0X.DAT", Sequence("0 500\n0 0 a_face.akb - \n0 0 c_face.akb c_expr.akb c_extra.akb\n")},
            {"CHARS.DAT", Sequence("1 500\n1 100 a_one.akb a_face1.akb a_extra.akb\n")},
            {"PICTURE.DAT", Sequence("2 0\n-1 0 bg.akb ov2.akb\n2 0 - ov.akb\n")},
            {"EMPTY.DAT", Sequence("0 0\n")},
            {"CUT.DAT", Cut(Sequence("0 0\n0 0 c_face.akb c_expr.akb\n"))},
        };
        MesFaceTest::SetUp();
    }
};

}  // namespace

TEST(MesCharManagerRules, TheCropStartsWhereTheNamesFirstByteSays) {
    const std::vector<std::pair<std::string, plat::Point>> cases = {
        {"a01", {512, 142}}, {"b01", {512, 172}}, {"c01", {512, 212}}, {"d01", {512, 112}}, {"e01", {512, 82}},
        {"f01", {0, 0}},     {"A01", {0, 0}},     {"", {0, 0}},        {"\x82\xa0", {0, 0}}};
    for (const auto& [name, origin] : cases) {
        EXPECT_EQ(CMesCharManager::CropOrigin(name).x, origin.x) << name;
        EXPECT_EQ(CMesCharManager::CropOrigin(name).y, origin.y) << name;
    }
}

TEST_F(MesFaceTest, AFaceIsCutFromItsClasssOriginAndShownSmallBetweenFrameAndText) {
    face->Show("c_face.akb");
    ASSERT_NE(Face(), nullptr);
    EXPECT_EQ(Face()->IsVisible(), 0);
    EXPECT_EQ(At(Face(), 0, 0), kRed);
    EXPECT_EQ(At(Face(), 100, 0), kGreen);
    EXPECT_EQ(Face()->GetPosition().x, -80);
    EXPECT_EQ(Face()->GetPosition().y, 380);
    EXPECT_FLOAT_EQ(Face()->GetScale().x, 0.4f);
    EXPECT_EQ(Face()->GetPriority(), 37);
    face->Clear();
    EXPECT_EQ(Face(), nullptr);
    // Upper case counts for no class: the square from the picture's corner.
    face->Show("C_FACE.AKB");
    EXPECT_EQ(At(Face(), 0, 0), kBlue);
    EXPECT_EQ(At(Face(), 512, 212), kRed);
}

TEST_F(MesFaceTest, ACropPastTheScratchLayerReadsNothingOutsideIt) {
    // A scratch layer too small for the square: only the part inside is taken.
    AddLayer(5, 1300, 1236);
    doc->FindSpriteLayer(5)->FillRect(0, 0, 1300, 1236, kWhite, 1);
    face->Show("c_missing.akb");  // reported; layer 5 keeps what it holds
    EXPECT_FALSE(Messages().empty());
    ASSERT_NE(Face(), nullptr);
    EXPECT_EQ(At(Face(), 787, 0), kWhite);
    EXPECT_EQ(At(Face(), 788, 0), 0u);
    EXPECT_EQ(At(Face(), 1023, 1023), 0u);
}

TEST_F(MesFaceTest, ANewFaceWaitsBehindTheShownOneUntilItsCrossFade) {
    ShowFace("a_face.akb");
    ASSERT_EQ(At(Face(), 0, 0), kYellow);
    face->Show("c_face.akb");
    face->SetFace("c_expr.akb");
    face->SetExtra("c_extra.akb");
    // The screen does not change; the expression and the extra went onto the waiting picture.
    ASSERT_NE(face->GetIncoming(), nullptr);
    EXPECT_EQ(At(Face(), 0, 0), kYellow);
    EXPECT_EQ(At(Face(), 20, 20), kGround);
    EXPECT_EQ(At(face->GetIncoming(), 0, 0), kRed);
    EXPECT_EQ(At(face->GetIncoming(), 20, 20), kOrange);
    EXPECT_EQ(face->GetIncoming()->IsVisible(), 0);
    CSpriteAnime set;
    face->FadeIn(&set);
    ASSERT_EQ(set.GetSprites().size(), 1u);
    ASSERT_EQ(Face()->GetAnimeCount(), 1);
    EXPECT_EQ(Face()->GetCommands()[0].Flags, static_cast<uint32_t>(ANIME_CROSSFADE));
    set.Play(1, 0x70, 15, 0);
    set.RemoveSprite(Face());
    EXPECT_EQ(At(Face(), 0, 0), kRed);
    EXPECT_EQ(At(Face(), 20, 20), kOrange);

    // A face on screen with nothing waiting fades nothing.
    face->Clear();
    ShowFace("a_face.akb");
    CSpriteAnime second;
    face->FadeIn(&second);
    EXPECT_TRUE(second.GetSprites().empty());
    EXPECT_EQ(Face()->GetAnimeCount(), 0);
    // Replacing the waiting picture drops a cross-fade queued to the old one.
    face->Show("c_face.akb");
    face->FadeIn(&second);
    ASSERT_EQ(Face()->GetAnimeCount(), 1);
    face->Show("a_face.akb");
    EXPECT_EQ(Face()->GetAnimeCount(), 0);
}

TEST_F(MesFaceTest, ASecondFaceComesBesideTheFirst) {
    // Without a face: a small one.
    face->ShowAlternate("c_face.akb");
    ASSERT_NE(Face(), nullptr);
    EXPECT_FLOAT_EQ(Face()->GetScale().x, 0.25f);
    EXPECT_EQ(Face()->GetPosition().x, -100);
    EXPECT_EQ(Face()->GetPosition().y, 490);
    EXPECT_EQ(face->IsAlternate(), 0);
    EXPECT_EQ(At(Face(), 0, 0), kRed);
    // A later Show keeps that size and place.
    face->Show("a_face.akb");
    EXPECT_FLOAT_EQ(Face()->GetScale().x, 0.25f);
    EXPECT_EQ(Face()->GetPosition().x, -100);
    face->Clear();

    ShowFace("a_face.akb");
    face->ShowAlternate("c_face.akb");
    EXPECT_EQ(face->IsAlternate(), 1);
    EXPECT_EQ(face->GetIncoming(), nullptr);
    // The new face from 100 pixels into its square over the left 924 pixels, the old one
    // 250 to the right beyond it.
    EXPECT_EQ(At(Face(), 0, 0), kGreen);
    EXPECT_EQ(At(Face(), 923, 1), kGround);
    EXPECT_EQ(At(Face(), 950, 0), kFar);
    EXPECT_EQ(At(Face(), 949, 0), kGround);
    EXPECT_FLOAT_EQ(Face()->GetScale().x, 0.4f);
    // An expression goes onto the left face.
    face->SetFace("c_expr.akb");
    EXPECT_EQ(At(Face(), 20, 20), kWhite);
    face->Show("a_face.akb");
    EXPECT_EQ(face->IsAlternate(), 0);
}

TEST_F(MesFaceTest, OnlyClearingActsWhileASceneSkipRuns) {
    ShowFace("a_face.akb");
    SetConfigInt("/Config/SceneSkip", 1);
    face->Show("c_face.akb");
    face->ShowAlternate("c_face.akb");
    face->SetFace("c_expr.akb");
    face->SetExtra("c_extra.akb");
    face->FadeOut(nullptr);
    face->Hide();
    EXPECT_EQ(face->GetIncoming(), nullptr);
    EXPECT_EQ(At(Face(), 0, 0), kYellow);
    EXPECT_EQ(At(Face(), 20, 20), kGround);
    EXPECT_EQ(Face()->IsVisible(), 1);
    EXPECT_EQ(Face()->GetAnimeCount(), 0);
    face->Clear();
    EXPECT_EQ(Face(), nullptr);
}

TEST_F(MesFaceTest, TheWindowTakesItsFaceWithIt) {
    CMesWnd* window = GetGameSystem()->GetMesWnd();
    face->Show("a_face.akb");
    window->OpenWindow(0);
    EXPECT_EQ(Face()->IsVisible(), 1);
    EXPECT_EQ(Face()->GetAlpha(), 255);
    window->SetVisible(0);
    EXPECT_EQ(Face()->IsVisible(), 0);
    window->SetVisible(1);
    EXPECT_EQ(Face()->IsVisible(), 1);
    window->CloseAnimation();
    EXPECT_EQ(Face()->IsVisible(), 0);
    // At once too, opaque again after the fade-out.
    window->OpenWindow(1);
    EXPECT_EQ(Face()->IsVisible(), 1);
    EXPECT_EQ(Face()->GetAlpha(), 255);
    window->HideNow();
    EXPECT_EQ(Face()->IsVisible(), 0);
}

TEST(FaceSequenceFile, NamesAreReadWithinTheirFieldsAndDamagedFilesAreRefused) {
    FACE_SEQUENCE sequence;
    sequence.type = 1;
    sequence.delay = 300;
    sequence.entries.push_back({2, 80, 1, std::string(300, 'b'), "face", "x"});
    std::vector<uint8_t> bytes = facetool::EncodeFaceSequence(sequence);
    ASSERT_EQ(bytes.size(), 12u + 792u);
    FACE_SEQUENCE read;
    std::string error;
    ASSERT_TRUE(ParseFaceSequence(bytes, read, &error)) << error;
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.delay, 300);
    EXPECT_EQ(read.entries[0].body, std::string(260, 'b'));  // no 0 in its field: all of it
    EXPECT_EQ(read.entries[0].face, "face");
    EXPECT_EQ(read.entries[0].zoom, 80);
    EXPECT_EQ(read.entries[0].hasExtra, 1);

    auto withCount = [&](int32_t count, size_t size) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data(), &count, 4);
        b.resize(size);
        return b;
    };
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged = {
        {"short header", std::vector<uint8_t>(11, 0)},
        {"negative count", withCount(-1, bytes.size())},
        {"entry cut short", withCount(1, bytes.size() - 1)},
        {"count past the end", withCount(2, bytes.size())},
        {"huge count", withCount(INT32_MAX, bytes.size())},
    };
    for (const auto& [what, file] : damaged) {
        FACE_SEQUENCE kept = read;
        EXPECT_FALSE(ParseFaceSequence(file, kept, &error)) << what;
        EXPECT_EQ(kept.entries.size(), 1u) << what;
    }
}

TEST_F(FaceSequenceTest, EmptyAndDamagedFilesLeaveTheLoadedSequence) {
    ASSERT_TRUE(player->Load("face0.dat"));
    EXPECT_TRUE(player->IsActive());
    EXPECT_FALSE(player->Load("empty.dat"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(player->IsActive());
    EXPECT_EQ(player->GetSequence().entries.size(), 1u);
    EXPECT_FALSE(player->Load("nothere.dat"));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(player->GetSequence().delay, 500);
    player->Cancel();
    EXPECT_FALSE(player->IsActive());
    // Count 0 on an idle player: still idle.
    EXPECT_FALSE(player->Load("empty.dat"));
    EXPECT_FALSE(player->IsActive());
}

TEST_F(FaceSequenceTest, ADamagedFileIsNamedInItsReport) {
    ASSERT_TRUE(player->Load("face0.dat"));
    EXPECT_FALSE(player->Load("cut.dat"));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cut.dat"), std::string::npos) << messages[0];
    EXPECT_EQ(player->GetSequence().delay, 500);
}

TEST_F(FaceSequenceTest, AnEventPictureFadesInTwelveTicksAndCopiesOnce) {
    SetScreenPicture("ov.akb", 0, 5);  // set before: stays, as the sequence brings its own
    ASSERT_TRUE(player->Load("picture.dat"));
    CSpriteLayer* screen = doc->FindSpriteLayer(0);
    CSpriteLayer* staging = doc->FindSpriteLayer(6);
    EXPECT_EQ(staging->GetAlpha(), 0);
    EXPECT_EQ(At(staging, 0, 0), kBlue);
    EXPECT_EQ(At(staging, 110, 110), kRed);     // entry 1 at overlay 2 (and 5 from before)
    EXPECT_EQ(At(staging, 310, 110), kBlue);    // entry 0's overlay has no place
    EXPECT_EQ(ScreenPictures[2].shown, 1);
    std::vector<int> progress;
    player->Begin();
    for (int i = 0; i < 14; ++i) {
        player->Tick();
        progress.push_back(player->GetProgress());
        if (player->GetProgress() == 255 && At(screen, 0, 0) == kBlue) screen->FillRect(0, 0, 1, 1, kWhite, 1);
    }
    const std::vector<int> expected = {22, 44, 66, 88, 110, 132, 154, 176, 198, 220, 242, 255, 255, 255};
    EXPECT_EQ(progress, expected);
    // Copied once: the mark made after the copy stays.
    EXPECT_EQ(At(screen, 0, 0), kWhite);
    EXPECT_EQ(At(screen, 110, 110), kRed);
    EXPECT_EQ(staging->IsVisible(), 0);
    player->Finish();
    EXPECT_FALSE(player->IsActive());
    EXPECT_EQ(RecordText(3, 0), "bg.akb");
    EXPECT_EQ(RecordText(4, 0xFFFF), "ov2.akb");
    EXPECT_EQ(RecordText(4, 2), "ov.akb");
    ASSERT_NE(Record(4, 2), nullptr);
    EXPECT_EQ(Record(4, 2)->values[1].type, 0);
    EXPECT_EQ(Record(4, 2)->values[1].value, 0);
}

TEST_F(FaceSequenceTest, AMessageThatEndsBeforeTheDelayShowsTheChangeAtOnce) {
    // Type 2: layer 6 copied onto the screen at once.
    ASSERT_TRUE(player->Load("picture.dat"));
    player->Begin();
    player->Tick();  // a delay of 0: the first step
    player->Finish();
    EXPECT_EQ(At(doc->FindSpriteLayer(0), 110, 110), kRed);
    EXPECT_EQ(doc->FindSpriteLayer(6)->GetAlpha(), 255);

    // Type 1: the character's face and extra in their final state.
    chars()->Show("a_one.akb", 1, 100, 1, 255);
    chars()->Flush();
    ASSERT_TRUE(player->Load("chars.dat"));
    player->Begin();
    player->Tick();  // before the delay: nothing
    CSpriteTexture* body = chars()->Find(1)->GetBody();
    EXPECT_EQ(At(body, 1025, 65), 0xFFC00000u);
    player->Finish();
    EXPECT_EQ(At(body, 1025, 65), 0xFFFFFF00u);  // the face
    EXPECT_EQ(At(body, 1050, 80), 0xFFFF00FFu);  // the extra over it
    EXPECT_EQ(RecordText(5, 1), "a_one.akb");
    EXPECT_EQ(Record(5, 1)->values[2].value, 100);
    EXPECT_EQ(RecordText(6, 1), "a_face1.akb");
    EXPECT_EQ(RecordText(7, 1), "a_extra.akb");
    EXPECT_EQ(Text(flags->valueFlags[0]), "a_extra.akb");
    EXPECT_EQ(flags->valueFlags[1].value, 1);
    EXPECT_EQ(flags->valueFlags[2].value, 100);

    // Type 0: no fade was queued, so the face keeps its old picture while the records
    // name the new ones.
    ShowFace("a_face.akb");
    ASSERT_TRUE(player->Load("face0.dat"));
    player->Begin();
    player->Finish();
    EXPECT_EQ(At(Face(), 0, 0), kYellow);
    EXPECT_EQ(face->GetIncoming(), nullptr);
    EXPECT_EQ(RecordText(90, 0), "c_face.akb");
    EXPECT_EQ(RecordText(91, 0), "c_expr.akb");
    EXPECT_EQ(Record(92, 0), nullptr);
    // A new face stays hidden.
    face->Clear();
    ASSERT_TRUE(player->Load("face0.dat"));
    player->Finish();
    EXPECT_EQ(Face()->IsVisible(), 0);
}

TEST_F(FaceSequenceTest, TheFaceCrossFadesAfterTheDelayOneStepAPerTick) {
    ShowFace("a_face.akb");
    UseTaskList();
    ASSERT_TRUE(player->Load("face0.dat"));
    player->Begin();
    plat::test_clock::Advance(499);
    player->Tick();
    EXPECT_EQ(Face()->GetAnimeCount(), 0);
    plat::test_clock::Advance(1);
    int ticks = 0;
    for (; ticks < 20 && player->GetProgress() != 255; ++ticks) player->Tick();
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(At(Face(), 0, 0), kRed);
    EXPECT_EQ(At(Face(), 20, 20), kMagenta);
    player->Finish();
    EXPECT_EQ(face->GetIncoming(), nullptr);
    tasks.Clear();
}

TEST_F(FaceSequenceTest, TheLastOfTwoEntriesIsRecorded) {
    // The second entry has no extra: no record 92.
    ShowFace("a_face.akb");
    ASSERT_TRUE(player->Load("face0x2.dat"));
    player->Finish();
    EXPECT_EQ(RecordText(90, 0), "a_face.akb");
    EXPECT_EQ(RecordText(91, 0), "");
    EXPECT_EQ(Record(92, 0), nullptr);
    // The second entry has one.
    ASSERT_TRUE(player->Load("face0x.dat"));
    player->Finish();
    EXPECT_EQ(RecordText(90, 0), "c_face.akb");
    EXPECT_EQ(RecordText(92, 0), "c_extra.akb");
    // Without the value flag the records need, none are written.
    doc->GetCurrentStore()->Clear();
    flags->valueFlags.clear();
    ASSERT_TRUE(player->Load("face0.dat"));
    player->Finish();
    EXPECT_EQ(Record(90, 0), nullptr);
}

TEST(FacetoolTest, MakesSequenceFilesFromTheirTextForm) {
    testing_support::TempDir dir;
    dir.Write("in.txt", "# a face\n0 500\n0 0 c_face.akb c_expr.akb   # no extra\n\n1 80 b.akb - x.akb\n");
    auto made = testing_support::RunTool("facetool", dir, {"make", "in.txt", "out.dat"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(dir.File("out.dat"), bytes, nullptr));
    FACE_SEQUENCE read;
    ASSERT_TRUE(ParseFaceSequence(bytes, read, nullptr));
    EXPECT_EQ(read.type, 0);
    EXPECT_EQ(read.delay, 500);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].face, "c_expr.akb");
    EXPECT_EQ(read.entries[0].hasExtra, 0);
    EXPECT_EQ(read.entries[1].position, 1);
    EXPECT_EQ(read.entries[1].zoom, 80);
    EXPECT_EQ(read.entries[1].face, "");
    EXPECT_EQ(read.entries[1].extra, "x.akb");
    EXPECT_EQ(read.entries[1].hasExtra, 1);

    const std::pair<std::string, std::string> cases[] = {
        {"0\n", "facetool: bad.txt:1: the first line is TYPE DELAY\n"},
        {"# nothing\n", "facetool: bad.txt:1: the first line is TYPE DELAY\n"},
        {"0 0\n0 0 a\n", "facetool: bad.txt:2: an entry is POSITION ZOOM BODY FACE [EXTRA]\n"},
        {"0 0\nx 0 a b\n", "facetool: bad.txt:2: bad position x\n"},
    };
    for (const auto& [text, error] : cases) {
        dir.Write("bad.txt", text);
        auto r = testing_support::RunTool("facetool", dir, {"make", "bad.txt", "x.dat"});
        EXPECT_EQ(r.status, 1) << text;
        EXPECT_EQ(r.err, error) << text;
    }
}
