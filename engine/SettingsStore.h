// The persistent key-value store of the device (ints, bools, strings), kept in SQLite in the
// writable folder. Setters are seen at once by getters; flush() makes them survive a kill.
// Used by the game state object for every save key, and by the driver's `settings`/`set`.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class SettingsStore {
public:
    enum class Type { Int, Bool, String };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        std::string text;  // the value as text: "12", "true"/"false", or the string itself
    };

    static SettingsStore& instance();
    ~SettingsStore();

    // Opens (or creates) the store file; an open store is flushed and closed first.
    // Called lazily with writablePath()+"settings.db". A file that is not a readable store is
    // kept aside as <file>.corrupt and a fresh store is started. False when the file cannot be
    // opened for writing (read-only folder, full disk): what it holds is still read when it can
    // be, the values then live in memory only and flush() reports false.
    bool open(const std::string& file);

    // What the player should hear about: values that cannot be kept on disk (told once per
    // open(), at the first failure to open for writing or to flush), and a damaged file set
    // aside (detail: the name it was given). Nothing is told without a handler.
    enum class Problem { CannotSave, SetAside };
    using ProblemHandler = std::function<void(Problem, const std::string& detail)>;
    void setProblemHandler(ProblemHandler handler);
    // Flushes what is pending and closes the file.
    void close();
    // The file in use ("" when none).
    const std::string& path() const;

    // A key never written reads 0, false or "" (or the given default). A key stored with another
    // type is converted: "12" reads 12, a non-zero int reads true, an int reads as its digits.
    int getInt(const std::string& key, int def = 0);
    bool getBool(const std::string& key, bool def = false);
    std::string getString(const std::string& key, const std::string& def = "");

    // Cheap: kept in memory until flush().
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // Writes every pending change in one transaction; after it returns true the values survive a
    // kill. On failure the changes stay pending for the next flush.
    bool flush();

    // Every stored key with its value as text, sorted by key (for tools and the driver's `settings`).
    std::vector<std::pair<std::string, std::string>> all();
    // The same with each value's type.
    std::vector<Entry> entries();

private:
    SettingsStore() = default;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    struct Impl;
    Impl* impl_ = nullptr;
    bool ensureOpen();
    // Tells that nothing can be saved, reads what the file holds if it can; always false.
    bool cannotOpen(const std::string& file);
};

} // namespace eng
