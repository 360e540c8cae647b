// Menu and its items.
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItemFont.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemLabel.h"
#include "engine/MenuItemSprite.h"
#include "engine/ScaleTo.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace eng {

// ---- MenuItem -------------------------------------------------------------------------------

MenuItem::MenuItem() {
    anchor_ = Vec2(0.5f, 0.5f);
    cascadeOpacity_ = true;
    cascadeColor_ = true;
}

MenuItem* MenuItem::create(Callback cb) {
    auto* m = new MenuItem;
    m->callback_ = std::move(cb);
    return autoreleased(m);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Holds the item until the callback returns, since the callback may remove the item or its
    // whole menu.
    Ptr<MenuItem> keep(this);
    Callback cb = callback_; // the callback may replace itself
    cb(this);
}
void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}

// The item's box in its parent's coordinates, without scale or rotation: position (100, 50), size
// 40 x 20 and a centred anchor give an origin of (80, 40). Menu does not use it for touches; it
// tests in the item's own space.
Rect MenuItem::rect() const {
    return Rect(position_.x - contentSize_.width * anchor_.x, position_.y - contentSize_.height * anchor_.y,
                contentSize_.width, contentSize_.height);
}

// ---- MenuItemSprite / MenuItemImage ---------------------------------------------------------

namespace {
enum { kNormalTag = 0x1, kSelectedTag = 0x2, kDisabledTag = 0x3 };
// Shared by the growing and shrinking actions of MenuItemLabel, so either can be found and stopped
// before the other starts.
constexpr int kZoomActionTag = 0xc0c05002;
} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback cb) {
    auto* m = new MenuItemSprite;
    // Init fails when there is no normal image; the new item is then released and the caller gets
    // nullptr.
    if (!m->initWithNormalSprite(normal, selected, disabled, std::move(cb))) {
        m->release();
        return nullptr;
    }
    return autoreleased(m);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback cb) {
    if (!normal) return false;
    callback_ = std::move(cb);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Swaps the picture held in one of the three slots; slot refers to the member itself. The parent
// check comes before the old picture is removed, so a refused image leaves the slot as it was.
// Passing one node as both normal and selected therefore fills only the normal slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image && image->getParent()) {
        std::fprintf(stderr, "eng::MenuItemSprite: image already has a parent; ignored\n");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // With anchor and position at zero the picture covers the item's own box, which starts at
        // its origin.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image, 0, tag);
    }
    // A newly added picture has its own visibility, so the choice is made again to avoid two
    // showing at once.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, kNormalTag);
    // The normal picture alone sets the touch area; a larger selected picture does not widen it.
    // Clearing the normal picture keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
}
void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedTag);
}
void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, kDisabledTag);
}

// Shows one picture and hides the others. Being disabled outranks being selected, and a missing
// picture falls back to the normal one: a selected item that is disabled and has no disabled
// picture shows the normal one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!enabled_) {
        if (disabled_) shown = disabled_;
    } else if (selected_ && selectedImage_) {
        shown = selectedImage_;
    }
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}
void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}
void MenuItemSprite::setEnabled(bool on) {
    // The base call comes first because the picture is chosen from enabled_.
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback cb) {
    auto* m = new MenuItemImage;
    if (!m->initWithFiles(normal, selected, disabled, std::move(cb))) {
        m->release();
        return nullptr;
    }
    return autoreleased(m);
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, Callback cb) {
    Sprite* n = Sprite::create(normal);
    if (!n) return false;
    // The two extra pictures are optional: an empty name or a null sprite leaves the slot empty,
    // and the normal picture stands in.
    Sprite* s = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return initWithNormalSprite(n, s, d, std::move(cb));
}

// ---- MenuItemLabel / MenuItemFont -----------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, Callback cb) {
    auto* m = new MenuItemLabel;
    if (!m->initWithLabel(label, std::move(cb))) {
        m->release();
        return nullptr;
    }
    return autoreleased(m);
}

