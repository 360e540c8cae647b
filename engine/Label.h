// A line (or box) of text rendered with a TrueType font through SDL2_ttf, also without a window.
// The content size is the rendered text's real size (font height per line, real advance widths),
// or the box when one is given. The text is white, tinted by the node colour. A label whose font
// cannot be opened shows nothing and has size 0.
#pragma once
#include <string>

#include "engine/Sprite.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };
enum class VerticalTextAlignment { Top, Center, Bottom };

class Label : public Sprite {
  public:
    // fontFile is resolved through FileUtils (an absolute path works too).
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize);
    // A box: lines wrap at dimensions.width (0 = no wrapping); a height of 0 grows with the text.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextAlignment hAlign,
                         VerticalTextAlignment vAlign = VerticalTextAlignment::Top);

    bool initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions = Size(), TextAlignment hAlign = TextAlignment::Center,
                        VerticalTextAlignment vAlign = VerticalTextAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontFile_; }
    void setDimensions(const Size& d);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment a);
    TextAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(VerticalTextAlignment a);
    // False when the font file could not be opened.
    bool hasFont() const { return fontOk_; }

    std::string className() const override { return "Label"; }

  protected:
    Label() = default;
    void render();

    std::string text_, fontFile_;
    float fontSize_ = 12.f;
    Size dimensions_;
    TextAlignment hAlign_ = TextAlignment::Center;
    VerticalTextAlignment vAlign_ = VerticalTextAlignment::Top;
    bool fontOk_ = false;
};

} // namespace eng
