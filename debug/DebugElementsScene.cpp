/*
 * Browses the game's elements one at a time, each with its still picture and its animations.
 * Building the layer reads the list of element files first, then creates the widgets and shows the
 * first element. The element arrows change elemIndex_ and rebuild the contents of container_ from
 * the XML file; the animation arrows change animIndex_ and only switch what is visible or playing.
 * While the layer is on stage, the driver can read both positions as JSON.
 */
#include "debug/DebugElementsScene.h"

#include <algorithm>

#include "content/ContentPaths.h"
#include "content/ElementData.h"
#include "content/GameConstants.h"
#include "content/XmlDoc.h"
#include "core/JsonText.h"
#include "core/LoadingScene.h"
#include "core/Singleton.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/AnimationCache.h"
#include "engine/DriverHooks.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/RepeatForever.h"
#include "engine/Scene.h"
#include "engine/SoundEngine.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameElement.h"
#include "ui/Button.h"
#include "ui/ButtonItem.h"

namespace noctelle {

namespace {
constexpr int kAllAnimations = 99;

// The element list is plain text: one file name a line, then free notes.
std::vector<std::string> elementFileNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // After a last line without a line break this is one past the text's size, which ends the
        // loop.
        start = end + 1;
        size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos) continue;
        // A carriage return ends the word as well, so a list with Windows line ends gives clean
        // file names.
        size_t e = line.find_first_of(" \r\t", b);
        std::string word = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
        if (word.find(".xml") != std::string::npos) names.push_back(word);
    }
    return names;
}

std::string afterLastSlash(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string counterText(int index, int count, const std::string& name) {
    // Positions count from 0 but are shown from 1: index 4 of 12 reads "5/12", with the name on
    // the line below.
    return std::to_string(index + 1) + "/" + std::to_string(count) + "\n" + name;
}

Button* arrow(DebugElementsScene* layer, std::function<void()> action, bool mirrored, const eng::Vec2& at) {
    Button* b = Button::buttonWithImage(
        "GFX/Common/bt_back", layer, [action](eng::Ref*) { action(); }, false, at);
    // One picture serves both directions; the "next" arrows are the back arrow flipped. The button
    // may be null, so callers test the result before adding it.
    if (b && mirrored) b->setScaleX(-1);
    return b;
}
} // namespace

eng::Scene* DebugElementsScene::scene() {
    eng::Scene* s = eng::Scene::create();
    if (DebugElementsScene* layer = create()) s->addChild(layer);
    return s;
}

DebugElementsScene* DebugElementsScene::create() {
    auto* layer = new DebugElementsScene();
    if (!layer->init()) {
        // The layer is not yet autoreleased at this point, so its first reference has to be given
        // up by hand.
        layer->release();
        return nullptr;
    }
    return eng::autoreleased(layer);
}

bool DebugElementsScene::init() {
    setTouchEnabled(true);
    elemIndex_ = 0;
    animIndex_ = 0;
    // Has to come before createScene, which builds the arrows and the container only when files_
    // has entries.
    getXMLFilesNameWithTextFile();
    createScene();
    return true;
}

void DebugElementsScene::getXMLFilesNameWithTextFile() {
    files_.clear();
    std::string list = eng::FileUtils::instance().fullPath(elementFilePath("all_elem_list.txt"));
    // Keeps the trailing slash, so the element files are looked up beside the list. A path without
    // a slash gives an empty folder, as npos + 1 wraps to 0.
    std::string dir = list.substr(0, list.rfind('/') + 1);
    std::string text;
    // An unreadable list leaves files_ empty, and the screen then has just its title and back
    // button.
    if (!eng::FileUtils::instance().readText(list, text)) return;
    for (const std::string& name : elementFileNames(text))
        files_.push_back(dir + name);
}

