/*
 * Learns a picture's size from its header alone, so that an oversized one is refused without being
 * decoded. readPicture loads the file under a byte cap, then pictureSize tries the PNG layout and,
 * failing that, the JPEG one.
 */
#include "engine/PictureGuard.h"

#include <cstring>

#include "engine/FileUtils.h"

namespace eng {

namespace {

unsigned be16(const unsigned char* p) {
    return (unsigned(p[0]) << 8) | p[1];
}
unsigned long be32(const unsigned char* p) {
    return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
           (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

bool pngSize(const unsigned char* d, size_t n, int& w, int& h) {
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach the end of the height: 8 of signature, then 4 each of length, type, width and
    // height.
    if (n < 24 || std::memcmp(d, sig, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    unsigned long pw = be32(d + 16), ph = be32(d + 20);
    if (pw == 0 || ph == 0 || pw > 0x7fffffffUL || ph > 0x7fffffffUL) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// Walks the markers up to the first start-of-frame, which holds the size.
bool jpegSize(const unsigned char* d, size_t n, int& w, int& h) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= n) {
        if (d[at] != 0xFF) return false;
        unsigned char marker = d[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false; // image data before any frame
        unsigned len = be16(d + at + 2);
        // The length counts its own two bytes: below 2 is broken, and 16 for a marker at offset 2
        // puts the next one at 20.
        if (len < 2) return false;
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (len < 7 || at + 9 > n) return false;
            h = static_cast<int>(be16(d + at + 5));
            w = static_cast<int>(be16(d + at + 7));
            return w > 0 && h > 0;
        }
        at += 2 + len;
    }
    return false;
}

} // namespace

bool pictureSize(const unsigned char* data, size_t size, int& width, int& height) {
    if (!data) return false;
    return pngSize(data, size, width, height) || jpegSize(data, size, width, height);
}

bool readPicture(const std::string& path, std::vector<unsigned char>& bytes) {
    bool ok = false;
    bytes = FileUtils::instance().readAll(path, &ok, kMaxPictureBytes);
    int w = 0, h = 0;
    // Both caps matter: 8192 x 8192 passes the side limit but has four times the allowed pixels.
    if (ok && pictureSize(bytes.data(), bytes.size(), w, h) && w <= kMaxPictureSide && h <= kMaxPictureSide &&
        static_cast<long long>(w) * h <= kMaxPicturePixels)
        return true;
    // The bytes of a refused file are not left to the caller.
    bytes.clear();
    return false;
}

} // namespace eng
