#include "engine/SettingsStore.h"

#include "engine/FileUtils.h"
#include "engine/SettingsStoreWal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>

namespace eng {

namespace {

struct Value {
    SettingsStore::Type type = SettingsStore::Type::Int;
    std::string text;
    SettingsStore::Keep keep = SettingsStore::Keep::Latest;
    // For replaceInt: the stored value this one takes the place of (any other is kept if higher).
    bool replacing = false;
    int replaced = 0;
};

const char* typeName(SettingsStore::Type t) {
    switch (t) {
    case SettingsStore::Type::Bool:
        return "bool";
    case SettingsStore::Type::String:
        return "string";
    default:
        return "int";
    }
}

SettingsStore::Type typeFromName(const std::string& s) {
    if (s == "bool") return SettingsStore::Type::Bool;
    if (s == "string") return SettingsStore::Type::String;
    return SettingsStore::Type::Int;
}

// atoi with saturation: a string value read as an int.
int textToInt(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n')
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = (*p++ == '-');
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 2147483648LL) break;
    }
    if (neg) v = -v;
    if (v > 2147483647LL) return 2147483647;
    if (v < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(v);
}

// A path as an SQLite file: URI, with the characters that URIs give a meaning escaped.
std::string fileUri(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Whether a stored int gives way to a pending one under the rule.
int merged(SettingsStore::Keep keep, bool hasStored, int stored, int fresh) {
    if (!hasStored) return fresh;
    switch (keep) {
    case SettingsStore::Keep::Higher:
        return stored == 0 || fresh > stored ? fresh : stored;
    case SettingsStore::Keep::Lower:
        return stored == 0 || fresh < stored ? fresh : stored;
    case SettingsStore::Keep::First:
        return stored == 0 ? fresh : stored;
    default:
        return fresh;
    }
}

// Nothing but a regular file (or nothing yet) is opened as the store or its companions: a pipe
// or a device there would block the open, or the first read, for good.
bool regularOrAbsent(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The first of <file>.corrupt, <file>.corrupt.2, ... that is free, its log files included.
std::string asideName(const std::string& file) {
    for (int n = 1;; ++n) {
        std::string name = file + ".corrupt" + (n == 1 ? std::string() : "." + std::to_string(n));
        if (!pathExists(name) && !pathExists(name + "-wal") && !pathExists(name + "-shm")) return name;
    }
}

// The file waits this long at launch for another program that holds it; a save in play waits
// only briefly and tries again at the next one.
const int kOpenBusyMs = 2000;
const int kSaveBusyMs = 100;

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
    "value TEXT NOT NULL);";

} // namespace

struct SettingsStore::Impl {
    enum class Opened { Ok, Damaged, Busy, Failed };

    sqlite3* db = nullptr;
    std::string file;
    std::string wanted;                   // the file open() was asked for
    std::map<std::string, Value> values;  // everything known: stored plus pending
    std::map<std::string, Value> pending; // written since the last successful flush

    bool attempted = false; // open() was called at least once
    bool retryOpen = false; // the file was held by another program at open(): try at each flush
    int lastError = SQLITE_OK;
    SettingsStore::ProblemHandler problems;
    bool cannotSaveTold = false; // since the last open()
    int batchDepth = 0;
    long long dataVersion = -1; // PRAGMA data_version when the values were last read

    void tellCannotSave(const std::string& detail) {
        if (cannotSaveTold) return;
        cannotSaveTold = true;
        if (problems) problems(SettingsStore::Problem::CannotSave, detail);
    }
    std::string why(const std::string& f) const { return f + ": " + sqlite3_errstr(lastError); }

    // What a file we cannot write holds (a read-only folder, a full disk with no room for the
    // log's index), so that the player still finds their progress. Read-only first; when even
    // that needs a write, the file and its log are read into memory. Leaves no file open.
    void loadReadOnly(const std::string& f) {
        if (!regularOrAbsent(f) || !regularOrAbsent(f + "-wal") || !regularOrAbsent(f + "-shm")) return;
        const std::string uri = fileUri(f) + "?mode=ro";
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
            load()) {
            closeDb();
            return;
        }
        closeDb();
        std::vector<unsigned char> image;
        if (!storeImageWithWal(f, image) || sqlite3_open(":memory:", &db) != SQLITE_OK) {
            closeDb();
            return;
        }
        auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
        if (bytes) {
            std::memcpy(bytes, image.data(), image.size());
            if (sqlite3_deserialize(
                    db, "main", bytes, sqlite3_int64(image.size()), sqlite3_int64(image.size()),
                    SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK)
                load();
        }
        closeDb();
    }

    enum class Check { Sound, Damaged, Error };

    // A failed statement: damage when SQLite calls it so, else trouble to leave alone (busy, I/O).
    Check failed() {
        lastError = sqlite3_errcode(db);
        const int err = lastError & 0xff;
        return err == SQLITE_NOTADB || err == SQLITE_CORRUPT ? Check::Damaged : Check::Error;
    }

    // The text rows of a statement, or how it failed.
    Check rows(const char* sql, std::vector<std::string>& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return failed();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? Check::Sound : failed();
    }

    // The full check: a damaged index passes the quick one, and then a save lands beside the
    // row it should have replaced. Cheap on a store this small. Then a settings table of ours,
    // or none yet: the three columns with the key as primary key, and nothing else hung on it
    // (no view of that name, no trigger, no other index). Nothing is written before both pass.
    Check soundAndOurs() {
        std::vector<std::string> report, objects, columns;
        Check c = rows("PRAGMA integrity_check;", report);
        if (c != Check::Sound) return c;
        if (report != std::vector<std::string>{"ok"}) return Check::Damaged;
        c = rows("SELECT type || ' ' || name FROM sqlite_master WHERE tbl_name = 'settings' COLLATE NOCASE "
                 "OR name = 'settings' COLLATE NOCASE ORDER BY 1;",
                 objects);
        if (c != Check::Sound || objects.empty()) return c;
        if (objects != std::vector<std::string>{"index sqlite_autoindex_settings_1", "table settings"})
            return Check::Damaged;
        c = rows("SELECT name || ' ' || upper(type) || ' ' || \"notnull\" || ' ' || pk "
                 "FROM pragma_table_info('settings') ORDER BY cid;",
                 columns);
        if (c != Check::Sound) return c;
        return columns == std::vector<std::string>{"key TEXT 1 1", "type TEXT 1 0", "value TEXT 1 0"}
                   ? Check::Sound
                   : Check::Damaged;
    }

    Opened openFile(const std::string& f, int busyMs) {
        if (!regularOrAbsent(f) || !regularOrAbsent(f + "-wal") || !regularOrAbsent(f + "-shm")) {
            lastError = SQLITE_CANTOPEN;
            return Opened::Failed;
        }
        lastError = sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (lastError != SQLITE_OK) {
            closeDb();
            return Opened::Failed;
        }
        sqlite3_busy_timeout(db, busyMs);
        const Check check = soundAndOurs();
        if (check == Check::Damaged) {
            // Closed as it is: a checkpoint now would write the log into the damaged file.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            closeDb();
            lastError = SQLITE_CORRUPT;
            return Opened::Damaged;
        }
        // WAL with a full sync on every commit: a committed flush is on disk before flush()
        // returns, and a kill in the middle of a write leaves the last commit intact.
        if (check != Check::Sound || !exec(db, "PRAGMA journal_mode=WAL;") ||
            !exec(db, "PRAGMA synchronous=FULL;") || !exec(db, kCreateTable) || !load()) {
            if (check == Check::Sound) lastError = sqlite3_errcode(db);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            closeDb();
            int err = lastError & 0xff;
            if (err == SQLITE_NOTADB || err == SQLITE_CORRUPT) return Opened::Damaged;
            if (err == SQLITE_BUSY || err == SQLITE_LOCKED) return Opened::Busy;
            return Opened::Failed;
        }
        sqlite3_busy_timeout(db, kSaveBusyMs);
        file = f;
        return Opened::Ok;
    }

    bool load() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings;", -1, &st, nullptr) != SQLITE_OK)
            return false;
        std::map<std::string, Value> stored;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto col = [st](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                int n = sqlite3_column_bytes(st, i);
                return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(n))
                         : std::string();
            };
            stored[col(0)] = Value{typeFromName(col(1)), col(2)};
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return false;
        // What was set before the file opened stays on top, still pending.
        for (auto& kv : pending)
            stored[kv.first] = kv.second;
        values.swap(stored);
        dataVersion = currentDataVersion();
        return true;
    }

