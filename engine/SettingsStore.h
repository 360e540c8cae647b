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
        std::string text; // the value as text: "12", "true"/"false", or the string itself
    };

    static SettingsStore& instance();
    ~SettingsStore();

    // Opens (or creates) the store file; an open store is flushed and closed first.
    // Called lazily with writablePath()+"settings.db". A file that is not a sound store of ours
    // (damaged, failing its integrity check, another program's table) is kept aside with its
    // log as <file>.corrupt (then .corrupt.2, .3...) and a fresh store is started. False when the
    // file cannot be opened for writing (read-only folder, full disk, not a regular file, held
    // by another program): what it holds is still read when it can be, its log included, and
    // the values live in memory. A file held by another program is tried again at each flush.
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

    // How a pending int meets the value that another copy of the game stored meanwhile: the
    // rule is applied against the file inside the flush's transaction.
    enum class Keep {
        Latest, // the value written last wins
        Higher, // the higher of the two; a stored 0 counts as no value yet
        Lower,  // the lower of the two; a stored 0 counts as no value yet
        First,  // a stored non-zero value stays
    };

    // Cheap: kept in memory until flush().
    void setInt(const std::string& key, int value, Keep keep = Keep::Latest);
    // Takes back a best this copy stored: `value` replaces `replaced` if that is still what the
    // file holds at the flush; any other stored value (another copy's since) stays if higher.
    void replaceInt(const std::string& key, int value, int replaced);
    void setBool(const std::string& key, bool value);
    void setString(const std::string& key, const std::string& value);

    // Writes every pending change in one transaction; after it returns true the values survive a
    // kill. On failure the changes stay pending for the next flush. Another program holding the
    // file makes it fail after a short wait (never seconds), and the next flush tries again.
    // Inside a batch it only marks the changes as due and returns true.
    bool flush();

    // Groups the writes of one event (a level end): flushes inside only mark the changes as due,
    // the end of the outermost batch writes them in one transaction, so they reach the file
    // together or not at all. The start catches up with what another copy of the game stored.
    void beginBatch();
    bool endBatch(); // the flush's result (true when nothing was due)
    class Batch {
      public:
        Batch() { SettingsStore::instance().beginBatch(); }
        ~Batch() { SettingsStore::instance().endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Reads again what another copy of the game committed since the last look (pending values
    // stay on top). Cheap when nothing changed.
    void refresh();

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
