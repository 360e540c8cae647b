// The persistent key-value store of the device (ints, bools, strings), kept in SQLite in the
// writable folder. Setters are seen at once by getters; flush() makes them survive a kill.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace eng {

class SettingsStore {
public:
    static SettingsStore& instance();
    ~SettingsStore();

    // Opens (or creates) the store file. Called lazily with writablePath()+"settings.db".
    bool open(const std::string& file);
    void close();

    // A key never written reads 0, false or "" (or the given default).
    int getInt(const std::string& key, int def = 0);
    bool getBool(const std::string& key, bool def = false);
    std::string getString(const std::string& key, const std::string& def = "");

    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // Writes every pending change in one transaction; after it returns the values survive a kill.
    void flush();

    // Every stored key with its value as text, sorted by key (for tools and the driver's `settings`).
    std::vector<std::pair<std::string, std::string>> all();

private:
    SettingsStore() = default;
    struct Impl;
    Impl* impl_ = nullptr;
    bool ensureOpen();
};

} // namespace eng
