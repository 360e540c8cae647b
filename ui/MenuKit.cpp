/*
 * Stateless helpers that the menu screens call while building themselves and while answering
 * input. Text comes from the Singleton's string table and time from the Director's clock; the
 * nodes made here are handed back for the caller to parent and keep.
 */
#include "ui/MenuKit.h"

#include "content/GameConstants.h"
#include "core/Singleton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/ButtonItem.h"

namespace noctelle {
namespace menukit {

const char* const kBlank = "GFX/Common/ct_pixel_blank.png";

eng::Sprite* sprite(const std::string& file) {
    eng::Sprite* s = eng::Sprite::create(file);
    return s ? s : eng::Sprite::create();
}

eng::Label* label(const std::string& s, float size, const eng::Vec2& position, const eng::Color3B& colour) {
    eng::Label* l = eng::Label::create(s, kFont, size);
    l->setColor(colour);
    l->setPosition(position);
    return l;
}

void fitWidth(eng::Label* l, float width) {
    if (!l) return;
    const float w = l->getContentSize().width;
    // Text 400 wide under a limit of 300 gets scale 0.75; text that fits is set to 1, replacing an
    // earlier scale.
    l->setScale(w > width && w > 0.f ? width / w : 1.f);
}

std::string text(const std::string& key) {
    return Singleton::getInstance()->gLocalizedString(key);
}

ButtonItem* senderItem(eng::Ref* sender) {
    return dynamic_cast<ButtonItem*>(sender);
}

std::string formatString(const std::string& format, const std::string& value) {
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !used) {
                out += value;
                used = true;
                ++i;
                continue;
            }
        }
        // A second %s, a %d and a lone % at the end all land here: "%s of %s" with "A" gives "A of
        // %s".
        out += format[i];
    }
    return out;
}

double stageClock() {
    return eng::Director::instance().elapsedTime();
}

bool settling(double arrivedAt) {
    return stageClock() - arrivedAt < kSettleTime;
}

} // namespace menukit
} // namespace noctelle
