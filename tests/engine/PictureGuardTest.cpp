// Pictures go through the file guard: a named pipe under a picture's name (reached through
// "../" from a level) is refused at once, and a picture whose header declares a size beyond the
// caps is refused before it is decoded.
#include "engine/PictureGuard.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "EngineTestSupport.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

class PictureGuardTest : public enginetest::EngineTest {};

// The 33 first bytes of a PNG declaring w x h (no pixel data).
std::string pngHeader(unsigned w, unsigned h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b += char((v >> shift) & 0xff);
    b += std::string("\x08\x06\0\0\0", 5);
    return b + std::string(4, '\0');
}

// A JPEG start with an application segment and a baseline frame declaring w x h.
std::string jpegHeader(unsigned w, unsigned h) {
    std::string b("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xFF\xC0\x00\x0B\x08", 14);
    b += char(h >> 8);
    b += char(h & 0xff);
    b += char(w >> 8);
    b += char(w & 0xff);
    return b + std::string("\x01\x01\x11\x00", 4);
}

} // namespace

TEST_F(PictureGuardTest, PipeUnderAPictureNameIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkdir((dir + "/GFX").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir + "/pipe.png").c_str(), 0600), 0);
    // In a child: a loader that waits for a writer never comes back, and the alarm ends it.
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        bool refused = eng::Texture::createFromFile(dir + "/pipe.png") == nullptr &&
                       eng::Sprite::create("GFX/../pipe.png") == nullptr;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(PictureGuardTest, PicturesBeyondTheSizeCapsAreNotDecoded) {
    struct Case {
        int w, h;
        bool loads;
    } cases[] = {
        {64, 64, true},
        {eng::kMaxPictureSide, 2, true},
        {eng::kMaxPictureSide + 1, 1, false},
        {1, eng::kMaxPictureSide + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const std::string file = dir + "/p.png";
        ASSERT_TRUE(enginetest::writePng(file, c.w, c.h));
        eng::Texture* t = eng::Texture::createFromFile(file);
        EXPECT_EQ(t != nullptr, c.loads);
        if (t) {
            EXPECT_EQ(t->width(), c.w);
        }
    }
    // 20000 x 20000 in 1.5 MB would take 1.6 GB once decoded: refused from its header.
    enginetest::writeFile(dir + "/huge.png", pngHeader(20000, 20000) + std::string(1000, '\0'));
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(eng::readPicture(dir + "/huge.png", bytes));
    EXPECT_TRUE(bytes.empty());
    enginetest::writeFile(dir + "/big.bin", std::string(eng::kMaxPictureBytes + 1, '\0'));
    EXPECT_FALSE(eng::readPicture(dir + "/big.bin", bytes));
}

TEST_F(PictureGuardTest, HeadersGiveTheDeclaredSize) {
    struct Case {
        const char* what;
        std::string bytes;
        bool known;
        int w, h;
    } cases[] = {
        {"png", pngHeader(640, 480), true, 640, 480},
        {"png too short", pngHeader(640, 480).substr(0, 20), false, 0, 0},
        {"png of width 0", pngHeader(0, 5), false, 0, 0},
        {"jpeg", jpegHeader(1136, 640), true, 1136, 640},
        {"jpeg without a frame", std::string("\xFF\xD8\xFF\xD9", 4), false, 0, 0},
        {"jpeg cut in a segment", jpegHeader(10, 10).substr(0, 12), false, 0, 0},
        {"bmp", std::string("BM") + std::string(60, '\x01'), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(eng::pictureSize(data, c.bytes.size(), w, h), c.known);
        if (c.known) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}
