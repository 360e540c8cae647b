/*
 * Builds a paged browser over the levels of one world file. Reading the file fills three parallel
 * lists, all indexed by page_, and registers the levels with Singleton; each page turn then
 * rebuilds the container from those lists. The play and download buttons carry a page index or
 * file name that their callbacks read back. Singleton's LevelPage keeps the page across scene
 * changes: it is saved before a level or a reload starts, read when the next instance is built,
 * and zeroed on leaving through changeScene.
 */
#include "debug/DebugLevelSelectorScene.h"

#include "content/ElementData.h"
#include "content/GameConstants.h"
#include "content/WorldReader.h"
#include "content/XmlDoc.h"
#include "core/EditorLevelSource.h"
#include "core/GameTypes.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/DriverHooks.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"

namespace noctelle {

namespace {

// Gives null when the sender is not a ButtonItem, so each caller checks the result before using
// it.
ButtonItem* item(eng::Ref* sender) {
    return dynamic_cast<ButtonItem*>(sender);
}

eng::Label* label(const std::string& text, float size, float x, float y) {
    eng::Label* l = eng::Label::create(text, kFont, size);
    l->setPosition(x, y);
    return l;
}
} // namespace

eng::Scene* DebugLevelSelectorScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (DebugLevelSelectorScene* layer = create()) s->addChild(layer);
    return s;
}

