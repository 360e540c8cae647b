// The results and pause panels with the shipped pictures, font and texts, in both languages: every
// text stays inside its panel's gold border and clear of the other texts, and the lose picture
// (the owl under her rain cloud) never covers the words above it; the unlock line keeps clear of
// the stars and buttons. Measured on the pixels drawn.
#include <gtest/gtest.h>

#include "EndgameTestEnv.h"
#include "core/LocalizedStrings.h"
#include "engine/Application.h"
#include "engine/Label.h"
#include "engine/MenuItemSprite.h"
#include "game/EndGameScene.h"
#include "tests/support/InkBounds.h"
#include "ui/Button.h"

#include <fstream>
#include <iterator>
#include <map>

namespace noctelle {
namespace {

class PanelLayoutTest : public EndgameTest {
  protected:
    void SetUp() override {
        EndgameTest::SetUp();
        eng::FileUtils::instance().setResourceRoot(NOCTELLE_SOURCE_ASSETS);
    }
    void language(const char* lang) {
        eng::Application::setLanguageOverride(lang);
        Singleton::destroyInstance();
        state()->setGameMode(GameModeNormal);
        world({"M01_01.xml", "M01_02.xml"});
    }
    // Where a text may go: the gold line of a panel picture runs about 36 units inside its
    // edges (32 at the top), and a text keeps 8 units of air from it.
    static eng::Rect goldBorder(eng::Node* panel) {
        const eng::Rect b = panel->boundingBox();
        return eng::Rect(b.minX() + 44.f, b.minY() + 44.f, b.size.width - 88.f, b.size.height - 84.f);
    }
    static eng::Sprite* pictureNamed(eng::Node* parent, const std::string& image) {
        for (eng::Node* c : parent->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c))
                if (s->imageName().find(image) != std::string::npos) return s;
        return nullptr;
    }
    static void expectApart(const std::vector<eng::Label*>& texts, const eng::Rect& border) {
        for (size_t i = 0; i < texts.size(); ++i) {
            const eng::Rect a = inkRect(texts[i]);
            EXPECT_TRUE(inkInside(a, border))
                << texts[i]->getString() << " " << describe(a) << " crosses " << describe(border);
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(inkNear(a, inkRect(texts[j]), 6.f))
                    << texts[i]->getString() << " " << describe(a) << " touches " << texts[j]->getString()
                    << " " << describe(inkRect(texts[j]));
        }
    }

