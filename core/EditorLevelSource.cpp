#include "core/EditorLevelSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/ContentPaths.h"
#include "content/LevelData.h"
#include "content/XmlDoc.h"
#include "core/CurlLibrary.h"
#include "core/Singleton.h"
#include "engine/FileUtils.h"

namespace noctelle {

namespace {

std::string g_serverAddress;

const char* const kTempFileName = "level_temp.xml";

// Where the request body goes: the open temporary file, never more than the cap.
struct BodySink {
    FILE* file = nullptr;
    long long written = 0;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    BodySink* sink = static_cast<BodySink*>(user);
    size_t n = size * count;
    if (sink->written + static_cast<long long>(n) > EditorLevelSource::kMaxBodyBytes) {
        sink->tooLarge = true;
        return 0; // anything short of n makes libcurl stop with a write error
    }
    size_t put = std::fwrite(data, 1, n, sink->file);
    sink->written += static_cast<long long>(put);
    return put;
}

std::string percentEncode(const std::string& part) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : part) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Each folder of the download path, outermost first, made when it does not exist yet.
bool makeDownloadFolders() {
    std::string path = eng::FileUtils::instance().writablePath();
    std::string rest = std::string(kContentGroup) + "/Levels/";
    size_t start = 0;
    while (start < rest.size()) {
        size_t slash = rest.find('/', start);
        if (slash == std::string::npos) slash = rest.size();
        path += rest.substr(start, slash - start) + "/";
        start = slash + 1;
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return false;
            continue;
        }
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The temporary file, made new by us: never through a link someone left under its name (the
// link's target would be overwritten), never a file opened by another at the same time.
FILE* createTempFile(const std::string& path) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST) {
        // A leftover of an interrupted download (or a link): the name goes, not what it points to.
        if (::unlink(path.c_str()) != 0) return nullptr;
        fd = ::open(path.c_str(), flags, 0644);
    }
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

// The rename itself on disk too.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void EditorLevelSource::setServerAddress(const std::string& url) {
    g_serverAddress = url;
}

std::string EditorLevelSource::serverAddress() {
    if (!g_serverAddress.empty()) return g_serverAddress;
    const char* env = std::getenv("NOCTELLE_EDITOR_SERVER");
    return env ? std::string(env) : std::string();
}

bool EditorLevelSource::isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string EditorLevelSource::levelAddress(const std::string& base, const std::string& levelFile) {
    std::string url = base;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    url += "/prod/noceditor/";
    std::string group = kContentGroup;
    size_t start = 0;
    while (start <= group.size()) {
        size_t slash = group.find('/', start);
        if (slash == std::string::npos) slash = group.size();
        url += percentEncode(group.substr(start, slash - start)) + "/";
        start = slash + 1;
    }
    return url + "Levels/" + percentEncode(levelFile);
}

int EditorLevelSource::levelVersion(const std::string& path) {
    pugi::xml_document doc;
    if (!parseXmlFile(doc, path)) return 0;
    double v = readDecimal(xpathString(doc, "//Level/Version/text()"));
    // A version beyond the int range is no version: taken as the largest, it would stop every
    // later download of that level for good.
    if (std::isnan(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
    return static_cast<int>(v); // truncates: "3.9" is version 3
}

std::string EditorLevelSource::currentLevelFile(const std::string& levelFile) {
    std::string downloaded = downloadedLevelPath(levelFile);
    if (fileExists(downloaded)) return downloaded;
    return eng::FileUtils::instance().fullPath(shippedLevelPath(levelFile));
}

bool EditorLevelSource::downloadLevel(const std::string& levelFile) {
    // The name comes from a world file: it must never lead out of the download folder.
    if (!isPlainFileName(levelFile)) return false;
    std::string base = serverAddress();
    if (base.empty()) return false;

    std::string tempPath = downloadedLevelPath(kTempFileName);
    const CurlLibrary* lib = curlLibrary();
    CURL* curl = lib ? lib->easy_init() : nullptr;
    if (!curl) return false;

    bool installed = false;
    FILE* file = nullptr;
    if (makeDownloadFolders() && (file = createTempFile(tempPath)) != nullptr) {
        std::string url = levelAddress(base, levelFile);
        BodySink sink;
        sink.file = file;
        // Every option must take: a library that refuses one (an older libcurl without
        // CURLOPT_PROTOCOLS_STR, say) would fetch without the protocol, size or time limits, or
        // write the body somewhere else.
        bool set = lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds) == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                                    static_cast<curl_off_t>(kMaxBodyBytes)) == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody) == CURLE_OK &&
                   lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
        CURLcode rc = set ? lib->easy_perform(curl) : CURLE_FAILED_INIT;
        long status = 0;
        lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // On disk before it can replace the current copy: a crash after the rename must not
        // leave an empty level behind.
        bool written = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
        bool closed = std::fclose(file) == 0 && written;

        // Only a success answer is a level: the body of a redirect or of an error page is not.
        if (rc == CURLE_OK && status >= 200 && status <= 299 && closed && !sink.tooLarge) {
            pugi::xml_document doc;
            LevelData level;
            bool ok = false;
            std::vector<unsigned char> bytes = eng::FileUtils::instance().readAll(tempPath, &ok);
            // An HTML page (an error or login page of the server) is not a level.
            bool isLevelDocument = ok && parseXmlBuffer(doc, bytes.data(), bytes.size()) &&
                                   !xpathFirst(doc, "//html") &&
                                   parseLevelData(bytes.data(), bytes.size(), level);
            if (isLevelDocument) {
                int current = levelVersion(currentLevelFile(levelFile));
                int fetched = levelVersion(tempPath);
                if (current < fetched) {
                    installed = std::rename(tempPath.c_str(), downloadedLevelPath(levelFile).c_str()) == 0;
                    if (installed) syncFolder(downloadedLevelPath(""));
                }
            }
        }
        // Nothing half-fetched or refused is left behind.
        if (!installed) std::remove(tempPath.c_str());
    }
    lib->easy_cleanup(curl);
    return installed;
}

bool Singleton::downloadLevel(const std::string& levelFile) {
    return EditorLevelSource::downloadLevel(levelFile);
}

} // namespace noctelle
