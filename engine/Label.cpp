#include "engine/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "engine/FileUtils.h"

namespace eng {

namespace {

// Open fonts by (full path, point size), kept for the life of the process.
TTF_Font* openFont(const std::string& file, float size) {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>;
    static auto* reported = new std::set<std::string>;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    int pt = std::max(1, int(std::lround(size)));
    std::string full = FileUtils::instance().fullPath(file);
    auto key = std::make_pair(full, pt);
    auto it = fonts->find(key);
    if (it != fonts->end()) return it->second;
    // Only a regular file: a pipe under the font's name would block the open for good.
    TTF_Font* f = !FileUtils::instance().exists(full) ? nullptr : TTF_OpenFont(full.c_str(), pt);
    if (!f) {
        if (reported->insert(full).second)
            std::fprintf(stderr, "eng::Label: font %s cannot be opened\n", file.c_str());
        return nullptr; // not remembered: the file may appear later
    }
    (*fonts)[key] = f;
    return f;
}

// The text in white, wrapped at new lines (and at boxW when given), placed in a box of boxW x
// boxH when either is given; nullptr when SDL_ttf cannot draw it.
SDL_Surface* drawText(TTF_Font* font, const std::string& textUtf8, float boxW, float boxH,
                      TextAlignment hAlign, VerticalTextAlignment vAlign) {
    TTF_SetFontWrappedAlign(font, hAlign == TextAlignment::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : hAlign == TextAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                   : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Color white{255, 255, 255, 255};
    // A line break written "\r\n" breaks at its "\n"; SDL_ttf would give the "\r" a glyph's
    // width at the end of the line, which pushes a centred line off the centre.
    std::string lines;
    lines.reserve(textUtf8.size());
    for (size_t i = 0; i < textUtf8.size(); ++i)
        if (!(textUtf8[i] == '\r' && i + 1 < textUtf8.size() && textUtf8[i + 1] == '\n'))
            lines += textUtf8[i];
    // Wrap length 0 breaks at new lines only.
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), white, Uint32(boxW));
    if (!text) return nullptr;
    SDL_Surface* out = text;
    if (boxW > 0 || boxH > 0) {
        int W = boxW > 0 ? int(std::ceil(boxW)) : text->w;
        int H = boxH > 0 ? int(std::ceil(boxH)) : text->h;
        SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
        if (box) {
            SDL_FillRect(box, nullptr, 0);
            SDL_Surface* src = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
            if (src) {
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
                SDL_Rect dst;
                dst.x = hAlign == TextAlignment::Left    ? 0
                        : hAlign == TextAlignment::Right ? W - src->w
                                                         : (W - src->w) / 2;
                dst.y = vAlign == VerticalTextAlignment::Top      ? 0
                        : vAlign == VerticalTextAlignment::Bottom ? H - src->h
                                                                  : (H - src->h) / 2;
                dst.w = src->w;
                dst.h = src->h;
                SDL_BlitSurface(src, nullptr, box, &dst);
                SDL_FreeSurface(src);
            }
            SDL_FreeSurface(text);
            out = box;
        }
    }
    return out;
}

} // namespace

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto* l = new Label;
    l->initWithString(text, fontFile, fontSize);
    return autoreleased(l);
}

Label* Label::create(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextAlignment h, VerticalTextAlignment v) {
    auto* l = new Label;
    l->initWithString(text, fontFile, fontSize, dimensions, h, v);
    return autoreleased(l);
}

bool Label::initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                           const Size& dimensions, TextAlignment h, VerticalTextAlignment v) {
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = h;
    vAlign_ = v;
    render();
    return fontOk_;
}

void Label::setString(const std::string& text) {
    if (text == text_ && (texture_ || text.empty())) return;
    text_ = text;
    render();
}
void Label::setFontSize(float s) {
    fontSize_ = s;
    render();
}
void Label::setFontName(const std::string& f) {
    fontFile_ = f;
    render();
}
void Label::setDimensions(const Size& d) {
    dimensions_ = d;
    render();
}
void Label::setHorizontalAlignment(TextAlignment a) {
    hAlign_ = a;
    render();
}
void Label::setVerticalAlignment(VerticalTextAlignment a) {
    vAlign_ = a;
    render();
}

void Label::render() {
    TTF_Font* font = openFont(fontFile_, fontSize_);
    fontOk_ = font != nullptr;
    texture_ = nullptr;
    unflippedOffset_ = Vec2();
    if (!font) {
        setTextureRect(Rect(), false, Size());
        return;
    }
    int lineH = TTF_FontHeight(font);
    float boxW = dimensions_.width > 0 ? dimensions_.width : 0;
    float boxH = dimensions_.height > 0 ? dimensions_.height : 0;
    if (text_.empty()) {
        setTextureRect(Rect(), false, Size(boxW, boxH > 0 ? boxH : (boxW > 0 ? float(lineH) : 0.f)));
        return;
    }
    SDL_Surface* out = drawText(font, text_, boxW, boxH, hAlign_, vAlign_);
    if (!out) {
        setTextureRect(Rect(), false, Size(boxW, boxH));
        return;
    }
    Texture* t = Texture::createFromSurface(out);
    if (!t) {
        setTextureRect(Rect(), false, Size());
        return;
    }
    // The same text drawn again when the picture's copy in memory was let go (on the GPU) and
    // is needed once more (a screenshot).
    t->setRemake([font = FileUtils::instance().fullPath(fontFile_), size = fontSize_, text = text_, boxW,
                  boxH, h = hAlign_, v = vAlign_]() -> SDL_Surface* {
        TTF_Font* f = openFont(font, size);
        return f ? drawText(f, text, boxW, boxH, h, v) : nullptr;
    });
    texture_ = t;
    setTextureRect(Rect(0, 0, float(t->width()), float(t->height())), false, t->size());
}

} // namespace eng
