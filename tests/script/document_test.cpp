// The document as the game runs it: start-up in its order with the renderer, the step
// and the document codes, calls between scripts, saving and loading through the
// scripts, attach runs, sprite layers, animation ids and the error format.
#include <cstdio>

#include "app/app_event.h"
#include "app/archive_host.h"
#include "app/exceptions.h"
#include "app/input.h"
#include "app/pelmor_app.h"
#include "app/pelmor_view.h"
#include "app/upper_layers.h"
#include "app/xml_document.h"
#include "platform/window.h"
#include "render/data_archive.h"
#include "render/direct3d_app.h"
#include "render/font_dib.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "script/choice_history.h"
#include "script/keyed_value_store.h"
#include "tests/script/document_fixture.h"
#include "tests/script/script_fixture.h"
#include "tools/arctool/arc_writer.h"

class DocumentTest : public DocumentFixture {};

TEST_F(DocumentTest, InitBuildsTheGameState) {
    StartGame("end\n");
    std::vector<SCRIPT_VALUE> expected(56);
    expected[55] = SCRIPT_VALUE::Integer(0x57);
    expected[35] = SCRIPT_VALUE::Integer(0xFFFFFF);
    expected[40] = SCRIPT_VALUE::Integer(1);
    EXPECT_EQ(flags().systemVariables, expected);
    EXPECT_TRUE(flags().byteFlags.empty());
    EXPECT_EQ(flags().scriptName, "start.mes");
    ASSERT_NE(doc->GetCurrentStore(), nullptr);
    EXPECT_TRUE(doc->GetCurrentStore()->GetRecords().empty());
    ASSERT_NE(doc->GetSavePointStore(), nullptr);
    ASSERT_NE(doc->GetChoiceHistory(), nullptr);
    EXPECT_EQ(doc->GetChoiceHistory()->GetRecordCount(), 0u);
    EXPECT_EQ(doc->GetChoiceHistory()->GetCurrentIndex(), -1);
    ASSERT_NE(doc->GetAppEvent(), nullptr);
    EXPECT_TRUE(doc->GetAppEvent()->Exists());
    EXPECT_EQ(doc->GetUpdateArchive(), nullptr);  // the game has none
    EXPECT_NE(doc->GetLayerArchive(), nullptr);
    ASSERT_NE(doc->GetDataArchive(), nullptr);
    // Rule masks are read on the task thread, through a set of their own.
    EXPECT_NE(GetDataArchive(), nullptr);
    EXPECT_NE(GetDataArchive(), doc->GetDataArchive());
    ASSERT_NE(doc->GetFadeSprite(), nullptr);
    EXPECT_EQ(doc->GetFadeSprite()->GetPriority(), 15);
    EXPECT_EQ(doc->GetFadeSprite()->IsVisible(), 0);
    EXPECT_EQ(doc->GetFadeSprite()->GetWidth(), 1280);
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(doc->GetEffectLayer(i), nullptr);
        EXPECT_EQ(doc->GetEffectLayer(i)->GetKind(), i);
        EXPECT_EQ(doc->GetEffectLayer(i)->GetWidth(), 1280);
        EXPECT_EQ(doc->GetEffectLayer(i)->GetHeight(), 720);
    }
    ASSERT_NE(doc->GetCurrentScript(), nullptr);
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "start.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 0u);

    // The frame reaches the document's words while it exists, and nothing after.
    uint32_t word = 0;
    ASSERT_NE(GetUpperLayers(), nullptr);
    EXPECT_TRUE(GetUpperLayers()->GetStatusWord(&word));
    EXPECT_EQ(word, 0x57u);
    EXPECT_EQ(GetUpperLayers()->GetAppEvent(), doc->GetAppEvent());
    EXPECT_NE(GetArchiveHost(), nullptr);
    ReleaseDocument();
    doc = nullptr;
    EXPECT_EQ(GetUpperLayers(), nullptr);
    EXPECT_EQ(GetArchiveHost(), nullptr);
    EXPECT_EQ(GetDataArchive(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, InitFailuresCarryTheirText) {
    PackScripts({{"OTHER.MES", "end\n"}});
    try {
        GetDocument()->Init();
        ADD_FAILURE() << "a missing start-up script must stop start-up";
    } catch (const CExecException& e) {
        EXPECT_NE(e.GetText().find("start.mes"), std::string::npos) << e.GetText();
    }
    ReleaseDocument();

    std::remove(dir.File("data.arc").c_str());
    EXPECT_THROW(GetDocument()->Init(), CExecException);
}

TEST_F(DocumentTest, StepsAndDocumentCodes) {
    // A function's return frees its one frame and resumes after the call; the start-up
    // script's end with nothing to return to ends the game.
    StartGame(R"(
        push 1          ; arguments
        push 5          ; id
        defn after
        push 0
        ldloc
        push 1
        add
        ret
    after:
        push 41
        push 5
        call
        push 7
        end
    )");
    size_t deepest = 0;
    int steps = 0;
    while (doc->Step() != 0 && ++steps < 100) deepest = std::max(deepest, doc->GetLocalFrameCount());
    EXPECT_EQ(deepest, 1u);
    EXPECT_EQ(doc->GetLocalFrameCount(), 0u);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(42), SCRIPT_VALUE::Integer(7)}));
    EXPECT_EQ(doc->GetCurrentScript(), nullptr);

    // Code 3 with a store that has no call-stack records leaves the script where it is.
    doc->SetScript(doc->LoadScript("start.mes"));
    doc->GetCurrentScript()->SetPc(3);
    EXPECT_EQ(doc->HandleDocumentCode(CPelmorDoc::DOCUMENT_RESTORE), 1);
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "start.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 3u);
    EXPECT_EQ(doc->HandleDocumentCode(CPelmorDoc::DOCUMENT_CONTINUE), 1);
    EXPECT_EQ(doc->HandleDocumentCode(CPelmorDoc::DOCUMENT_QUIT), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, ACalledScriptReturnsAfterTheCall) {
    StartGame("push 1\npush 2\nend\n", {{"B.MES", "push 3\nend\n"}});
    EXPECT_EQ(doc->Step(), 1);
    doc->CallScript(doc->LoadScript("b.mes"));  // as the script family's call does
    EXPECT_EQ(StepToEnd(), 4);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(1), SCRIPT_VALUE::Integer(3), SCRIPT_VALUE::Integer(2)}));
}