    // The results of 1-1 in `lang`, won (three stars, a best score, 1-2 just opened) or lost,
    // once every entrance is done and the lose picture is on its last frame.
    EndGameScene* showResults(const char* lang, bool won) {
        language(lang);
        state()->setLevelXML("M01_01.xml");
        state()->setLevelWon(won);
        state()->setIGStarsCount(won ? 3 : 0);
        state()->setIGPointsCount(won ? 88888 : 0);
        state()->setNewLevelUnlocked(won);
        store().setInt("M01_01.xml_levelPointsCount", won ? 88888 : 0);
        if (won) state()->unlockLevel("M01_02.xml");
        eng::Director::instance().runWithScene(EndGameScene::scene());
        seconds(5.f);
        return runningLayer<EndGameScene>();
    }
};

TEST_F(PanelLayoutTest, ResultTextsStayInsideThePanelAndApart) {
    for (const char* lang : {"en", "fr"}) {
        for (bool won : {true, false}) {
            SCOPED_TRACE(std::string(lang) + (won ? " won" : " lost"));
            EndGameScene* r = showResults(lang, won);
            ASSERT_NE(r, nullptr);
            eng::Sprite* panel = pictureNamed(r, "GFX/RESULTS/ct_overlay.png");
            ASSERT_NE(panel, nullptr);
            const eng::Rect border = goldBorder(panel);

            // The shadow of the subtitle is meant to lie under it.
            std::vector<eng::Label*> texts;
            eng::Label* shadow = nullptr;
            for (eng::Node* c : r->DataOverlay->getChildren()) {
                auto* l = dynamic_cast<eng::Label*>(c);
                if (!l || l->getString().empty()) continue;
                if (!shadow && l->getColor() == eng::Color3B(0, 0, 0)) {
                    shadow = l;
                    continue;
                }
                texts.push_back(l);
            }
            ASSERT_EQ(texts.size(), won ? 4u : 2u); // won: with the "Level 2 unlocked!" line
            ASSERT_NE(shadow, nullptr);
            EXPECT_TRUE(inkInside(inkRect(shadow), border)) << describe(inkRect(shadow));
            expectApart(texts, border);

            if (won) {
                // The unlock line, inside the panel, keeps clear of the stars, the high-score
                // badge and the buttons with their words.
                ASSERT_NE(r->UnlockedLabel.get(), nullptr);
                const eng::Rect u = inkRect(r->UnlockedLabel.get());
                EXPECT_LE(r->UnlockedLabel->getContentSize().height, 2.f * 38.f * 1.3f)
                    << "at most two lines";
                std::vector<std::pair<std::string, eng::Sprite*>> others;
                for (eng::Node* c : r->getChildren())
                    if (auto* sp = dynamic_cast<eng::Sprite*>(c))
                        if (sp->imageName().find("star") != std::string::npos)
                            others.push_back({sp->imageName(), sp});
                EXPECT_EQ(others.size(), 6u);
                if (eng::Sprite* badge = pictureNamed(r->DataOverlay, "ct_high_score"))
                    others.push_back({"the high-score badge", badge});
                for (Button* b : {r->LevelsButton.get(), r->RestartButton.get(), r->NextButton.get()}) {
                    if (!b) continue;
                    if (auto* face = dynamic_cast<eng::Sprite*>(b->getButtonItem()->getNormalImage()))
                        others.push_back({face->imageName(), face});
                    for (eng::Node* c : b->getButtonItem()->getChildren())
                        if (auto* l = dynamic_cast<eng::Label*>(c)) others.push_back({l->getString(), l});
                }
                for (const auto& [name, node] : others)
                    EXPECT_FALSE(inkNear(u, inkRect(node), 6.f))
                        << r->UnlockedLabel->getString() << " " << describe(u) << " touches " << name << " "
                        << describe(inkRect(node));
            }

            if (!won) {
                eng::Sprite* picture = nullptr;
                for (eng::Node* c : r->DataOverlay->getChildren())
                    if (auto* s = dynamic_cast<eng::Sprite*>(c))
                        if (!dynamic_cast<eng::Label*>(c) &&
                            s->imageName().find("Score_perdu") != std::string::npos)
                            picture = s;
                ASSERT_NE(picture, nullptr);
                const eng::Rect p = inkRect(picture);
                EXPECT_TRUE(inkInside(p, border)) << describe(p);
                for (eng::Label* t : texts)
                    EXPECT_FALSE(inkNear(p, inkRect(t), 6.f))
                        << "the lose picture " << describe(p) << " covers " << t->getString() << " "
                        << describe(inkRect(t));
            }
            eng::Director::instance().reset();
        }
    }
}

TEST_F(PanelLayoutTest, ButtonWordsStayOnScreenAndClearOfThePanel) {
    // "Niveaux", "Rejouer", "Suivant" and "Passer" sit in the strips the panel leaves at the
    // screen's sides: whole on screen and never touching the panel's frame.
    for (const char* lang : {"en", "fr"}) {
        for (bool won : {true, false}) {
            SCOPED_TRACE(std::string(lang) + (won ? " won" : " lost"));
            EndGameScene* r = showResults(lang, won);
            ASSERT_NE(r, nullptr);
            eng::Sprite* panel = pictureNamed(r, "GFX/RESULTS/ct_overlay.png");
            ASSERT_NE(panel, nullptr);
            const eng::Rect frame = inkRect(panel);
            const eng::Rect screen(4.f, 4.f, 1136.f - 8.f, 640.f - 8.f);
            // Seen at four moments of the buttons' two-second pulse.
            for (int moment = 0; moment < 4; ++moment, seconds(0.5f)) {
                int words = 0;
                for (Button* b : {r->LevelsButton.get(), r->RestartButton.get(), r->NextButton.get(),
                                  r->SkipButton.get()}) {
                    if (!b || b->getPosition() == kOffScreen) continue; // not offered
                    for (eng::Node* c : b->getButtonItem()->getChildren()) {
                        auto* l = dynamic_cast<eng::Label*>(c);
                        if (!l) continue;
                        ++words;
                        const eng::Rect w = inkRect(l);
                        EXPECT_TRUE(inkInside(w, screen)) << l->getString() << " " << describe(w);
                        EXPECT_FALSE(inkNear(w, frame, 6.f)) << l->getString() << " " << describe(w)
                                                             << " touches the panel " << describe(frame);
                        EXPECT_GE(w.size.height, 18.f) << l->getString() << " is too small to read";
                    }
                }
                EXPECT_EQ(words, 3);
            }
            eng::Director::instance().reset();
        }
    }
}

TEST_F(PanelLayoutTest, PauseTextsStayInsideTheFrameAndApart) {
    for (const char* lang : {"en", "fr"}) {
        SCOPED_TRACE(lang);
        language(lang);
        GameScene* s = open("M01_01.xml");
        ASSERT_NE(s, nullptr);
        s->showPauseOverlay();
        ASSERT_TRUE(s->PauseTitle && s->PauseLevelLine && s->PauseFrame);
        expectApart({s->PauseTitle.get(), s->PauseLevelLine.get()}, goldBorder(s->PauseFrame.get()));
    }
}

TEST_F(PanelLayoutTest, EveryHelpAndTutorialTextFitsItsPanel) {
    // The panel's text, at its size in the panel picture, keeps clear of the panel's rounded
    // ends: 60 units each side of the 960 of the picture.
    for (const char* lang : {"en", "fr"}) {
        std::ifstream in(std::string(NOCTELLE_SOURCE_ASSETS "/locale/") + lang + "/localizable.strings",
                         std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::map<std::string, std::string> table;
        readLocalizableStrings(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), table);
        int panels = 0;
        for (const auto& [key, text] : table) {
            if (key.rfind("tuto", 0) != 0) continue;
            ++panels;
            eng::Ptr<eng::Label> l(eng::Label::create(text, "BradBunR.ttf", 40.f));
            EXPECT_LE(inkRect(l.get()).size.width, 840.f) << lang << " " << key << ": " << text;
            EXPECT_LE(l->getContentSize().height, 150.f) << lang << " " << key << ": at most three lines";
        }
        EXPECT_GE(panels, 15) << lang;
    }
}

} // namespace
} // namespace noctelle