bool MenuItemLabel::initWithLabel(Node* label, Callback cb) {
    if (!label) return false;
    callback_ = std::move(cb);
    colorBackup_ = label->getColor();
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // A null label, the current one or one that already has a parent is ignored, and the old label
    // stays.
    if (!label || label == label_ || label->getParent()) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    addChild(label);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    // Has an effect only when the label node is a Label. New text changes the label's size, so the
    // item's size, and with it the touch area, is copied again.
    if (auto* l = dynamic_cast<Label*>(label_)) {
        l->setString(text);
        setContentSize(l->getContentSize());
    }
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    // On a tap, Menu calls unselected just before this, which starts the shrinking action. It is
    // stopped and the resting scale set at once, so the callback finds the item at its normal
    // size.
    stopActionByTag(kZoomActionTag);
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    MenuItem::selected();
    // While a zoom is running the current scale is an in-between value, so the remembered one is
    // kept. Pressing again at 1.1 during a shrink back to 1.0 would otherwise make 1.1 the resting
    // scale and 1.32 the target, and the item would grow with each quick tap.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    else
        originalScale_ = getScale();
    Action* zoom = ScaleTo::create(0.1f, originalScale_ * 1.2f);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    MenuItem::unselected();
    // The growing action must stop first, or two actions would drive the scale at the same time.
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(0.1f, originalScale_);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool on) {
    // Only a real change touches the colours. A second disable would otherwise save the disabled
    // colour as the one to restore. The base call comes last because this test needs the old
    // enabled_.
    if (enabled_ != on && label_) {
        if (!on) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(on);
}

namespace {
std::string& fontName() {
    // Built on first use and never freed, so it stays valid for code that runs during static
    // initialisation or at exit.
    static std::string* n = new std::string;
    return *n;
}
float g_fontSize = 32.f;
} // namespace

void MenuItemFont::setDefaultFontName(const std::string& f) {
    fontName() = f;
}
const std::string& MenuItemFont::defaultFontName() {
    return fontName();
}
void MenuItemFont::setDefaultFontSize(float s) {
    g_fontSize = s;
}
float MenuItemFont::defaultFontSize() {
    return g_fontSize;
}

MenuItemFont* MenuItemFont::create(const std::string& text, Callback cb) {
    auto* m = new MenuItemFont;
    // The default font and size are read now; changing them later affects only items created
    // afterwards.
    m->initWithLabel(Label::create(text, fontName(), g_fontSize), std::move(cb));
    return autoreleased(m);
}

// ---- Menu -----------------------------------------------------------------------------------

Menu::Menu() {
    cascadeOpacity_ = true;
    cascadeColor_ = true;
    Size win = Director::instance().getWinSize();
    // The menu's origin is the middle of the window, so an item at (0, 0) is centred: a 960 x 640
    // window gives (480, 320).
    position_ = Vec2(win.width / 2, win.height / 2);
    setTouchPriority(TouchDispatcher::kMenuPriority);
    // Only the flag is set while the menu is off stage; onEnter does the registration.
    setTouchEnabled(true);
}

Menu* Menu::create() {
    return autoreleased(new Menu);
}
Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}
Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu;
    // Rising z keeps the list order, so later items are drawn above earlier ones and win
    // overlapping touches. Null entries are skipped without using up a z.
    int z = 0;
    for (MenuItem* i : items)
        if (i) m->addChild(i, z++);
    return autoreleased(m);
}

void Menu::addChild(Node* child) {
    Layer::addChild(child);
}
void Menu::addChild(Node* child, int z) {
    Layer::addChild(child, z);
}
void Menu::addChild(Node* child, int z, int tag) {
    Layer::addChild(child, z, tag);
}

void Menu::registerWithTouchDispatcher() {
    // Always swallows, whatever setSwallowsTouches has stored, so a touch owned by the menu goes
    // no further.
    Director::instance().touchDispatcher().addTargetedDelegate(this, getTouchPriority(), true);
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    const auto& children = getChildren();
    // Topmost first: the item drawn last wins where items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The touch is brought into the item's own space, so scale and rotation count: a label
        // zoomed to 1.2 is also hit over its larger area.
        Vec2 local = item->convertToNodeSpace(touch->getLocation());
        Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused until the first ends or is cancelled.
    if (tracking_ || !visible_ || !enabled_) return false;
    // A hidden ancestor does not change this menu's own flag, so the whole parent chain is
    // checked.
    for (Node* c = getParent(); c; c = c->getParent())
        if (!c->isVisible()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    Ptr<Menu> keep(this);
    selectedItem_ = item;
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    Ptr<Menu> keep(this);
    MenuItem* current = itemForTouch(touch);
    // Sliding off an item leaves no selection but keeps tracking, so sliding back, or onto another
    // item, selects it.
    if (current == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (current) current->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_) return;
    Ptr<Menu> keep(this);
    // The state is cleared before the item is called, because its callback may take the menu off
    // stage; onExit then finds nothing to undo. The local pointer keeps the item alive meanwhile.
    tracking_ = false;
    Ptr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (!item) return;
    // Tested before the item's state changes. An item hidden or disabled during the touch is not
    // found here, so it is unselected but not activated.
    bool over = itemForTouch(touch) == item.get();
    item->unselected();
    if (over) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (!tracking_) return;
    Ptr<Menu> keep(this);
    tracking_ = false;
    Ptr<MenuItem> item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) item->unselected();
}

void Menu::onExit() {
    // Leaving the stage unregisters the menu, so the end of the touch would not arrive. Without
    // this reset tracking_ would stay true and touchBegan would refuse every touch after the menu
    // returned.
    if (tracking_) {
        tracking_ = false;
        Ptr<MenuItem> item = selectedItem_;
        selectedItem_ = nullptr;
        if (item) item->unselected();
    }
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    const auto& children = getChildren();
    // Starting at -padding cancels the gap added after the last child. Heights 40 and 20 with
    // padding 10 give 70, so y starts at 35 and the centres land at 15 and -25. The placement
    // relies on centred anchors, which MenuItem sets.
    float height = -padding;
    for (Node* c : children)
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* c : children) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(Vec2(0, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const auto& children = getChildren();
    // Same sum along x, from left to right: widths 60 and 40 with padding 10 give 110, so x starts
    // at -55 and the centres land at -25 and 35.
    float width = -padding;
    for (Node* c : children)
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* c : children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(Vec2(x + w / 2.f, 0));
        x += w + padding;
    }
}

} // namespace eng