TEST_F(DocumentTest, TheCloseBoxQuitsWhileThereIsNoExitConfirmation) {
    StartGame("loop:\njmp loop\n");
    *FindView()->GetStatus() |= CPelmorView::kActive;
    EXPECT_EQ(doc->Step(), 1);
    doc->GetAppEvent()->Set(CAppEvent::kExit);
    EXPECT_EQ(doc->Step(), 0);
    EXPECT_EQ(doc->GetAppEvent()->Get(), 0u);
}

TEST_F(DocumentTest, ASavedGameLoadsAndResumesAtItsSavePoint) {
    // The script saves at its save point, changes its flags and store, and loads: the
    // game restarts it, it finds itself restored and resumes at the save point.
    StartGame(".save resumed\n" + FamilyCall(14, 0, {4, 0, 0, 0}) + R"(
        push 0
        ldbf
        jz fresh
    )" + FamilyCall(27, 10) + R"(
    fresh:
        push 1
        push 0
        stbf
        push 7
        push 1
        stbf
    )" + FamilyCall(27, 4, {0, 0, 1, 1}) + R"(
        savepoint 0
    )" + FamilyCall(27, 8) + FamilyCall(27, 0, {1}) + FamilyCall(14, 2, {1}) + R"(
        push 99
        push 1
        stbf
    )" + FamilyCall(27, 4, {0, 0, 1, 2}) + FamilyCall(27, 1, {1}) + FamilyCall(14, 1, {1}) + R"(
        push 55
        push 2
        stbf
        end
    resumed:
        push 1
        push 3
        stbf
        end
    )");
    EXPECT_GT(StepToEnd(), 0);
    EXPECT_EQ(flags().byteFlags, (std::vector<uint8_t>{1, 7, 0, 1}));
    EXPECT_NE(doc->GetCurrentStore()->Find(0x00010001), nullptr);
    EXPECT_EQ(doc->GetCurrentStore()->Find(0x00010002), nullptr);
    EXPECT_TRUE(dir.Exists("savedata/FLAG001"));
    EXPECT_TRUE(dir.Exists("savedata/SaveData001.dat"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, AGameSavedInsideAFunctionReturnsAfterTheCallWhenLoaded) {
    // The function, defined by the script that calls it, saves at its save point and
    // loads that save at once; the restored game resumes at the save point, runs the
    // function's tail once, and returns after the call.
    StartGame(".save resumed\n" + FamilyCall(14, 0, {4, 0, 0, 0}) + R"(
        push 0
        ldbf
        jz fresh
    )" + FamilyCall(27, 10) + R"(
    fresh:
        push 0          ; arguments
        push 5          ; id
        defn after
        push 1
        push 0
        stbf
        savepoint 0
    )" + FamilyCall(27, 8) + FamilyCall(27, 0, {1}) + FamilyCall(14, 2, {1}) + FamilyCall(27, 1, {1}) +
              FamilyCall(14, 1, {1}) + R"(
    resumed:
        push 0
        ldbf
        push 1
        add
        push 0
        stbf            ; counts the runs of the tail
        ret
    after:
        push 5
        call
        push 9
        push 3
        stbf
        end
    )");
    EXPECT_GT(StepToEnd(), 0);
    EXPECT_EQ(flags().byteFlags, (std::vector<uint8_t>{2, 0, 0, 9}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, AttachRunsCountTextAndPutTheirStateBack) {
    StartGame("end\n");
    std::shared_ptr<CScript> source = Make(U8(u8R"(
        jmp over
        text "あいう"
        esc 0
        text "えお"
        end
    over:
        ret
        end
    )"));
    for (int sceneSkip : {0, 1}) {
        g_App.GetConfigStore()->SetInt("/Config/SceneSkip", sceneSkip);
        EXPECT_EQ(doc->RunAttachScript(*source, 5), 10);
        std::vector<int32_t> lines;
        doc->MeasureAttachScript(*source, 5, lines);
        EXPECT_EQ(lines, (std::vector<int32_t>{6, 4}));
        EXPECT_EQ(g_App.GetConfigStore()->GetInt("/Config/SceneSkip", -1), sceneSkip);
        EXPECT_EQ(doc->GetStatusWord(), 0x57u);
    }
    // A code that passes through the run puts the state back too.
    const int32_t ret = static_cast<int32_t>(source->GetCodeSize()) - 2;
    EXPECT_THROW(doc->RunAttachScript(*source, static_cast<uint32_t>(ret)), CPelmorDoc::tagDOCUMENT_CODE);
    EXPECT_EQ(g_App.GetConfigStore()->GetInt("/Config/SceneSkip", -1), 1);
    EXPECT_EQ(doc->GetStatusWord(), 0x57u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, SpriteLayersAnimationIdsAndTheErrorFormat) {
    StartGame("end\n");
    auto* first = new CSpriteTexture;
    auto* second = new CSpriteTexture;
    doc->AddSpriteLayer(3, first);
    doc->AddSpriteLayer(3, second);
    EXPECT_EQ(Messages(), std::vector<std::string>{"既に3番のスプライトレイヤーは登録されています。(0)\nstart.mes"});
    EXPECT_EQ(doc->FindSpriteLayer(3), second);
    doc->RemoveSpriteLayer(4);
    doc->RemoveSpriteLayer(3);
    EXPECT_EQ(doc->FindSpriteLayer(3), nullptr);

    for (int32_t id = 0; id < 4; ++id) EXPECT_EQ(doc->NewAnimeId(), id);
    doc->RemoveAnime(2);
    EXPECT_EQ(doc->FindAnime(2), nullptr);
    EXPECT_EQ(doc->NewAnimeId(), 2);
    EXPECT_NE(doc->FindAnime(2), nullptr);
    int32_t last = 0;
    for (int32_t id = doc->NewAnimeId(); id != -1; id = doc->NewAnimeId()) last = id;
    EXPECT_EQ(last, 0xFFFE);

    doc->GetCurrentScript()->SetLine(12);
    doc->GetCurrentScript()->SetName("a.mes");
    EXPECT_EQ(doc->FormatError("x"), "x(12)\na.mes");
    doc->SetScript(nullptr);
    EXPECT_EQ(doc->FormatError("x"), "x");
}

TEST_F(DocumentTest, StoryTextIsDrawnIntoItsSpriteLayerWithTheFirstFont) {
    StartGame(U8(u8"text \"あい\"\nend\n"));
    auto* sprite = new CSpriteTexture;
    sprite->Create(0, 0, 200, 60, -1);
    doc->AddSpriteLayer(2, sprite);
    doc->GetFont(0)->SetSize(28, 28);
    const std::pair<size_t, int32_t> settings[] = {
        {SV_TEXT_LAYER, 2},   {SV_CELL_WIDTH, 28}, {SV_LINE_HEIGHT, 28}, {SV_PEN_OFFSET_X, 28}, {SV_PEN_OFFSET_Y, 28},
        {SV_AREA_RIGHT, 200}, {SV_AREA_BOTTOM, 60},  {SV_TEXT_COLOR, 0xFFFFFF}};
    for (const auto& [sv, value] : settings) doc->SetSystemInt(sv, value);
    auto inked = [sprite] {
        int count = 0;
        ILayer* layer = sprite->GetLayer();
        layer->Lock();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) count += layer->GetPixel(x, y)[3] != 0;
        layer->Unlock();
        return count;
    };
    ASSERT_EQ(inked(), 0);

    // Counting the same text in an attach run draws nothing and leaves the pen.
    EXPECT_EQ(doc->RunAttachScript(*doc->GetCurrentScript(), 0), 4);
    EXPECT_EQ(inked(), 0);
    EXPECT_EQ(doc->GetSystemInt(SV_PEN_X), 0);

    EXPECT_EQ(doc->Step(), 1);
    EXPECT_GT(inked(), 50);
    EXPECT_EQ(doc->GetSystemInt(SV_PEN_X), 56);  // two characters of two half cells
    EXPECT_TRUE(Messages().empty());
}
