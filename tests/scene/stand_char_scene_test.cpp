// A scene as a script builds it through the game-function family: the background through
// the screen pictures, a character brought in on the left and one on the right at 80 %,
// a face changed, a hop, the speaker named. The presented frame shows both figures in
// their places at their scale over the background. (The sample game's tests show the
// same in the running game, with the name line; here the composition is checked to the
// pixel.)
#include <gtest/gtest.h>

#include "render/direct3d_app.h"
#include "render/screen_pictures.h"
#include "script/history_buffer.h"
#include "script/script.h"
#include "script/script_vm.h"
#include "tests/scene/point_compare.h"
#include "tests/scene/stand_char_fixture.h"
#include "tests/script/script_fixture.h"

using namespace stand_char_test;

namespace {

constexpr uint32_t kBackground = 0xFF204060u, kRed = 0xFFC00000u, kYellow = 0xFFFFFF00u;

class StandCharSceneTest : public StandCharFixture {
protected:
    void SetUp() override {
        akbtool::Picture bg;
        bg.width = 1280;
        bg.height = 720;
        bg.pixels.assign(static_cast<size_t>(bg.width) * bg.height, kBackground);
        extraPictures.push_back({"BG.AKB", akb_test::Encode(bg)});
        StandCharFixture::SetUp();
        // The screen picture's layers as the scripts make them: layer 0 shown lowest,
        // the others hidden and unlisted.
        for (int32_t number : {kScreenLayer, kBackgroundLayer, kPictureCacheLayer, kStagingLayer}) {
            auto* sprite = new CSpriteTexture;
            sprite->Create(0, 0, 1280, 720, number == kScreenLayer ? 1 : -1);
            sprite->SetVisible(number == kScreenLayer ? 1 : 0);
            doc->AddSpriteLayer(number, sprite);
        }
        ScreenPictures = {};
    }
    void TearDown() override {
        ScreenPictures = {};
        StandCharFixture::TearDown();
    }

    // Runs the script to its end as the document's step does.
    void RunScript(const std::string& source) {
        auto script = std::make_shared<CScript>();
        script->LoadBytes("scene.mes", AssembleSource(source));
        doc->SetScript(script);
        for (int i = 0; i < 10000; ++i) {
            try {
                doc->GetScriptVM()->ExecuteInstruction(doc->GetCurrentScript());
            } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
                ASSERT_EQ(code, CPelmorDoc::DOCUMENT_END_SCRIPT);
                return;
            }
        }
        FAIL() << "the script did not end";
    }
    plat::gfx::frame_sink::Frame Present() {
        TakeFrames();
        RedrawNow();
        std::vector<plat::gfx::frame_sink::Frame> frames = TakeFrames();
        EXPECT_FALSE(frames.empty());
        return frames.empty() ? plat::gfx::frame_sink::Frame{} : frames.back();
    }
};

std::string Call(int sub, const std::vector<std::string>& pushesInPoppingOrder) {
    std::string source;
    for (auto it = pushesInPoppingOrder.rbegin(); it != pushesInPoppingOrder.rend(); ++it) source += *it + "\n";
    return source + "push " + std::to_string(sub) + "\npush 29\nfamily\n";
}

}  // namespace

TEST_F(StandCharSceneTest, BothFiguresStandInTheirPlacesAtTheirScaleOverTheBackground) {
    CHistoryBuffer& history = *doc->GetScriptVM()->GetHistory();
    history.Create(4);
    history.Advance();
    history.GetCurrentEntry()->recordedCode.Append(0x41);

    RunScript(Call(12, {"push 0", "pushs \"bg.akb\""}) +                       // the background
              Call(12, {"push 2"}) +                                           // composed
              Call(12, {"push 3", "push 8"}) +                                 // faded in
              Call(13, {"push 0", "push 1", "pushs \"a_one.akb\"", "push 100", "push 6"}) +
              Call(13, {"push 12", "push 2", "pushs \"b_one.akb\"", "push 80", "push 6", "push 255"}) +
              Call(13, {"push 2"}) +                                           // both come in together
              Call(13, {"push 1", "pushs \"a_face1.akb\"", "push 1", "push 4"}) +
              Call(13, {"push 11", "push 2", "push 0", "push 12", "push 3"}) +  // a hop
              Call(13, {"push 2"}) +
              Call(11, {"pushs \"Sample\""}) + "end\n");
    EXPECT_TRUE(doc->GetScriptVM()->GetStack().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(history.GetEntry(0)->name, "Sample");

    const plat::gfx::frame_sink::Frame frame = Present();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    auto rgb = [&](int x, int y) { return frame.At(x, y) & 0x00FFFFFFu; };
    // The left figure at 100 %: canvas (1000..1100, 40..360) from (-784, -180).
    EXPECT_EQ(rgb(220, 100), kRed & 0xFFFFFFu);
    EXPECT_EQ(rgb(312, 170), kRed & 0xFFFFFFu);
    EXPECT_EQ(rgb(212, 100), kBackground & 0xFFFFFFu);
    EXPECT_EQ(rgb(320, 100), kBackground & 0xFFFFFFu);
    // Its face changed: canvas (1020..1080, 60..100) lies above the screen's top edge,
    // and its body below is untouched.
    EXPECT_EQ(Pixel(Body(1), 1030, 70), kYellow);
    // The right figure at 80 % about the canvas's top centre, from (16, -108): canvas
    // x 1000..1100 lands on 1020.8..1100.8, y 40..360 on -76..180.
    const uint32_t green = 0x00C000u;
    EXPECT_EQ(rgb(1024, 100), green);
    EXPECT_EQ(rgb(1098, 175), green);
    EXPECT_EQ(rgb(1018, 100), kBackground & 0xFFFFFFu);  // at 100 % this would be green
    EXPECT_EQ(rgb(1104, 100), kBackground & 0xFFFFFFu);
    EXPECT_EQ(rgb(1060, 183), kBackground & 0xFFFFFFu);
    // The hop ended where it began.
    EXPECT_EQ(Body(2)->GetPosition(), (plat::Point{16, -108}));
    EXPECT_EQ(rgb(640, 600), kBackground & 0xFFFFFFu);
}
