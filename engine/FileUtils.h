// Where the game's files live: the read-only resource root (the shipped assets) and the
// writable folder (settings store, downloads, logs). Used by every reader of content.
#pragma once
#include <string>
#include <vector>

namespace eng {

class FileUtils {
  public:
    static FileUtils& instance();

    // The folder that relative resource names are resolved against (no trailing slash needed).
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return root_; }

    // Full path of a resource: absolute paths come back unchanged, relative ones are joined to the root.
    std::string fullPath(const std::string& name) const;
    // True when the file (relative to the root, or absolute) exists and is a regular file.
    bool exists(const std::string& name) const;
    // The whole file as bytes; empty (and ok=false) when it cannot be read, is not a regular file
    // (a pipe or a device is never waited on) or is larger than maxBytes. Every file that the
    // game did not write itself is read through here.
    std::vector<unsigned char> readAll(const std::string& name, bool* ok = nullptr,
                                       size_t maxBytes = static_cast<size_t>(-1)) const;
    // The whole file as text; false and an empty string when it cannot be read.
    bool readText(const std::string& name, std::string& out) const;

    // The writable folder, created on first use, always ending with '/'.
    // Default: $XDG_DATA_HOME/<app folder>/ or ~/.local/share/<app folder>/.
    std::string writablePath() const;
    void setWritablePath(const std::string& dir);
    // The folder name of the default writable folder; the host sets it once at start ("app"
    // until then).
    void setAppFolderName(const std::string& name) { appFolder_ = name; }

  private:
    FileUtils() = default;
    std::string root_;
    std::string appFolder_ = "app";
    mutable std::string writable_;
};

} // namespace eng
