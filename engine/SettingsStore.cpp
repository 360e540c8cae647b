#include "engine/SettingsStore.h"

#include "engine/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sqlite3.h>

namespace eng {

namespace {

struct Value {
    SettingsStore::Type type = SettingsStore::Type::Int;
    std::string text;
};

const char* typeName(SettingsStore::Type t) {
    switch (t) {
    case SettingsStore::Type::Bool: return "bool";
    case SettingsStore::Type::String: return "string";
    default: return "int";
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
    while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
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

} // namespace

struct SettingsStore::Impl {
    sqlite3* db = nullptr;
    std::string file;
    std::map<std::string, Value> values;   // everything known: stored plus pending
    std::map<std::string, Value> pending;  // written since the last successful flush

    bool attempted = false;  // open() was called at least once
    int lastError = SQLITE_OK;
    SettingsStore::ProblemHandler problems;
    bool cannotSaveTold = false;  // since the last open()

    void tellCannotSave(const std::string& detail) {
        if (cannotSaveTold) return;
        cannotSaveTold = true;
        if (problems) problems(SettingsStore::Problem::CannotSave, detail);
    }
    std::string why(const std::string& f) const { return f + ": " + sqlite3_errstr(lastError); }

    // What a file we cannot write holds (a read-only folder, a full disk with no room for the
    // journal), so that the player still finds their progress. Leaves no file open.
    void loadReadOnly(const std::string& f) {
        // Read-only first (it sees a journal left by a kill); immutable when even that needs a
        // write (WAL's shared-memory file).
        const std::string uris[] = {fileUri(f) + "?mode=ro", fileUri(f) + "?immutable=1"};
        for (const std::string& uri : uris) {
            if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
                    SQLITE_OK &&
                load()) {
                closeDb();
                return;
            }
            closeDb();
        }
    }

    bool openFile(const std::string& f) {
        lastError = sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (lastError != SQLITE_OK) {
            closeDb();
            return false;
        }
        sqlite3_busy_timeout(db, 2000);
        // WAL with a full sync on every commit: a committed flush is on disk before flush()
        // returns, and a kill in the middle of a write leaves the last commit intact.
        if (!exec(db, "PRAGMA journal_mode=WAL;") || !exec(db, "PRAGMA synchronous=FULL;") ||
            !exec(db,
                  "CREATE TABLE IF NOT EXISTS settings ("
                  "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value TEXT NOT NULL);") ||
            !load()) {
            lastError = sqlite3_errcode(db);
            closeDb();
            return false;
        }
        file = f;
        return true;
    }

    bool load() {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings;", -1, &st, nullptr) !=
            SQLITE_OK)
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
        for (auto& kv : pending) stored[kv.first] = kv.second;
        values.swap(stored);
        return true;
    }

    void closeDb() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    bool flush() {
        if (pending.empty()) return db != nullptr;
        if (!db) return false;
        if (!exec(db, "BEGIN IMMEDIATE;")) {
            lastError = sqlite3_errcode(db);
            tellCannotSave(why(file));
            return false;
        }
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db,
                                     "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                                     "ON CONFLICT(key) DO UPDATE SET type=excluded.type, "
                                     "value=excluded.value;",
                                     -1, &st, nullptr) == SQLITE_OK;
        for (auto it = pending.begin(); ok && it != pending.end(); ++it) {
            sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, typeName(it->second.type), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, it->second.text.data(), static_cast<int>(it->second.text.size()),
                              SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        if (ok && exec(db, "COMMIT;")) {
            pending.clear();
            return true;
        }
        lastError = sqlite3_errcode(db);
        exec(db, "ROLLBACK;");
        tellCannotSave(why(file));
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
    impl_->attempted = true;
    impl_->cannotSaveTold = false;
    if (impl_->openFile(file)) return true;
    // Only a file that SQLite calls damaged or foreign is moved; a busy or unreadable one is left.
    int err = impl_->lastError & 0xff;
    if (err != SQLITE_NOTADB && err != SQLITE_CORRUPT) return cannotOpen(file);
    // Not a store we can read (a torn copy, another program's file): keep it aside for whoever
    // wants to look at it, and start afresh rather than lose every later save.
    std::string aside = file + ".corrupt";
    FILE* probe = std::fopen(file.c_str(), "rb");
    if (!probe) return cannotOpen(file);
    std::fclose(probe);
    if (std::rename(file.c_str(), aside.c_str()) != 0) return cannotOpen(file);
    std::remove((file + "-wal").c_str());
    std::remove((file + "-shm").c_str());
    if (impl_->problems) impl_->problems(Problem::SetAside, aside);
    return impl_->openFile(file) || cannotOpen(file);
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
    if (impl_->db) {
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

void SettingsStore::setInt(const std::string& key, int value) {
    ensureOpen();
    impl_->set(key, Value{Type::Int, std::to_string(value)});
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
    return impl_->flush();
}

std::vector<std::pair<std::string, std::string>> SettingsStore::all() {
    ensureOpen();
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& kv : impl_->values) out.emplace_back(kv.first, kv.second.text);
    return out;
}

std::vector<SettingsStore::Entry> SettingsStore::entries() {
    ensureOpen();
    std::vector<Entry> out;
    for (const auto& kv : impl_->values) out.push_back(Entry{kv.first, kv.second.type, kv.second.text});
    return out;
}

} // namespace eng
