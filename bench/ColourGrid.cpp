/*
 * Reduces a picture to a coarse grid of mean colours, so that what a window shows can be compared
 * with an image file without matching pixels. The window and the file each supply a function that
 * reads one pixel as 0xRRGGBB, and sample() does the same averaging for both, whatever their
 * sizes. gridDistance() then gives one number for two grids. A source that cannot be read, or is
 * smaller than the grid, returns before `valid` is set.
 */
#include "ColourGrid.h"

#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <functional>

namespace noctelle {
namespace bench {

namespace {

// Each cell's mean of 8 x 8 samples; `pixel(x, y)` gives 0xRRGGBB.
ColourGrid sample(int w, int h, const std::function<unsigned long(int, int)>& pixel) {
    ColourGrid g;
    if (w < ColourGrid::kColumns || h < ColourGrid::kRows) return g;
    for (int row = 0; row < ColourGrid::kRows; ++row)
        for (int col = 0; col < ColourGrid::kColumns; ++col) {
            float sum[3] = {0, 0, 0};
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i) {
                    // Spreads the samples evenly over the full width; multiplying before dividing
                    // keeps the fractions. In a first cell 10 pixels wide they fall at 0, 1, 2, 3,
                    // 5, 6, 7 and 8. The largest index stays below w, so no pixel outside is read.
                    const int x = (col * 8 + i) * w / (ColourGrid::kColumns * 8);
                    const int y = (row * 8 + j) * h / (ColourGrid::kRows * 8);
                    const unsigned long p = pixel(x, y);
                    sum[0] += float((p >> 16) & 0xff);
                    sum[1] += float((p >> 8) & 0xff);
                    sum[2] += float(p & 0xff);
                }
            // Cells are stored row by row with three floats each, red first: the green of the
            // third cell in the top row is at 2 * 3 + 1 = 7.
            for (int c = 0; c < 3; ++c)
                g.rgb[size_t((row * ColourGrid::kColumns + col) * 3 + c)] = sum[c] / 64.f;
        }
    g.valid = true;
    return g;
}

} // namespace

ColourGrid gridOfLargestWindow(const std::string& displayName) {
    ColourGrid g;
    Display* d = XOpenDisplay(displayName.c_str());
    if (!d) return g;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr, best = 0;
    unsigned int count = 0;
    long bestArea = 0;
    int bw = 0, bh = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &count)) {
        // Only direct children of the root window that are visible are considered. Of two with the
        // same area, the first in the list is kept.
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                long(a.width) * a.height > bestArea) {
                bestArea = long(a.width) * a.height;
                best = children[i];
                bw = a.width;
                bh = a.height;
            }
        }
        if (children) XFree(children);
    }
    if (best) {
        if (XImage* image = XGetImage(d, best, 0, 0, unsigned(bw), unsigned(bh), AllPlanes, ZPixmap)) {
            const unsigned long rm = image->red_mask, gm = image->green_mask, bm = image->blue_mask;
            // Brings a channel of any width to 0..255 using its mask. For a 5-bit red with mask
            // 0xf800, the shift is 11 and the top value 31, so 31 becomes 255 and 16 becomes 131.
            // An empty mask returns early, as the search for its lowest bit would not end.
            auto channel = [](unsigned long p, unsigned long mask) {
                if (!mask) return 0ul;
                int shift = 0;
                while (!((mask >> shift) & 1))
                    ++shift;
                const unsigned long top = mask >> shift;
                return ((p & mask) >> shift) * 255 / top;
            };
            g = sample(bw, bh, [&](int x, int y) {
                const unsigned long p = XGetPixel(image, x, y);
                return (channel(p, rm) << 16) | (channel(p, gm) << 8) | channel(p, bm);
            });
            // Freed only after sample() has returned, since the pixel function reads from it.
            XDestroyImage(image);
        }
    }
    XCloseDisplay(d);
    return g;
}

ColourGrid gridOfPicture(const std::string& path) {
    ColourGrid g;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return g;
    // One known layout, 32 bits a pixel as 0x00RRGGBB, lets the pixel function read whole words
    // whatever the file's format. The converted surface is independent, so the loaded one can go
    // at once.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return g;
    // The pitch is in bytes and may include padding, so the row is found by bytes before it is
    // read as 32-bit pixels.
    g = sample(s->w, s->h, [s](int x, int y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        return static_cast<unsigned long>(row[x] & 0xffffffu);
    });
    SDL_FreeSurface(s);
    return g;
}

// The mean absolute difference per channel: 0 for equal grids, 255 for black against white, 10
// when only the red differs, by 30 in every cell. The -1 for an unusable grid must be tested
// before comparing with a limit, or it would pass as a very close match.
float gridDistance(const ColourGrid& a, const ColourGrid& b) {
    if (!a.valid || !b.valid) return -1;
    float sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        sum += std::fabs(a.rgb[i] - b.rgb[i]);
    return sum / float(a.rgb.size());
}

} // namespace bench
} // namespace noctelle
