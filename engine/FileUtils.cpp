#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p: creates each missing folder of the path; true when the folder exists at the end.
bool makeFolders(const std::string& dir) {
    if (dir.empty()) return false;
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            std::string part = dir.substr(0, i);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Relative folders are anchored to the working directory once, so that a full path handed back
// to the readers (which resolve names again) never gets the root prefixed a second time.
std::string absolute(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return dir;
    std::string out = std::string(cwd) + "/" + (dir.compare(0, 2, "./") == 0 ? dir.substr(2) : dir);
    std::free(cwd);
    return out;
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils fu;
    return fu;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = absolute(dir);
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

std::string FileUtils::fullPath(const std::string& name) const {
    if (name.empty()) return name;
    if (name[0] == '/' || root_.empty()) return name;
    return root_ + "/" + name;
}

bool FileUtils::exists(const std::string& name) const {
    return !name.empty() && isRegularFile(fullPath(name));
}

std::vector<unsigned char> FileUtils::readAll(const std::string& name, bool* ok, size_t maxBytes) const {
    std::vector<unsigned char> data;
    if (ok) *ok = false;
    if (name.empty()) return data;
    // One open, one fstat and the reads: levels read dozens of small files while they load.
    // Non-blocking, so that a pipe or a device under a content name cannot stall the open; only
    // regular files are read.
    const std::string path = fullPath(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return data;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return data;
    }
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != data.size()) {
        data.clear();
        return data;
    }
    if (ok) *ok = true;
    return data;
}

bool FileUtils::readText(const std::string& name, std::string& out) const {
    bool ok = false;
    std::vector<unsigned char> data = readAll(name, &ok);
    out.assign(data.begin(), data.end());
    return ok;
}

std::string FileUtils::writablePath() const {
    if (writable_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg == '/')
            writable_ = withSlash(xdg) + appFolder_ + "/";
        else if (home && *home)
            writable_ = withSlash(home) + ".local/share/" + appFolder_ + "/";
        else
            writable_ = "/tmp/" + appFolder_ + "/";
    }
    makeFolders(writable_.substr(0, writable_.size() - 1));
    return writable_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir.empty() ? std::string() : withSlash(absolute(dir));
}

} // namespace eng