    long long currentDataVersion() {
        sqlite3_stmt* st = nullptr;
        long long v = -1;
        if (sqlite3_prepare_v2(db, "PRAGMA data_version;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

    // Another copy of the game committed since we last read: read again.
    void refresh() {
        if (!db) return;
        // A file held by another program answers nothing: keep what we have, the flush will wait.
        const long long version = currentDataVersion();
        if (version >= 0 && version != dataVersion) load();
    }

    void closeDb() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // The stored int of key inside the open transaction; false when there is none.
    bool storedInt(const std::string& key, int& out) {
        sqlite3_stmt* st = nullptr;
        bool found = false;
        if (sqlite3_prepare_v2(db, "SELECT type, value FROM settings WHERE key = ?1;", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                found = true;
                out = type && std::strcmp(type, "bool") == 0 ? (text && std::strcmp(text, "true") == 0)
                                                             : textToInt(text ? text : "");
            }
        }
        sqlite3_finalize(st);
        return found;
    }

    bool flush() {
        if (!db && retryOpen && !wanted.empty()) {
            // Held by another program at launch: a short try now, the pending values on top.
            if (openFile(wanted, kSaveBusyMs) == Opened::Ok) retryOpen = false;
        }
        if (pending.empty()) return db != nullptr;
        if (!db) return false;
        if (!exec(db, "BEGIN IMMEDIATE;")) {
            lastError = sqlite3_errcode(db);
            // Another copy of the game is writing: the changes wait for the next flush.
            if ((lastError & 0xff) != SQLITE_BUSY) tellCannotSave(why(file));
            return false;
        }
        refresh();
        std::map<std::string, Value> written;
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db,
                                     "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                                     "ON CONFLICT(key) DO UPDATE SET type=excluded.type, "
                                     "value=excluded.value;",
                                     -1, &st, nullptr) == SQLITE_OK;
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            Value v = it->second;
            if (v.type == SettingsStore::Type::Int && v.replacing) {
                int stored = 0;
                if (storedInt(it->first, stored) && stored != v.replaced)
                    v.text =
                        std::to_string(merged(SettingsStore::Keep::Higher, true, stored, textToInt(v.text)));
            } else if (v.type == SettingsStore::Type::Int && v.keep != SettingsStore::Keep::Latest) {
                int stored = 0;
                bool has = storedInt(it->first, stored);
                v.text = std::to_string(merged(v.keep, has, stored, textToInt(v.text)));
            }
            sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, typeName(v.type), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
            written[it->first] = v;
        }
        sqlite3_finalize(st);
        if (ok && exec(db, "COMMIT;")) {
            for (auto& kv : written) {
                kv.second.keep = SettingsStore::Keep::Latest;
                kv.second.replacing = false;
                values[kv.first] = kv.second;
            }
            pending.clear();
            return true;
        }
        lastError = sqlite3_errcode(db);
        exec(db, "ROLLBACK;");
        if ((lastError & 0xff) != SQLITE_BUSY) tellCannotSave(why(file));
        return false;
    }

    void set(const std::string& key, Value v) {
        values[key] = v;
        pending[key] = std::move(v);
    }

    const Value* find(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
};

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::~SettingsStore() {
    close();
    delete impl_;
}

bool SettingsStore::open(const std::string& file) {
    if (!impl_) impl_ = new Impl();
    if (impl_->db) close();
    impl_->file.clear();
    impl_->wanted = file;
    impl_->attempted = true;
    impl_->retryOpen = false;
    impl_->cannotSaveTold = false;
    Impl::Opened opened = impl_->openFile(file, kOpenBusyMs);
    if (opened == Impl::Opened::Ok) return true;
    // Held by another program: what it holds is read, and each flush tries to open it again.
    if (opened == Impl::Opened::Busy) impl_->retryOpen = true;
    // Only a file that is damaged or not ours is moved; a busy or unreadable one is left.
    if (opened != Impl::Opened::Damaged) return cannotOpen(file);
    // Not a store we can use (a torn copy, another program's file): keep it aside, with the log
    // that may hold its latest commits, for whoever wants to look at it, and start afresh rather
    // than lose every later save. An earlier copy set aside stays as it is.
    const std::string aside = asideName(file);
    if (std::rename(file.c_str(), aside.c_str()) != 0) return cannotOpen(file);
    for (const char* companion : {"-wal", "-shm"})
        if (pathExists(file + companion))
            std::rename((file + companion).c_str(), (aside + companion).c_str());
    if (impl_->problems) impl_->problems(Problem::SetAside, aside);
    return impl_->openFile(file, kOpenBusyMs) == Impl::Opened::Ok || cannotOpen(file);
}

bool SettingsStore::cannotOpen(const std::string& file) {
    impl_->tellCannotSave(impl_->why(file));
    impl_->loadReadOnly(file);
    return false;
}

void SettingsStore::setProblemHandler(ProblemHandler handler) {
    if (!impl_) impl_ = new Impl();
    impl_->problems = std::move(handler);
}

void SettingsStore::close() {
    if (!impl_) return;
    impl_->batchDepth = 0;
    // Still held by another program since launch: one last wait, so what the game saved lands.
    if (!impl_->db && impl_->retryOpen && !impl_->pending.empty())
        impl_->openFile(impl_->wanted, kOpenBusyMs);
    impl_->retryOpen = false;
    if (impl_->db) {
        // The last chance for what is pending: worth the launch's wait for a busy file.
        sqlite3_busy_timeout(impl_->db, kOpenBusyMs);
        impl_->flush();
        impl_->closeDb();
        // Values stay readable from memory until the next open replaces them.
    }
    impl_->file.clear();
}

const std::string& SettingsStore::path() const {
    static const std::string none;
    return impl_ ? impl_->file : none;
}

bool SettingsStore::ensureOpen() {
    if (!impl_) impl_ = new Impl();
    if (impl_->db) return true;
    // Opened once at the default place unless someone chose a file; after a failure (or after
    // close()) values live in memory.
    if (impl_->attempted) return false;
    return open(FileUtils::instance().writablePath() + "settings.db");
}

int SettingsStore::getInt(const std::string& key, int def) {
    ensureOpen();
    const Value* v = impl_->find(key);
    if (!v) return def;
    if (v->type == Type::Bool) return v->text == "true" ? 1 : 0;
    return textToInt(v->text);
}

bool SettingsStore::getBool(const std::string& key, bool def) {
    ensureOpen();
    const Value* v = impl_->find(key);
    if (!v) return def;
    if (v->type == Type::Bool) return v->text == "true";
    if (v->type == Type::String && v->text == "true") return true;
    return textToInt(v->text) != 0;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) {
    ensureOpen();
    const Value* v = impl_->find(key);
    return v ? v->text : def;
}

void SettingsStore::setInt(const std::string& key, int value, Keep keep) {
    ensureOpen();
    impl_->set(key, Value{Type::Int, std::to_string(value), keep});
}

void SettingsStore::replaceInt(const std::string& key, int value, int replaced) {
    ensureOpen();
    Value v{Type::Int, std::to_string(value)};
    v.replacing = true;
    v.replaced = replaced;
    impl_->set(key, std::move(v));
}

void SettingsStore::setBool(const std::string& key, bool value) {
    ensureOpen();
    impl_->set(key, Value{Type::Bool, value ? "true" : "false"});
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
    ensureOpen();
    impl_->set(key, Value{Type::String, value});
}

bool SettingsStore::flush() {
    ensureOpen();
    if (impl_->batchDepth > 0) return true;
    return impl_->flush();
}

void SettingsStore::beginBatch() {
    ensureOpen();
    if (impl_->batchDepth++ == 0) impl_->refresh();
}

bool SettingsStore::endBatch() {
    if (!impl_ || impl_->batchDepth == 0) return false;
    if (--impl_->batchDepth > 0) return true;
    return impl_->flush();
}

void SettingsStore::refresh() {
    ensureOpen();
    impl_->refresh();
}

std::vector<std::pair<std::string, std::string>> SettingsStore::all() {
    ensureOpen();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& kv : impl_->values)
        out.emplace_back(kv.first, kv.second.text);
    return out;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() {
    ensureOpen();
    std::vector<Entry> out;
    for (const auto& kv : impl_->values)
        out.push_back(Entry{kv.first, kv.second.type, kv.second.text});
    return out;
}

} // namespace eng
