// Test set-up of the menu screen tests: the widget environment with the menus fixture tree as
// resource root (three worlds of 7, 10 and 3 levels, their texts), small pictures for every
// picture the screens show (the third credit picture left out), the shipped owl and digit
// sheets, and helpers to put a screen on stage and to touch it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "tests/ui/UiTestEnv.h"
#include "ui/MenuKit.h"

namespace noctelle {

class MenusTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        menus = root + "/menus";
        std::string cmd =
            "cp '" + std::string(NOCTELLE_SOURCE_ASSETS) + "/BradBunR.ttf' '" + menus + "/' && cd '" + menus +
            "' && mkdir -p GFX/Common GFX/MainMenu GFX/InGame GFX/Worlds GFX/Levels GFX/RESULTS "
            "GFX/Options GFX/Amis && cp '" NOCTELLE_SOURCE_ASSETS "'/GFX/MainMenu/Noctelle1_Play_crop.* "
            "GFX/MainMenu/ && cp '" NOCTELLE_SOURCE_ASSETS "'/GFX/Levels/sps_chiffres.* GFX/Levels/";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        struct Pic {
            const char* name;
            int w, h;
        };
        const Pic pics[] = {
            {"GFX/Common/bg_common.png", 1136, 640},
            {"GFX/Common/ct_pixel_blank.png", 1, 1},
            {"GFX/Common/white_pixel.png", 1, 1},
            {"GFX/Common/bt_back_up.png", 60, 60},
            {"GFX/MainMenu/bg_mainmenu.png", 16, 16},
            {"GFX/MainMenu/ct_rayons.png", 16, 16},
            {"GFX/MainMenu/ct_mainmenu_title_en.png", 300, 100},
            {"GFX/MainMenu/bt_play_bg.png", 200, 100},
            {"GFX/MainMenu/bt_play_up.png", 100, 80},
            {"GFX/MainMenu/bt_amis_en.png", 200, 100},
            {"GFX/MainMenu/bt_tuto_en.png", 200, 100},
            {"GFX/MainMenu/bt_options_up.png", 200, 100},
            {"GFX/InGame/bt_son_on_up.png", 80, 80},
            {"GFX/InGame/bt_son_off_up.png", 80, 80},
            {"GFX/Worlds/ct_overlay_monde.png", 600, 400},
            {"GFX/Worlds/ct_world_01.png", 40, 40},
            {"GFX/Worlds/ct_world_02.png", 40, 40},
            {"GFX/Worlds/ct_world_03.png", 40, 40},
            {"GFX/Levels/ct_star.png", 20, 20},
            {"GFX/Levels/pagination_select.png", 20, 20},
            {"GFX/Levels/pagination_unselect.png", 20, 20},
            {"GFX/Levels/ct_no_medal.png", 80, 60},
            {"GFX/Levels/ct_medal_1.png", 80, 60},
            {"GFX/Levels/ct_medal_2.png", 80, 60},
            {"GFX/Levels/ct_medal_3.png", 80, 60},
            {"GFX/Levels/bg_lvl_01.png", 16, 16},
            {"GFX/RESULTS/ct_sparkle.png", 20, 20},
            {"GFX/Amis/bt_web_up.png", 100, 100},
            {"GFX/Options/image_01.png", 200, 50},
            {"GFX/Options/image_02.png", 200, 60},
            {"GFX/Options/image_04.png", 200, 70},
            {"GFX/Options/image_05.png", 200, 80},
            {"GFX/Options/image_06.png", 200, 90},
        };
        for (const Pic& p : pics)
            ASSERT_TRUE(enginetest::writePng(menus + "/" + p.name, p.w, p.h)) << p.name;
        for (int w = 1; w <= 3; ++w)
            for (const char* look : {"_up", "_dw", "_lk"})
                ASSERT_TRUE(enginetest::writePng(
                    menus + "/GFX/Levels/bt_lvl_0" + std::to_string(w) + look + ".png", 100, 100));
        eng::FileUtils::instance().setResourceRoot(menus);
        // The fixture's worlds, as the boot scene reads them.
        makeCatalogue({{"W7.xml", levels("A", 7)}, {"W10.xml", levels("B", 10)}, {"W3.xml", levels("C", 3)}});
    }

    static std::vector<std::string> levels(const std::string& prefix, int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".xml");
        return out;
    }
    // Puts the scene on stage and returns its screen layer as T (nullptr if it is not one).
    template <class T> T* show(eng::Scene* scene) {
        eng::Director::instance().runWithScene(scene);
        frames(1);
        return dynamic_cast<T*>(screenLayer());
    }
    // Lets a screen just put on stage settle, after which it takes touches.
    static void settle() { frames(static_cast<int>(menukit::kSettleTime * 60.0) + 1); }
    // A touch that is delivered at once (one frame each).
    static void down(float x, float y) { touch(eng::TouchPhase::Began, 0, x, y), frames(1); }
    static void move(float x, float y) { touch(eng::TouchPhase::Moved, 0, x, y), frames(1); }
    static void up(float x, float y) { touch(eng::TouchPhase::Ended, 0, x, y), frames(1); }
    static void tap(float x, float y) { down(x, y), up(x, y); }
    // Down at x1, moves in steps of at most 20 units, up at x2 (same y).
    static void drag(float x1, float x2, float y) {
        down(x1, y);
        const int n = std::max(1, static_cast<int>(std::fabs(x2 - x1) / 20.f));
        for (int i = 1; i <= n; ++i)
            move(x1 + (x2 - x1) * i / n, y);
        up(x2, y);
    }
    // Every label text under the node, in tree order.
    static std::vector<std::string> texts(eng::Node* node) {
        std::vector<std::string> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l->getString());
            for (eng::Node* c : n->getChildren())
                walk(c);
        };
        if (node) walk(node);
        return out;
    }
    // The sprites under the node that show this picture.
    static std::vector<eng::Sprite*> spritesOf(eng::Node* node, const std::string& image) {
        std::vector<eng::Sprite*> out;
        std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
            auto* s = dynamic_cast<eng::Sprite*>(n);
            if (s && !dynamic_cast<eng::Label*>(n) && s->imageName() == image) out.push_back(s);
            for (eng::Node* c : n->getChildren())
                walk(c);
        };
        if (node) walk(node);
        return out;
    }
    int count(const std::string& op, const std::string& file) const {
        int n = 0;
        for (const auto& f : sound->files(op))
            n += f == file;
        return n;
    }
    int calls(const std::string& op) const {
        int n = 0;
        for (const auto& c : sound->calls)
            n += c.op == op;
        return n;
    }
    std::vector<std::string> hostCalls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& c : host->calls)
            if (c.method == method) out.push_back(c.args.empty() ? "" : c.args.front());
        return out;
    }

    std::string menus;
};

} // namespace noctelle