void DebugElementsScene::createScene() {
    Singleton* state = Singleton::getInstance();
    eng::Label* title = eng::Label::create(state->gLocalizedString("debugElemTitle"), kFont, 50);
    title->setColor(eng::Color3B::white());
    title->setPosition(568, 580);
    addChild(title);
    Button* back = Button::buttonWithImage(
        "GFX/Common/bt_back", this, [this](eng::Ref* s) { changeScene(s); }, false, eng::Vec2(70, 68));
    if (back) {
        // The target scene travels in the button's parameter, where changeScene reads it.
        back->getButtonItem()->setIntParam(SceneIdDebugWorlds);
        addChild(back);
    }
    // container_ and animLabel_ are not created on this path, which is why the element methods
    // test files_ first and stateJson tests the label.
    if (files_.empty()) return;

    container_ = eng::Node::create();
    addChild(container_.get());
    // Without the arrow picture the screen still shows the first element.
    if (Button* b = arrow(
            this, [this] { showPreviousElem(); }, false, eng::Vec2(200, 490)))
        addChild(b);
    if (Button* b = arrow(
            this, [this] { showNextElem(); }, true, eng::Vec2(936, 490)))
        addChild(b);
    // The animation arrows wait off screen; updateCurrentElem brings them in for an element that
    // has animations.
    previousAnim_ = arrow(
        this, [this] { showPreviousAnim(); }, false, kOffScreen);
    nextAnim_ = arrow(
        this, [this] { showNextAnim(); }, true, kOffScreen);
    if (previousAnim_) addChild(previousAnim_.get());
    if (nextAnim_) addChild(nextAnim_.get());
    animLabel_ = eng::Label::create("", kFont, 24);
    animLabel_->setPosition(568, 100);
    addChild(animLabel_.get());
    // Comes last because it uses the container, the arrows and the label made above.
    updateCurrentElem();
}

void DebugElementsScene::updateCurrentElem() {
    if (files_.empty()) return;
    container_->removeAllChildren();
    // Cleared along with the children, so that neither member refers to the previous element while
    // the new one is built.
    element_ = nullptr;
    still_ = nullptr;
    const std::string& path = files_[elemIndex_];
    initNewElementWithXML(path);
    eng::Label* counter = eng::Label::create(
        counterText(elemIndex_, static_cast<int>(files_.size()), afterLastSlash(path)), kFont, 24);
    counter->setPosition(568, 490);
    container_->addChild(counter);

    if (animationCount() > 0) {
        // The still picture comes first, before the animations.
        animIndex_ = animationCount();
        if (previousAnim_) previousAnim_->setPosition(300, 100);
        if (nextAnim_) nextAnim_->setPosition(836, 100);
        updateAnim();
    } else {
        if (previousAnim_) previousAnim_->setPosition(kOffScreen);
        if (nextAnim_) nextAnim_->setPosition(kOffScreen);
        animLabel_->setString("");
    }
}

void DebugElementsScene::initNewElementWithXML(const std::string& path) {
    bool ok = false;
    // If the read fails, data and doc keep their initial state and the steps below run on those.
    std::vector<unsigned char> bytes = eng::FileUtils::instance().readAll(path, &ok);
    ElementData data;
    pugi::xml_document doc;
    if (ok) {
        parseElementData(bytes.data(), bytes.size(), data, afterLastSlash(path));
        // The same bytes are parsed a second time because hit points and the next file name are
        // taken by XPath from the document, not from data.
        parseXmlBuffer(doc, bytes.data(), bytes.size());
    }

    for (const AnimData& anim : data.anims) {
        eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
        // The sheet is loaded before its frames are looked up by name. Frame numbers start at 1.
        frames.addSpriteFramesWithFile(anim.sheetPath());
        std::vector<eng::SpriteFrame*> list;
        for (int i = 1; i <= anim.FramesCount; ++i)
            list.push_back(frames.spriteFrameByName(anim.frameName(i)));
        eng::Animation* a = eng::Animation::createWithSpriteFrames(list, anim.delayPerFrame());
        // This screen keeps its animations under the whole sheet name, apart from the level's.
        eng::AnimationCache::instance().addAnimation(a, anim.PlistName);
    }

    GameElement* element = GameElement::createWithImage(data.imagePath());
    element->setGEUsePhysics(false);
    element->setPosition(568, 320);
    container_->addChild(element);
    eng::Sprite* still = eng::Sprite::create(data.imagePath());
    // A blank sprite stands in for a missing picture, so that the calls below and updateAnim have
    // a still to work on.
    if (!still) still = eng::Sprite::create();
    still->setPosition(568, 320);
    still->setVisible(false);
    container_->addChild(still);

    const eng::Size size = element->getContentSize();
    if (size.width > 500 || size.height > 260) {
        // The smaller ratio keeps the proportions: 1000 x 400 gives min(0.5, 0.65), so it is drawn
        // at 500 x 200. Smaller pictures are not enlarged. Element and still share the scale, so
        // switching between them causes no jump in size.
        float scale = std::min(500.f / size.width, 260.f / size.height);
        element->setScale(scale);
        still->setScale(scale);
    }

    element->setGEPlistName(data.GEPlistName());
    element->setGEType(data.Type);
    element->setGEFixed(data.Fixed);
    std::string hitPoints = xpathString(doc, "//Elem/HitPoints/text()");
    // Without a HitPoints text the element gets -1.
    element->setGEInitHitPoints(hitPoints.empty() ? -1.f : readFloatComma(hitPoints));
    std::string next = xpathString(doc, "//Elem/NextXML/text()");
    if (!next.empty()) {
        element->setGEHasNextStatus(true);
        element->setGENextXMLName(next);
    }
    for (const AnimData& anim : data.anims) {
        // The name must match the key used in the animation cache above, because updateAnim looks
        // the animation up by the name the element returns. Entries of type -1 are not handed to
        // the element.
        if (anim.AnimType != -1) element->setNewAnimation(anim.AnimType, anim.PlistName);
    }
    element_ = element;
    still_ = still;
}

