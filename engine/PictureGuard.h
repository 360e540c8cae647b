// The file guard's rules for pictures: read through FileUtils (regular files only, never
// waited on) and refused before decoding when the file or the size its header declares is
// beyond what any picture of the game needs. Used by the texture loader.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

// The largest picture shipped is 2048 x 2048; these leave room and keep one decoded picture
// under 64 MB (a 1.5 MB PNG may declare 20000 x 20000, 1.6 GB once decoded).
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 4096LL * 4096LL;
constexpr size_t kMaxPictureBytes = 32u * 1024u * 1024u;

// The width and height a PNG or JPEG header declares; false for anything else or a broken header.
bool pictureSize(const unsigned char* data, size_t size, int& width, int& height);
// The bytes of the picture file at path when it is a PNG or JPEG within the caps; false otherwise.
bool readPicture(const std::string& path, std::vector<unsigned char>& bytes);

} // namespace eng