// The new layer is released by hand when init fails; otherwise it is returned autoreleased, so the
// caller must add or retain it to keep it.
DebugLevelSelectorScene* DebugLevelSelectorScene::create() {
    auto* layer = new DebugLevelSelectorScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

// The order matters: Singleton's level list is emptied before readWorldXML adds this world's
// levels, and the files must be read before createScene shows the first page.
bool DebugLevelSelectorScene::init() {
    setTouchEnabled(true);
    Singleton::getInstance()->emptyXMLArray();
    readWorldXML();
    createScene();
    return true;
}

// An unreadable world file leaves the lists empty, and the screen still opens with its back button
// but no title or page. The name, file and description key of a level are pushed together, so one
// index fits all three lists.
void DebugLevelSelectorScene::readWorldXML() {
    Singleton* state = Singleton::getInstance();
    pugi::xml_document doc;
    if (!parseXmlFile(doc, worldFilePath(state->getWorldXML()))) return;
    pugi::xml_node world = xpathFirst(doc, "//World");
    for (pugi::xml_node c = world.first_child(); c; c = c.next_sibling()) {
        std::string name = c.name();
        if (name == "Name") {
            eng::Label* title = label(state->gLocalizedString(nodeText(c)), 50, 568, 580);
            title->setColor(eng::Color3B::white());
            addChild(title);
        } else if (name == "LevelList") {
            for (pugi::xml_node level : c.children("Level")) {
                for (pugi::xml_node xml : level.children("LevelXML")) {
                    std::string file = nodeText(xml);
                    // "M01_01.xml" shows as "M01_01".
                    std::string shown = file.size() > 4 ? file.substr(0, file.size() - 4) : std::string();
                    files_.push_back(file);
                    state->addNewLevel(file);
                    names_.push_back(shown);
                    // The description is a localization key, looked up when the page is shown:
                    // "M01_01.xml" gives "M01_01_desc".
                    descriptions_.push_back(shown + "_desc");
                }
            }
        }
    }
}

// The arrows are added to the layer rather than to the container, so turning a page does not
// remove the button whose callback is running. The container must exist before
// updateLevelsButtons, which clears and fills it.
void DebugLevelSelectorScene::createScene() {
    page_ = Singleton::getInstance()->getLevelPage();
    previous_ = Button::buttonWithImage(
        "GFX/Common/bt_left_up.png", this, [this](eng::Ref*) { showPreviousPage(); }, false,
        eng::Vec2(70, 320));
    if (previous_) addChild(previous_.get());
    next_ = Button::buttonWithImage(
        "GFX/Common/bt_right_up.png", this, [this](eng::Ref*) { showNextPage(); }, false,
        eng::Vec2(1056, 320));
    if (next_) addChild(next_.get());
    Button* back = Button::buttonWithImage(
        "GFX/Common/bt_back", this, [this](eng::Ref* s) { changeScene(s); }, false, eng::Vec2(70, 68));
    if (back) {
        back->getButtonItem()->setIntParam(SceneIdDebugWorlds);
        addChild(back);
    }
    container_ = eng::Node::create();
    addChild(container_.get());
    updateLevelsButtons();
}

// Nothing on the page is updated in place. A page_ outside the list, as with an empty world,
// leaves the container empty and only the arrows are set.
void DebugLevelSelectorScene::updateLevelsButtons() {
    Singleton* state = Singleton::getInstance();
    container_->removeAllChildren();
    const int count = static_cast<int>(files_.size());
    if (page_ >= 0 && page_ < count) {
        const std::string& file = files_[page_];
        container_->addChild(label(names_[page_], 32, 568, 440));

        eng::Label* desc = eng::Label::create(state->gLocalizedString(descriptions_[page_]), kFont, 24,
                                              eng::Size(850, 60), eng::TextAlignment::Center);
        // Anchored at its top centre, the 60-unit-high text box hangs down from y 406 to 346,
        // clear of the name above it.
        desc->setAnchorPoint(eng::Vec2(0.5f, 1.f));
        desc->setPosition(568, 406);
        container_->addChild(desc);

        Button* play = Button::buttonWithImage(
            "GFX/Common/bt_play", this, [this](eng::Ref* s) { startLevel(s); }, false, eng::Vec2(568, 68));
        if (play) {
            play->getButtonItem()->setIntParam(page_);
            container_->addChild(play);
        }

        // Any saved status other than lost or won keeps the "never played" text.
        std::string status = state->gLocalizedString("lsLevelNeverPlayed");
        int saved = state->getSavedLevelStatus(file);
        if (saved == LevelStatusLost) {
            status = state->gLocalizedString("lsLevelFailed");
        } else if (saved == LevelStatusWon) {
            status = formatFrameName(state->gLocalizedString("lsLevelDone"),
                                     state->getSavedUsedProjectilesCount(file));
        }
        container_->addChild(label(status, 24, 568, 169));

        // Reads the version from the file currentLevelFile picks for this level, the same call
        // stateJson makes, so the screen and the reported state agree.
        int version = EditorLevelSource::levelVersion(EditorLevelSource::currentLevelFile(file));
        container_->addChild(label("V " + std::to_string(version), 32, 980, 128));

        Button* download = Button::buttonWithImage(
            "GFX/Common/bt_dl_up.png", this, [this](eng::Ref* s) { downloadLevel(s); }, false,
            eng::Vec2(980, 68));
        if (download) {
            download->getButtonItem()->setStrParam(file);
            container_->addChild(download);
        }
    }
    if (previous_) previous_->setIsVisible(page_ > 0);
    // With three files, page 1 shows this arrow (2 < 3) and page 2 hides it (3 < 3 fails).
    if (next_) next_->setIsVisible(page_ + 1 < count);
}

void DebugLevelSelectorScene::showNextPage() {
    if (page_ + 1 < static_cast<int>(files_.size())) {
        ++page_;
        updateLevelsButtons();
    }
}

void DebugLevelSelectorScene::showPreviousPage() {
    if (page_ > 0) {
        --page_;
        updateLevelsButtons();
    }
}

// Takes the level from the button's IntParam and ignores a sender without one or with an index
// outside files_.
void DebugLevelSelectorScene::startLevel(eng::Ref* sender) {
    ButtonItem* b = item(sender);
    if (!b || b->getIntParam() < 0 || b->getIntParam() >= static_cast<int>(files_.size())) return;
    Singleton* state = Singleton::getInstance();
    // Saved so that this browser, when built again, opens on the same page.
    state->setLevelPage(page_);
    state->setLevelsXMLIndex(page_);
    state->setLevelXML(files_[b->getIntParam()]);
    LoadingScene::goToScene(SceneIdDebugLevels, SceneIdLevel);
}

// The button is hidden before the download starts; when nothing is fetched the scene stays and the
// button remains hidden until the page is rebuilt.
void DebugLevelSelectorScene::downloadLevel(eng::Ref* sender) {
    ButtonItem* b = item(sender);
    if (!b) return;
    // The item sits in its button's menu: hide the whole button so it cannot be pressed twice.
    for (eng::Node* n = b->getParent(); n; n = n->getParent()) {
        if (auto* button = dynamic_cast<Button*>(n)) {
            button->setIsVisible(false);
            break;
        }
    }
    if (Singleton::getInstance()->downloadLevel(b->getStrParam())) {
        Singleton::getInstance()->setLevelPage(page_);
        eng::Director::instance().replaceScene(LoadingScene::scene());
    }
}

// Clears the page first, because the next world's browser would otherwise open at this world's
// page number. A sender that is not a ButtonItem leads to the debug world browser.
void DebugLevelSelectorScene::changeScene(eng::Ref* sender) {
    ButtonItem* b = item(sender);
    Singleton* state = Singleton::getInstance();
    state->setLevelPage(0);
    state->setLevelsXMLIndex(0);
    state->emptyXMLArray();
    LoadingScene::goToScene(SceneIdDebugLevels, b ? b->getIntParam() : SceneIdDebugWorlds);
}

void DebugLevelSelectorScene::onEnter() {
    eng::Layer::onEnter();
    // The callback captures this, so onExit has to unregister it under the same name before the
    // layer can go away.
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void DebugLevelSelectorScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

// The "version" field is left out when page_ names no file.
std::string DebugLevelSelectorScene::stateJson() const {
    JsonArray levels;
    for (const std::string& f : files_)
        levels.str(f);
    JsonObject o;
    o.num("page", page_).raw("levels", levels.done());
    if (page_ >= 0 && page_ < static_cast<int>(files_.size()))
        o.num("version", EditorLevelSource::levelVersion(EditorLevelSource::currentLevelFile(files_[page_])));
    return o.done();
}

} // namespace noctelle
