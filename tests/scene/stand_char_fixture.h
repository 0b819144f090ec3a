// A running game for the standing characters: a document started over a layer archive
// of character pictures on 2048-wide canvases (made with the picture tool's library),
// the scratch sprite layer 5 and the document's manager.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "render/sprite_texture.h"
#include "scene/stand_char_manager.h"
#include "screens/game_system.h"
#include "tests/render/akb_test_util.h"
#include "tests/render/game_fixture.h"

namespace stand_char_test {

// A picture on a 2048-wide canvas of that height whose stored rectangle is filled with
// one colour; the rest is filled transparent.
struct CharPicture {
    std::string name;
    int height;
    RECT rect;
    uint32_t colour;
};

inline const std::vector<CharPicture>& Pictures() {
    static const std::vector<CharPicture> pictures = {
        {"A_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFFC00000u},
        {"A_TWO.AKB", 400, {980, 20, 1120, 380}, 0xFF0000C0u},
        {"A_TALL.AKB", 600, {990, 300, 1060, 560}, 0xFF804000u},
        {"B_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFF00C000u},
        {"C_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFFC0C000u},
        {"X_ONE.AKB", 400, {1000, 40, 1100, 360}, 0xFF404040u},
        {"A_FACE1.AKB", 120, {1020, 60, 1080, 100}, 0xFFFFFF00u},
        {"A_FACE2.AKB", 120, {1030, 50, 1070, 110}, 0xFF00FFFFu},
        {"A_EXTRA.AKB", 400, {1040, 70, 1060, 90}, 0xFFFF00FFu},
    };
    return pictures;
}

inline std::vector<uint8_t> EncodeCharPicture(const CharPicture& p) {
    akbtool::Picture picture;
    picture.width = 2048;
    picture.height = p.height;
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    for (int y = p.rect.top; y < p.rect.bottom; ++y)
        for (int x = p.rect.left; x < p.rect.right; ++x) picture.At(x, y) = p.colour;
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = p.rect;
    options.fill = true;
    options.fillColor = 0;
    return akb_test::Encode(picture, options);
}

// Pixel (x, y) of a layer, locked while it is read.
inline uint32_t Pixel(ILayer* layer, int x, int y) {
    layer->Lock();
    const uint32_t value = akb_test::LayerPixel(*layer, x, y);
    layer->Unlock();
    return value;
}

class StandCharFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::vector<arctool::Member> members;
        for (const CharPicture& p : Pictures()) members.push_back({p.name, EncodeCharPicture(p)});
        for (const auto& [name, bytes] : extraPictures) members.push_back({name, bytes});
        StartGame({}, members);
        auto* scratch = new CSpriteTexture;
        scratch->Create(0, 0, 2048, 600, -1);
        doc->AddSpriteLayer(5, scratch);
        chars = static_cast<CStandCharManager*>(GetStandCharManager());
        ASSERT_NE(chars, nullptr);
    }

    CSpriteTexture* Body(int position) {
        CStandChar* c = chars->Find(position);
        return c ? c->GetBody() : nullptr;
    }

    // Pictures a test adds to the archive before SetUp.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> extraPictures;
    CStandCharManager* chars = nullptr;
};

}  // namespace stand_char_test