int DebugElementsScene::animationCount() const {
    return element_ ? element_->getAnimationCount(kAllAnimations) : 0;
}

void DebugElementsScene::updateAnim() {
    if (!element_ || !still_) return;
    const int count = animationCount();
    // The position after the last animation stands for the still picture: with 3 animations, 0 to
    // 2 play and 3 is the still.
    if (animIndex_ == count) {
        animLabel_->setString(Singleton::getInstance()->gLocalizedString("debugElemDefaultAnim"));
        still_->setVisible(true);
        element_->setVisible(false);
        return;
    }
    still_->setVisible(false);
    element_->setVisible(true);
    std::string name = element_->getAnimationAtIndex(animIndex_);
    // The label drops everything up to and including "anim_", which is 5 characters long; a name
    // without it is shown whole.
    size_t prefix = name.find("anim_");
    animLabel_->setString(
        counterText(animIndex_, count, prefix == std::string::npos ? name : name.substr(prefix + 5)));
    // The previous animation repeats forever, so it has to be stopped or both would keep changing
    // the element's picture.
    element_->stopAllActions();
    if (eng::Animate* play = eng::Animate::create(eng::AnimationCache::instance().animationByName(name))) {
        element_->runAction(eng::RepeatForever::create(play));
    }
}

void DebugElementsScene::showNextAnim() {
    // Wraps only beyond the count, because the count itself is the still picture's position.
    if (++animIndex_ > animationCount()) animIndex_ = 0;
    updateAnim();
}

void DebugElementsScene::showPreviousAnim() {
    if (--animIndex_ < 0) animIndex_ = animationCount();
    updateAnim();
}

void DebugElementsScene::showNextElem() {
    if (files_.empty()) return;
    elemIndex_ = (elemIndex_ + 1) % static_cast<int>(files_.size());
    updateCurrentElem();
}

void DebugElementsScene::showPreviousElem() {
    if (files_.empty()) return;
    // Adding the size before taking the remainder avoids a negative index: from 0 of 5 files, (0 +
    // 5 - 1) % 5 gives 4.
    elemIndex_ = (elemIndex_ + static_cast<int>(files_.size()) - 1) % static_cast<int>(files_.size());
    updateCurrentElem();
}

void DebugElementsScene::changeScene(eng::Ref* sender) {
    auto* item = dynamic_cast<ButtonItem*>(sender);
    // A sender that is not a ButtonItem leads back to the debug worlds screen.
    LoadingScene::goToScene(SceneIdDebugElements, item ? item->getIntParam() : SceneIdDebugWorlds);
}

void DebugElementsScene::onEnter() {
    eng::Layer::onEnter();
    // The callback captures this, so it may stay registered only while the layer is on stage;
    // onExit removes it under the same class name.
    eng::DriverHooks::instance().registerStateProvider(className(), [this] { return stateJson(); });
}

void DebugElementsScene::onExit() {
    eng::DriverHooks::instance().unregisterStateProvider(className());
    eng::SoundEngine::shared().stopAllEffects();
    eng::Layer::onExit();
}

std::string DebugElementsScene::stateJson() const {
    JsonObject o;
    o.num("elemIndex", elemIndex_).num("elemCount", static_cast<long long>(files_.size()));
    // "file" is left out when the list is empty, and "anim" below when the label was not created.
    if (!files_.empty()) o.str("file", afterLastSlash(files_[elemIndex_]));
    o.num("animIndex", animIndex_).num("animCount", animationCount());
    if (animLabel_) o.str("anim", animLabel_->getString());
    return o.done();
}

} // namespace noctelle
