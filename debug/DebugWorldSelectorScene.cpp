#include "debug/DebugWorldSelectorScene.h"

#include "content/GameConstants.h"
#include "content/WorldReader.h"
#include "content/WorldTable.h"
#include "content/XmlDoc.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"
#include "ui/JumpButton.h"

namespace noctelle {

namespace {
constexpr int kWorldsPerRow = 4;
// The first and the last world of a row are centred 118 units from the edges of the screen: a
// longer name is set smaller so that it stays on the screen (and inside its 300-unit slot).
constexpr float kNameWidth = 228.f;

int intParam(eng::Ref* sender, int fallback) {
    auto* item = dynamic_cast<ButtonItem*>(sender);
    return item ? item->getIntParam() : fallback;
}
} // namespace

eng::Scene* DebugWorldSelectorScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (DebugWorldSelectorScene* layer = create()) s->addChild(layer);
    return s;
}

DebugWorldSelectorScene* DebugWorldSelectorScene::create() {
    auto* layer = new DebugWorldSelectorScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

bool DebugWorldSelectorScene::init() {
    setTouchEnabled(true);
    readWorldsListXML();
    createScene();
    return true;
}

void DebugWorldSelectorScene::readWorldsListXML() {
    worlds_.clear();
    pugi::xml_document doc;
    if (!parseXmlFile(doc, worldFilePath("Game_Worlds_List.xml"))) return;
    pugi::xml_node list = xpathFirst(doc, "//WorldsList");
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        if (std::string(c.name()) == "WorldXML") worlds_.push_back(nodeText(c));
    }
}

void DebugWorldSelectorScene::createScene() {
    Singleton* state = Singleton::getInstance();
    eng::Label* title = eng::Label::create(state->gLocalizedString("wsTitle"), kFont, 50);
    title->setColor(eng::Color3B::white());
    title->setPosition(568, 580);
    addChild(title);

    Button* back = Button::buttonWithImage(
        "GFX/Common/bt_back", this, [this](eng::Ref* s) { changeScene(s); }, false, eng::Vec2(70, 572));
    if (back) {
        back->getButtonItem()->setIntParam(SceneIdMainMenu);
        addChild(back);
    }

    // Worlds whose file is missing take no place: rows are filled and centred with the others.
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(worlds_.size()); ++i) {
        if (eng::FileUtils::instance().exists(worldFilePath(worlds_[i]))) shown.push_back(i);
    }
    const int n = static_cast<int>(shown.size());
    const float startX = n > kWorldsPerRow ? 118.f : 568.f - (300.f * n - 300.f) / 2.f;
    float x = startX;
    float y = 434;
    int placed = 0;
    for (int i : shown) {
        pugi::xml_document doc;
        std::string name;
        if (parseXmlFile(doc, worldFilePath(worlds_[i]))) name = xpathString(doc, "//World/Name/text()");
        if (name.empty()) name = "WorldName" + std::to_string(i + 1);
        JumpButton* b = JumpButton::jumpButtonWithName(
            state->gLocalizedString(name), this, [this](eng::Ref* s) { startWorld(s); }, eng::Vec2(x, y));
        if (b) {
            const float width = b->getBtLabel()->getContentSize().width;
            if (width > kNameWidth) b->setFontSize(b->getBtLabel()->getFontSize() * kNameWidth / width);
            b->getButtonItem()->setIntParam(i);
            addChild(b);
        }
        x += 300;
        if (++placed % kWorldsPerRow == 0) {
            x = startX;
            y -= 90;
        }
    }

    JumpButton* elements = JumpButton::jumpButtonWithName(
        state->gLocalizedString("debugElemTitle"), this, [this](eng::Ref* s) { changeScene(s); },
        eng::Vec2(568, 68));
    if (elements) {
        elements->getButtonItem()->setIntParam(SceneIdDebugElements);
        addChild(elements);
    }
}

void DebugWorldSelectorScene::startWorld(eng::Ref* sender) {
    int i = intParam(sender, -1);
    if (i < 0 || i >= static_cast<int>(worlds_.size())) return;
    Singleton* state = Singleton::getInstance();
    state->setWorldXML(worlds_[i]);
    // A world the game lists becomes the selected one too, so that the level selector reached
    // from a level played here shows that world's pictures and records, not the first world's.
    // The browser's list also holds worlds the game does not (the tutorial's): they keep the id.
    WorldTable* table = WorldTable::sharedWorldTable();
    for (int w = 0; w < table->getWorldsCount(); ++w) {
        if (table->getWorldAtIndex(w)->getWorldXMLName() == worlds_[i]) {
            state->setSelectedWorldID(table->getWorldAtIndex(w)->getWorldID());
            break;
        }
    }
    LoadingScene::goToScene(SceneIdDebugWorlds, SceneIdDebugLevels);
}

void DebugWorldSelectorScene::changeScene(eng::Ref* sender) {
    LoadingScene::goToScene(SceneIdDebugWorlds, intParam(sender, SceneIdDebugWorlds));
}

void DebugWorldSelectorScene::onEnter() {
    eng::Layer::onEnter();
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void DebugWorldSelectorScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

std::string DebugWorldSelectorScene::stateJson() const {
    JsonArray worlds;
    for (const std::string& w : worlds_)
        worlds.str(w);
    return JsonObject().raw("worlds", worlds.done()).done();
}

} // namespace noctelle
