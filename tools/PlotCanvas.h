// A picture in memory for the lab's charts: filled boxes, thick lines, rings and text on an RGBA
// surface, saved as PNG. Plain SDL surfaces and SDL_ttf; needs no window, no renderer and no
// SDL_Init. Used by the heatmaps of `solve --plot` and `report`.
#pragma once
#include <cstdint>
#include <map>
#include <string>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace noctelle {

struct PlotColor {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

class PlotCanvas {
  public:
    PlotCanvas(int width, int height, PlotColor background);
    ~PlotCanvas();
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;

    bool ok() const { return surface_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The TrueType file text is drawn with (a system sans font when it cannot be opened); false,
    // and no text drawn, when neither can.
    bool setFont(const std::string& file);

    // Pixel coordinates, origin top-left; colours blend by their alpha.
    void fillRect(int x, int y, int w, int h, PlotColor c);
    void line(float x0, float y0, float x1, float y1, float width, PlotColor c);
    void ring(float cx, float cy, float radius, float width, PlotColor c);
    // Text of `size` pixels with its top at y; align 0 = starts at x, 1 = centred on x,
    // 2 = ends at x. Returns the width drawn (0 without a font).
    int text(const std::string& s, int x, int y, int size, PlotColor c, int align = 0);
    int textWidth(const std::string& s, int size);

    PlotColor pixel(int x, int y) const;
    // False, with the reason in `error`, when the file cannot be written.
    bool savePng(const std::string& path, std::string& error) const;

  private:
    void blend(int x, int y, PlotColor c, float coverage);
    void disc(float cx, float cy, float radius, PlotColor c);
    TTF_Font* font(int size);

    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    std::string fontFile_;
    std::map<int, TTF_Font*> fonts_;
};

} // namespace noctelle
