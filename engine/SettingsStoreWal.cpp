#include "engine/SettingsStoreWal.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "engine/FileUtils.h"

namespace eng {

namespace {

const size_t kWalHeader = 32;
const size_t kFrameHeader = 24;

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t word(const unsigned char* p, bool bigEndian) {
    return bigEndian
               ? be32(p)
               : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

// The log's running checksum over n bytes (a multiple of 8), continued from s.
void checksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t s[2]) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        s[0] += word(p + i, bigEndian) + s[1];
        s[1] += word(p + i + 4, bigEndian) + s[0];
    }
}

// The file's bytes with the committed frames of its log applied; false when no log was applied.
bool applyLog(const std::string& file, std::vector<unsigned char>& image) {
    const FileUtils& fu = FileUtils::instance();
    bool haveFile = false;
    image = fu.readAll(file, &haveFile);
    bool haveLog = false;
    std::vector<unsigned char> log = fu.readAll(file + "-wal", &haveLog);
    if (!haveFile) image.clear();
    if (!haveLog || log.size() < kWalHeader) return false;

    const uint32_t magic = be32(log.data());
    const uint32_t pageSize = be32(log.data() + 8);
    const bool pageSizeOk = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    if ((magic & 0xfffffffe) != 0x377f0682 || !pageSizeOk) return false;
    const bool bigEndian = (magic & 1) != 0;
    uint32_t sum[2] = {0, 0};
    checksum(log.data(), 24, bigEndian, sum);
    if (sum[0] != be32(log.data() + 24) || sum[1] != be32(log.data() + 28)) return false;

    // Walk the frames while they belong to this log and add up; keep what the last commit saw.
    std::map<uint32_t, size_t> committed, open; // page number -> offset of its latest frame
    uint32_t committedPages = 0;
    const size_t frameSize = kFrameHeader + pageSize;
    for (size_t at = kWalHeader; at + frameSize <= log.size(); at += frameSize) {
        const unsigned char* h = log.data() + at;
        if (std::memcmp(h + 8, log.data() + 16, 8) != 0) break; // salts of an older log
        checksum(h, 8, bigEndian, sum);
        checksum(h + kFrameHeader, pageSize, bigEndian, sum);
        if (sum[0] != be32(h + 16) || sum[1] != be32(h + 20)) break;
        const uint32_t page = be32(h);
        if (page == 0) break;
        open[page] = at + kFrameHeader;
        if (uint32_t pages = be32(h + 4)) {
            for (const auto& kv : open)
                committed[kv.first] = kv.second;
            open.clear();
            committedPages = pages;
        }
    }
    // Every page past the file's end comes from the log: a larger size is a damaged log.
    if (committedPages == 0 || committedPages > image.size() / pageSize + committed.size()) return false;

    image.resize(size_t(committedPages) * pageSize, 0);
    for (const auto& kv : committed)
        if (kv.first <= committedPages)
            std::memcpy(image.data() + size_t(kv.first - 1) * pageSize, log.data() + kv.second, pageSize);
    return true;
}

} // namespace

bool storeImageWithWal(const std::string& file, std::vector<unsigned char>& image) {
    applyLog(file, image);
    // The image is read on its own: mark it as a file without a log (format bytes 18 and 19).
    if (image.size() < 100) return false;
    image[18] = image[19] = 1;
    return true;
}

} // namespace eng
