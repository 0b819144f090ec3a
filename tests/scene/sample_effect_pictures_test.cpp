// The sample game holds every picture and rule mask that the screen effects ask for,
// and each decodes through the game's own readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/archive_manager.h"
#include "platform/message_box.h"
#include "render/layer_file.h"
#include "scene/random_pictures.h"

namespace fs = std::filesystem;

TEST(SampleEffectPictures, EveryPictureAndRuleMaskTheEffectsAskForIsThere) {
    const char* build = std::getenv("VESS_BINARY_DIR");
    const fs::path game = fs::path(build ? build : ".") / "game";
    if (!fs::exists(game / "layer.arc")) GTEST_SKIP() << "the sample game is not built";
    // The archives are named as the game names them, from its folder; nothing is written.
    const fs::path previous = fs::current_path();
    fs::current_path(game);
    plat::message_box_recorder::Take();
    {
        CLayerFile layers("layer.arc");
        struct Expected {
            std::string name;
            int width, height;
        };
        std::vector<Expected> pictures = {{"eff00.akb", 1328, 720}, {"eff01.akb", 1280, 720}, {"eff02.akb", 64, 64},
                                          {"eff03.akb", 512, 512},  {"eff04.akb", 1280, 720}, {"eff05.akb", 1280, 720},
                                          {"ev50_04.akb", 1280, 720}, {"wait.akb", 540, 108}};
        for (int k = 1; k <= 4; ++k) pictures.push_back({"ev67_0" + std::to_string(k) + ".akb", 1280, 720});
        for (const std::string& name : CRandomBG::Backgrounds()) pictures.push_back({name, 1280, 720});
        for (const std::string& name : CRandomEv::EventPictures()) pictures.push_back({name, 1280, 720});
        for (const Expected& picture : pictures) {
            std::unique_ptr<ILayer> layer(layers.LoadPicture(picture.name, nullptr, 0, nullptr));
            ASSERT_NE(layer, nullptr) << picture.name;
            EXPECT_EQ(layer->GetWidth(), picture.width) << picture.name;
            EXPECT_EQ(layer->GetHeight(), picture.height) << picture.name;
        }

        // Rule masks: a byte per pixel of the screen; the wipes run from black to white
        // across the screen in their direction.
        CArchiveManager data("data.arc", true, false);
        struct Rule {
            const char* name;
            size_t first, last;  // a byte darker than another
        } rules[] = {{"18.bin", 0, 719 * 1280 + 1279},
                     {"61.bin", 360 * 1280 + 640, 0},
                     {"302.bin", 100 * 1280, 100 * 1280 + 1279},
                     {"303.bin", 5, 719 * 1280 + 5},
                     {"304.bin", 100 * 1280 + 1279, 100 * 1280}};
        for (const Rule& rule : rules) {
            ASSERT_EQ(data.OpenFile(rule.name), 1) << rule.name;
            std::vector<uint8_t> bytes(data.GetSize());
            ASSERT_EQ(bytes.size(), 1280u * 720u) << rule.name;
            data.ReadAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
            data.CloseFile();
            EXPECT_LT(bytes[rule.first], 16) << rule.name;
            EXPECT_GT(bytes[rule.last], 239) << rule.name;
        }
    }
    fs::current_path(previous);
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
}
