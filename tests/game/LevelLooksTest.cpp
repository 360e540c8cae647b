// The shipped levels as a player sees them: palisades and stone walls are set into the grass they
// stand in and the roofs they hold up, so wherever one meets a piece of ground on screen it is
// drawn behind it (its foot and top never show through the grass); the angle dial of a thrower
// the player turns shows whole on screen; the flying apple's red is nowhere in the decor apple
// tree it crosses in many levels; a level's help picture and panel leave its pests and gadgets in
// sight. Measured on the pixels drawn.
#include <gtest/gtest.h>

#include "LevelTestEnv.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "tests/support/InkBounds.h"

#include <SDL_image.h>

#include <cstdlib>
#include <map>

namespace noctelle {
namespace {

class LevelLooksTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
        loadWorldCatalogue();
    }
    // Every shipped level opened in turn, with its world selected, handed to `look`.
    template <class Look> void eachShippedLevel(Look look) {
        WorldTable* table = WorldTable::sharedWorldTable();
        for (int w = 0; w < table->getWorldsCount(); ++w) {
            for (const std::string& level : table->getWorldAtIndex(w)->levels()) {
                SCOPED_TRACE(level);
                state()->setWorldXML(table->getWorldAtIndex(w)->getWorldXMLName());
                GameScene* s = open(level);
                ASSERT_NE(s, nullptr);
                look(s);
            }
        }
    }
    static bool shows(GameElement* e, const char* image) {
        return e->getGEImg().find(image) != std::string::npos;
    }
};

TEST_F(LevelLooksTest, PalisadesAndWallsStandBehindTheGrassTheyMeet) {
    WorldTable* table = WorldTable::sharedWorldTable();
    ASSERT_EQ(table->getWorldsCount(), 3);
    int met = 0;
    eachShippedLevel([&](GameScene* s) {
        for (GameElement* post : s->Elements) {
            if (!shows(post, "palissade") && !shows(post, "mur_pierre")) continue;
            const eng::Rect p = inkRect(post);
            for (GameElement* ground : s->Elements) {
                if (!shows(ground, "sol_herbe")) continue;
                const eng::Rect g = inkRect(ground);
                if (!inkNear(p, g, 0.f)) continue;
                ++met;
                EXPECT_LT(post->getZOrder(), ground->getZOrder())
                    << post->getGEImg() << " " << describe(p) << " is drawn over " << ground->getGEImg()
                    << " " << describe(g);
            }
        }
    });
    EXPECT_GT(met, 20) << "posts meet the grass in many levels";
}

TEST_F(LevelLooksTest, EveryTurnableThrowersDialShowsWhole) {
    const eng::Rect play(112.f, 0.f, 1024.f, 640.f);
    int dials = 0;
    eachShippedLevel([&](GameScene* s) {
        for (size_t i = 0; i < s->Elements.size(); ++i) {
            if (s->Elements[i]->getGEType() != 6 || !s->Elements[i]->getGEThrowDatas().EditAngle) continue;
            ++dials;
            // The panel as a press on the thrower shows it.
            s->SelectedElementIndex = static_cast<int>(i);
            s->updateElementParamsButtons();
            const eng::Rect d = inkRect(s->AngleDial.get());
            EXPECT_TRUE(inkInside(d, play)) << "the dial " << describe(d) << " leaves the screen";
            s->hideElementParams();
        }
    });
    EXPECT_GE(dials, 2);
}

TEST_F(LevelLooksTest, HelpPicturesAndPanelsLeaveTheLevelsGadgetsAndPestsInView) {
    // Until the first touch a level's help shows over it: its picture and text panel must leave
    // what the help is about in sight: every pest, thrower (with the dial a press on it shows),
    // warp and switch.
    int pictures = 0;
    eachShippedLevel([&](GameScene* s) {
        std::vector<std::pair<std::string, eng::Rect>> covers;
        if (s->LevelTutoPicture) {
            ++pictures;
            covers.push_back({"the help picture", inkRect(s->LevelTutoPicture.get())});
        }
        // The panel shows whenever the level's help has a text, as every shipped help does.
        if (s->LevelTutorial != 0 && s->TutoPanel)
            covers.push_back({"the help panel", inkRect(s->TutoPanel.get())});
        if (covers.empty()) return;
        for (size_t i = 0; i < s->Elements.size(); ++i) {
            GameElement* e = s->Elements[i];
            const int type = e->getGEType();
            if (type != 3 && type != 6 && type != 7 && type != 9) continue;
            std::vector<std::pair<std::string, eng::Rect>> shown = {{e->getGEImg(), inkRect(e)}};
            if (type == 6 && e->getGEThrowDatas().EditAngle) {
                s->SelectedElementIndex = static_cast<int>(i);
                s->updateElementParamsButtons();
                shown.push_back({"the dial of " + e->getGEImg(), inkRect(s->AngleDial.get())});
                s->hideElementParams();
            }
            for (const auto& [what, r] : shown)
                for (const auto& [cover, c] : covers)
                    EXPECT_FALSE(inkNear(r, c, 0.f))
                        << cover << " " << describe(c) << " covers " << what << " " << describe(r);
        }
    });
    EXPECT_GE(pictures, 6);
}

TEST_F(LevelLooksTest, TheDecorTreesFruitIsNotTheRedOfTheThrownApple) {
    // Share of a picture's opaque pixels close to the thrown apple's most common bright red.
    auto share = [](SDL_Surface* s, const SDL_Color& c) {
        int near = 0, opaque = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                if (p[3] < 200) continue;
                ++opaque;
                near += std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) < 60;
            }
        return opaque ? double(near) / opaque : 0.0;
    };
    const std::string dir = std::string(NOCTELLE_SOURCE_ASSETS) + "/FromEditor/XANU_LIVE/GFX/Elements/";
    auto load = [](const std::string& file) {
        SDL_Surface* read = IMG_Load(file.c_str());
        SDL_Surface* rgba = read ? SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(read);
        return rgba;
    };
    SDL_Surface* apple = load(dir + "pomme.png");
    SDL_Surface* tree = load(dir + "decor_pommier.png");
    ASSERT_TRUE(apple && tree) << IMG_GetError();
    // The apple's red: its most common bright colour with red well above green and blue.
    std::map<Uint32, int> reds;
    for (int y = 0; y < apple->h; ++y)
        for (int x = 0; x < apple->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(apple->pixels) + y * apple->pitch + x * 4;
            if (p[3] > 200 && p[0] > 150 && p[0] > 2 * p[1] && p[0] > 2 * p[2])
                ++reds[(p[0] << 16) | (p[1] << 8) | p[2]];
        }
    ASSERT_FALSE(reds.empty());
    Uint32 best = 0;
    int most = 0;
    for (const auto& [rgb, n] : reds)
        if (n > most) best = rgb, most = n;
    const SDL_Color red{Uint8(best >> 16), Uint8(best >> 8), Uint8(best), 255};
    EXPECT_GT(share(apple, red), 0.05) << "the apple is mostly that red";
    EXPECT_LT(share(tree, red), 0.002) << "the tree holds the apple's red";
    SDL_FreeSurface(apple);
    SDL_FreeSurface(tree);
}

} // namespace
} // namespace noctelle
