/*
 * Plays level runs in forked child processes and hands their results back to the caller. Runs and
 * results cross two pipes per worker as single lines of space-separated tokens, written and read
 * by matching encode and decode pairs. The pool queues submitted runs, sends them while
 * collecting, and pairs the answers of a worker with its runs by order. The worker loop plays a
 * run, watches it through LabWatcher objects and reduces the outcome to hashes, change counts and
 * damage. A worker that dies costs the run it was playing; the runs sent behind it are queued
 * again.
 */
#include "tools/LabSolvePool.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "content/GameConstants.h"
#include "game/GameElement.h"
#include "game/GameScene.h"

namespace noctelle {

namespace {

// More notches than this on one thrower are thinned out evenly (ends kept).
const size_t kMaxNotches = 12;
// Runs sent ahead to one worker, so that it never waits for the next.
const size_t kInFlight = 2;

// Makes any text one token of the line format: spaces, control bytes, '%' and bytes from 0x7f up
// become % and two hex digits, so neither a blank nor a line end can split a message. "a b" gives
// "a%20b". A real '%' gives "%25", which is why the lone % is free to mean empty.
std::string escape(const std::string& s) {
    std::string o;
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            o += b;
        } else {
            o += static_cast<char>(c);
        }
    }
    return o.empty() ? "%" : o; // a lone % is the empty text
}

// Undoes escape(). An escape cut short or with a non-hex digit makes it return false, with `o`
// filled only up to that point.
bool unescape(const std::string& s, std::string& o) {
    o.clear();
    if (s == "%") return true;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            o += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return false;
        char* end = nullptr;
        const std::string hex = s.substr(i + 1, 2);
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 2) return false;
        o += static_cast<char>(v);
        // Skips the two digits; the loop's own step then passes the percent sign.
        i += 2;
    }
    return true;
}

// Nine significant digits are enough for a float to come back bit for bit, so the worker plays
// exactly the angle and power that were asked for.
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

// Reads whitespace-separated tokens with checks; any failure sticks.
class Tokens {
  public:
    explicit Tokens(const std::string& line) : in_(line) {}
    // Testing ok_ first means that after one failure nothing more is read, so callers can chain
    // reads with || and trust the final answer.
    bool word(std::string& w) { return ok_ = ok_ && static_cast<bool>(in_ >> w); }
    // The whole token must be a number: "12x" fails because the end pointer stops short, an
    // overflow fails through errno, which has to be cleared beforehand since strtoll does not
    // reset it.
    bool integer(long long& v, long long lo, long long hi) {
        std::string w;
        if (!word(w)) return false;
        char* end = nullptr;
        errno = 0;
        v = std::strtoll(w.c_str(), &end, 10);
        return ok_ = end == w.c_str() + w.size() && errno == 0 && v >= lo && v <= hi;
    }
    template <class T> bool number(T& out, long long lo, long long hi) {
        long long v;
        if (!integer(v, lo, hi)) return false;
        out = static_cast<T>(v);
        return true;
    }
    bool u64(uint64_t& v) {
        std::string w;
        // The minus sign is refused by hand because strtoull accepts "-1" and wraps it to the
        // largest value.
        if (!word(w) || w.empty() || w[0] == '-') return ok_ = false;
        char* end = nullptr;
        errno = 0;
        v = std::strtoull(w.c_str(), &end, 10);
        return ok_ = end == w.c_str() + w.size() && errno == 0;
    }
    bool real(float& v) {
        std::string w;
        if (!word(w)) return false;
        char* end = nullptr;
        v = std::strtof(w.c_str(), &end);
        // strtof also reads "nan" and "inf", and turns an overflow into infinity; isfinite keeps
        // all of these out of the game.
        return ok_ = end == w.c_str() + w.size() && std::isfinite(v);
    }
    // Goes through float because the encoder writes this value with num(), which takes a float.
    bool real(double& v) {
        float f;
        if (!real(f)) return false;
        v = f;
        return true;
    }
    bool text(std::string& v) {
        std::string w;
        return word(w) && (ok_ = unescape(w, v));
    }
    bool flag(bool& v) {
        long long i;
        if (!integer(i, 0, 1)) return false;
        v = i != 0;
        return true;
    }
    bool atEnd() {
        std::string w;
        return ok_ && !(in_ >> w);
    }
    bool ok() const { return ok_; }

  private:
    std::istringstream in_;
    bool ok_ = true;
};

// Upper limit for the list lengths read from a line. It is checked before any resize or loop, so a
// garbled count cannot ask for a huge allocation.
const long long kMaxList = 100000;

// Evenly spread picks of `v`, ends kept, at most `n`.
std::vector<float> thin(const std::vector<float>& v, size_t n) {
    // The second test also keeps n - 1 below from being zero. For 25 values and n = 12 the index
    // is (i * 24 + 5) / 11, rounded down: 0, 2, 4, 7 and so on up to 24, so both ends stay.
    if (v.size() <= n || n < 2) return v;
    std::vector<float> o;
    for (size_t i = 0; i < n; ++i)
        o.push_back(v[(i * (v.size() - 1) + (n - 1) / 2) / (n - 1)]);
    return o;
}

// Records what the level looked like when it opened, which measureChange() later compares with the
// end of the run. `caught` gathers over all frames, so an apple held for a while and then let go
// still counts, and the set keeps an index once however many frames it lasts.
class StartWatcher : public LabWatcher {
  public:
    void levelOpened(GameScene& level) override {
        facts = readLevelFacts(level);
        start = labBodies(level);
    }
    // An apple held by an accessory is busy, with the accessory's index as its collision index.
    void frameStepped(GameScene& level) override {
        for (const auto& e : level.Elements)
            if (e->getGEType() == GETypeProjectile && e->isBusy()) caught.insert(e->getGECollisionIndex());
    }
    LabLevelFacts facts;
    std::vector<LabBody> start;
    std::set<int> caught;
};

// Hands every event to two watchers.
class BothWatchers : public LabWatcher {
  public:
    // Lets one play() call feed two watchers, the first one told first. It keeps references, so
    // both must outlive it.
    BothWatchers(LabWatcher& a, LabWatcher& b) : a_(a), b_(b) {}
    void levelOpened(GameScene& level) override {
        a_.levelOpened(level);
        b_.levelOpened(level);
    }
    void shotFired(GameScene& level, size_t shot) override {
        a_.shotFired(level, shot);
        b_.shotFired(level, shot);
    }
    void frameStepped(GameScene& level) override {
        a_.frameStepped(level);
        b_.frameStepped(level);
    }

  private:
    LabWatcher& a_;
    LabWatcher& b_;
};

// One FNV-1a round per byte, folded into `h`. The order of the calls changes the result, and so
// does any differing bit, even 0.0 against -0.0.
void mix(uint64_t& h, const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
}

// A pipe may take only part of a long line, so it goes on from where the last write stopped, and
// retries when a signal interrupts. A closed reader shows up as false rather than ending the
// process, because both sides ignore SIGPIPE.
bool writeAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// Collects the level's fixed numbers and, for the throwers whose settings can be edited, the
// values worth trying. Each listed thrower ends up with at least one angle and one power, so a
// search over the combinations never meets an empty list. `index` is the position in
// level.Elements.
LabLevelFacts readLevelFacts(GameScene& level) {
    LabLevelFacts f;
    f.projectileCount = level.ProjectileCount;
    for (int i = 0; i < 3; ++i)
        f.starThresholds[i] = level.StarThresholds[i];
    f.nuisances = static_cast<int>(level.NuisanceIndexes.size());
    f.throwsRight = level.ProjectileRight;
    for (size_t i = 0; i < level.Elements.size(); ++i) {
        GameElement* e = level.Elements[i];
        if (e->getGEType() != GETypeThrower || !e->canEditParams()) continue;
        const struct_throw d = e->getGEThrowDatas();
        LabThrowerNotches t;
        t.index = static_cast<int>(i);
        const float now = e->getBody() ? e->getBody()->GetAngle() : 0.f;
        if (d.EditAngle && d.AngleDelta > 0.f) {
            // The notches are counted from -2 pi; MinAngle is the upper limit, MaxAngle the lower.
            const float lo = d.MaxAngle != kUnset ? d.MaxAngle : -kPi;
            const float hi = d.MinAngle != kUnset ? d.MinAngle : kPi;
            std::vector<float> all;
            // The cap ends the loop even for a tiny step. With a step of pi/12 and no limits set,
            // k = 12 gives -180 degrees and k = 36 gives 180, so 25 notches are found and thin()
            // keeps 12. The small tolerance saves a notch that rounding puts just past a limit.
            for (int k = 0; k < 4096; ++k) {
                const float a = -2.f * kPi + k * d.AngleDelta;
                if (a > hi + 1e-4f) break;
                if (a >= lo - 1e-4f) all.push_back(a * 180.f / kPi);
            }
            t.angles = thin(all, kMaxNotches);
        }
        // Reached when the angle cannot be edited or no notch lies within the limits: the
        // thrower's present angle is then the one choice.
        if (t.angles.empty()) t.angles.push_back(now * 180.f / kPi);
        if (d.EditPower && d.PowerDelta > 0.f) {
            std::vector<float> all;
            // Counted from MinPower: a range of 1 to 5 in steps of 0.5 gives nine notches, few
            // enough to be kept whole.
            for (int k = 0; k < 4096; ++k) {
                const float p = d.MinPower + k * d.PowerDelta;
                if (p > d.MaxPower + 1e-4f) break;
                all.push_back(p);
            }
            t.powers = thin(all, kMaxNotches);
        }
        if (t.powers.empty()) t.powers.push_back(d.Power);
        f.throwers.push_back(t);
    }
    return f;
}

// Fingerprint of the exact state, bodies in list order. Fields are hashed one at a time because
// padding inside the struct could differ between equal bodies. Unlike the worldHash of
// measureChange(), it does no rounding.
uint64_t hashBodies(const std::vector<LabBody>& bodies) {
    uint64_t h = 1469598103934665603ull;
    for (const LabBody& b : bodies) {
        mix(h, &b.index, sizeof b.index);
        mix(h, &b.x, sizeof b.x);
        mix(h, &b.y, sizeof b.y);
        mix(h, &b.angle, sizeof b.angle);
        mix(h, &b.vx, sizeof b.vx);
        mix(h, &b.vy, sizeof b.vy);
        mix(h, &b.spin, sizeof b.spin);
    }
    return h;
}

// Fills worldHash, changed and damage of `r` from the bodies at the start and end of a run,
// matched by index. The hash covers the end state only; the start serves to count the changes.
void measureChange(const std::vector<LabBody>& start, const std::vector<LabBody>& end, LabRunResult& r) {
    std::map<int, const LabBody*> before;
    for (const LabBody& b : start)
        before[b.index] = &b;
    uint64_t h = 1469598103934665603ull;
    r.changed = 0;
    r.damage = 0.f;
    for (const LabBody& b : end) {
        // Apples are left out, so two runs that leave the same world get the same hash wherever
        // their apples came to rest.
        if (b.type == GETypeProjectile) continue;
        // Rounding to hundredths lets nearly equal end states share a hash: 1.231 and 1.234 both
        // become 123, while 1.236 becomes 124.
        const long long q[4] = {b.index, std::llround(b.x * 100.0), std::llround(b.y * 100.0),
                                std::llround(b.angle * 100.0)};
        const unsigned char flags = (b.activated ? 1 : 0) | (b.visible ? 2 : 0) | (b.destroyed ? 4 : 0);
        mix(h, q, sizeof q);
        mix(h, &flags, 1);
        auto it = before.find(b.index);
        // A body that was absent at the start is part of the hash but is not counted as changed.
        if (it != before.end()) {
            const LabBody& a = *it->second;
            if (std::hypot(b.x - a.x, b.y - a.y) > 0.05f || std::fabs(b.angle - a.angle) > 0.05f ||
                a.activated != b.activated || a.visible != b.visible || a.destroyed != b.destroyed)
                ++r.changed;
        }
        // Partial progress on the nuisances still standing: 30 damage out of 40 hit points adds
        // 0.75, and one nuisance adds at most 1. Destroyed ones add nothing here, and the hit
        // point test avoids a division by zero.
        if (b.type == GETypeNuisance && !b.destroyed && b.hitPoints > 0.f)
            r.damage += std::min(1.f, b.damage / b.hitPoints);
    }
    r.worldHash = h;
}

// The token order is a contract with decodeRun(), and every list is preceded by its length. Run 7
// of kind 0 on "level1", with facts, no thrower and one shot, reads "RUN 7 0 level1 1 0 1 45 3 0
// 0". The caller adds the line end.
std::string encodeRun(uint64_t id, const LabRun& run) {
    std::string s = "RUN " + std::to_string(id) + " " + std::to_string(static_cast<int>(run.kind)) + " " +
                    escape(run.level) + " " + (run.facts ? "1" : "0");
    s += " " + std::to_string(run.throwers.size());
    for (const LabThrower& t : run.throwers)
        s += " " + std::to_string(t.index) + " " + num(t.angleDegrees) + " " + num(t.power);
    s += " " + std::to_string(run.shots.size());
    for (const LabShot& shot : run.shots)
        s += " " + num(shot.angleDegrees) + " " + num(shot.power) + " " + num(shot.panX) + " " +
             num(shot.panY);
    return s;
}

// Starts from a fresh LabRun and checks `kind` before the cast to the enum. A token too many is
// refused as well as one too few, so a mismatch with encodeRun() shows at once.
bool decodeRun(const std::string& line, uint64_t& id, LabRun& run) {
    run = LabRun();
    Tokens t(line);
    std::string head;
    size_t n = 0;
    int kind = 0;
    if (!t.word(head) || head != "RUN" || !t.u64(id) || !t.number(kind, 0, 3) || !t.text(run.level) ||
        !t.flag(run.facts) || !t.number(n, 0, kMaxList))
        return false;
    run.kind = static_cast<LabRunKind>(kind);
    for (size_t i = 0; i < n; ++i) {
        LabThrower th;
        if (!t.number(th.index, 0, 1 << 30) || !t.real(th.angleDegrees) || !t.real(th.power)) return false;
        run.throwers.push_back(th);
    }
    if (!t.number(n, 0, kMaxList)) return false;
    for (size_t i = 0; i < n; ++i) {
        LabShot s;
        if (!t.real(s.angleDegrees) || !t.real(s.power) || !t.real(s.panX) || !t.real(s.panY)) return false;
        run.shots.push_back(s);
    }
    return t.atEnd();
}

// Every field is written in every answer, even facts that were not asked for, which go out with
// their default values; the layout thus stays the same for the decoder. A field added here must be
// added at the same place in decodeRunResult().
std::string encodeRunResult(uint64_t id, const LabRunResult& r) {
    std::ostringstream o;
    o << "RES " << id << " " << r.code << " " << r.won << " " << r.ended << " " << r.appleWaits << " "
      << r.endless << " " << r.stars << " " << r.score << " " << r.shotsUsed << " " << r.shotsFired << " "
      << r.nuisancesLeft << " " << r.frames << " " << r.stateHash << " " << r.worldHash << " " << r.changed
      << " " << num(r.damage) << " " << num(static_cast<float>(r.seconds)) << " " << r.destroyed.size();
    for (int d : r.destroyed)
        o << " " << d;
    o << " " << r.caught.size();
    for (int c : r.caught)
        o << " " << c;
    const LabLevelFacts& f = r.facts;
    o << " " << f.projectileCount << " " << f.starThresholds[0] << " " << f.starThresholds[1] << " "
      << f.starThresholds[2] << " " << f.nuisances << " " << f.throwsRight << " " << f.throwers.size();
    for (const LabThrowerNotches& n : f.throwers) {
        o << " " << n.index << " " << n.angles.size();
        for (float a : n.angles)
            o << " " << num(a);
        o << " " << n.powers.size();
        for (float p : n.powers)
            o << " " << num(p);
    }
    const LabStillness& st = r.stillness;
    o << " " << r.owlReturns << " " << num(st.move) << " " << escape(st.moveElement) << " " << num(st.turn)
      << " " << escape(st.turnElement) << " " << num(st.overlap) << " " << escape(st.overlapElements) << " "
      << st.hits << " " << escape(st.hitElement);
    o << " " << escape(r.error);
    return o.str();
}

// On false, `id` and `r` may be partly filled, so the caller must discard them, as collect() does.
bool decodeRunResult(const std::string& line, uint64_t& id, LabRunResult& r) {
    r = LabRunResult();
    Tokens t(line);
    std::string head;
    size_t n = 0;
    const long long kBig = 1ll << 40;
    if (!t.word(head) || head != "RES" || !t.u64(id) || !t.number(r.code, 0, 3) || !t.flag(r.won) ||
        !t.flag(r.ended) || !t.flag(r.appleWaits) || !t.flag(r.endless) || !t.number(r.stars, 0, 3) ||
        !t.number(r.score, -kBig, kBig) || !t.number(r.shotsUsed, 0, kBig) ||
        !t.number(r.shotsFired, 0, kBig) || !t.number(r.nuisancesLeft, 0, kBig) || !t.u64(r.frames) ||
        !t.u64(r.stateHash) || !t.u64(r.worldHash) || !t.number(r.changed, 0, kBig) || !t.real(r.damage) ||
        !t.real(r.seconds) || !t.number(n, 0, kMaxList))
        return false;
    for (size_t i = 0; i < n; ++i) {
        int d;
        if (!t.number(d, 0, 1 << 30)) return false;
        r.destroyed.push_back(d);
    }
    if (!t.number(n, 0, kMaxList)) return false;
    for (size_t i = 0; i < n; ++i) {
        int c;
        // The lower bound is -1, unlike that of the other indexes, because a collision index is
        // passed on as the element reports it.
        if (!t.number(c, -1, 1 << 30)) return false;
        r.caught.push_back(c);
    }
    LabLevelFacts& f = r.facts;
    if (!t.number(f.projectileCount, 0, kBig) || !t.number(f.starThresholds[0], -kBig, kBig) ||
        !t.number(f.starThresholds[1], -kBig, kBig) || !t.number(f.starThresholds[2], -kBig, kBig) ||
        !t.number(f.nuisances, 0, kBig) || !t.flag(f.throwsRight) || !t.number(n, 0, kMaxList))
        return false;
    for (size_t i = 0; i < n; ++i) {
        LabThrowerNotches th;
        size_t m = 0;
        if (!t.number(th.index, 0, 1 << 30) || !t.number(m, 0, kMaxList)) return false;
        th.angles.resize(m);
        for (float& a : th.angles)
            if (!t.real(a)) return false;
        if (!t.number(m, 0, kMaxList)) return false;
        th.powers.resize(m);
        for (float& p : th.powers)
            if (!t.real(p)) return false;
        f.throwers.push_back(th);
    }
    LabStillness& st = r.stillness;
    return t.number(r.owlReturns, 0, kBig) && t.real(st.move) && t.text(st.moveElement) && t.real(st.turn) &&
           t.text(st.turnElement) && t.real(st.overlap) && t.text(st.overlapElements) &&
           t.number(st.hits, 0, kBig) && t.text(st.hitElement) && t.text(r.error) && t.atEnd();
}

// Answers one line per run, in the order received, which the pool relies on. If the game could not
// start, the worker stays and answers each readable run with code 1 and the reason, so the caller
// learns why. It leaves when its input ends or an answer cannot be written.
int runLabSolveWorker(int in, int out, const std::string& assets) {
    std::ostringstream startErr;
    LabGame game;
    const int started = game.start(assets, startErr);
    FILE* input = fdopen(in, "r");
    if (!input) return 1;
    char* buf = nullptr;
    size_t cap = 0;
    ssize_t len;
    while ((len = getline(&buf, &cap, input)) > 0) {
        std::string line(buf, static_cast<size_t>(len));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        uint64_t id = 0;
        LabRun run;
        LabRunResult r;
        if (!decodeRun(line, id, run)) {
            r.code = 2;
            r.error = "unreadable run";
        } else if (started != 0) {
            r.code = 1;
            r.error = startErr.str();
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            LabPlayOptions o;
            o.level = run.level;
            o.shots = run.shots;
            o.throwers = run.throwers;
            o.stopWhenAppleWaits = true;
            // Long enough for every apple to settle: the game itself ends an apple's life.
            o.maxSeconds = 30.f + 30.f * static_cast<float>(run.shots.size());
            // The other kinds must see what follows the last shot, so they turn off the early
            // stop. The probe and outcome kinds keep the limit set above, 120 seconds for three
            // shots, while Stillness drops the shots and sets its own.
            if (run.kind == LabRunKind::OwlProbe) {
                o.stopWhenAppleWaits = false;
                o.secondsAfterLastShot = kLabOwlProbeSeconds;
            } else if (run.kind == LabRunKind::Outcome) {
                o.stopWhenAppleWaits = false;
                o.secondsAfterLastShot = kLabOutcomeSeconds;
            } else if (run.kind == LabRunKind::Stillness) {
                o.stopWhenAppleWaits = false;
                o.shots.clear();
                o.maxSeconds = kLabStillSeconds;
            }
            LabOutcome outcome;
            StartWatcher watcher;
            LabProbe probe;
            BothWatchers both(watcher, probe);
            std::ostringstream err;
            r.code = game.play(o, outcome, err, &both);
            r.owlReturns = probe.owlReturns();
            r.stillness = probe.stillness();
            r.error = err.str();
            r.won = outcome.won;
            r.ended = outcome.ended;
            r.appleWaits = outcome.appleWaits;
            r.endless = outcome.endless;
            r.stars = outcome.stars;
            r.score = outcome.score;
            r.shotsUsed = outcome.shotsUsed;
            r.shotsFired = outcome.shotsFired;
            r.nuisancesLeft = outcome.nuisancesLeft;
            r.frames = outcome.frames;
            r.destroyed = outcome.destroyed;
            r.caught.assign(watcher.caught.begin(), watcher.caught.end());
            r.stateHash = hashBodies(outcome.bodies);
            // Needs the start state the watcher took during play(), so it must come after that
            // call.
            measureChange(watcher.start, outcome.bodies, r);
            if (run.facts) r.facts = watcher.facts;
            r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        if (!writeAll(out, encodeRunResult(id, r) + "\n")) break;
    }
    free(buf);
    fclose(input);
    return 0;
}

LabSolvePool::~LabSolvePool() {
    for (Worker& w : workers_)
        stop(w);
}

// Creates the two pipes and forks. On failure, every descriptor opened so far is closed and `w` is
// left as it was, so the caller sees the same dead slot as before.
bool LabSolvePool::spawn(Worker& w) {
    int down[2], up[2];
    if (pipe2(down, O_CLOEXEC) != 0) return false;
    if (pipe2(up, O_CLOEXEC) != 0) {
        close(down[0]);
        close(down[1]);
        return false;
    }
    // A fork copies unflushed stdio buffers; emptying them first leaves nothing for the child to
    // print a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(down[0]);
        close(down[1]);
        close(up[0]);
        close(up[1]);
        return false;
    }
    if (pid == 0) {
        // The worker: only its own two pipe ends stay open, so that every other worker sees
        // the end of its input when the pool goes. The game's chatter goes nowhere.
        for (const Worker& other : workers_) {
            if (other.toWorker >= 0) close(other.toWorker);
            if (other.fromWorker >= 0) close(other.fromWorker);
        }
        close(down[1]);
        close(up[0]);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            close(devnull);
        }
        // An interrupt of the whole process group stops the pool; the worker then sees the end
        // of its input (or a failed write) after the run it is playing and removes its data
        // folder on the way out.
        signal(SIGPIPE, SIG_IGN);
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        // _exit skips the exit handlers and static destructors copied from the parent, which are
        // the parent's to run.
        _exit(runLabSolveWorker(down[0], up[1], assets_));
    }
    // The parent must drop the worker's ends: while it held up[1] itself, a read would never
    // report that the worker is gone.
    close(down[0]);
    close(up[1]);
    w.pid = pid;
    w.toWorker = down[1];
    w.fromWorker = up[0];
    // Half a line left by a dead worker must not be glued to the first answer of its replacement.
    w.inbox.clear();
    w.busy.clear();
    return true;
}

// Closing the pipe comes before the wait because the end of input is what makes the worker leave;
// the other way round both would wait for ever. It may block until the run being played is over.
// The fields go back to -1, so a second call does nothing.
void LabSolvePool::stop(Worker& w) {
    if (w.toWorker >= 0) close(w.toWorker);
    if (w.fromWorker >= 0) close(w.fromWorker);
    w.toWorker = w.fromWorker = -1;
    if (w.pid > 0) {
        int status;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w.pid = -1;
}

bool LabSolvePool::start(int workers, const std::string& assets, std::string& error) {
    assets_ = assets;
    // A worker that dies must not take the pool with it when it is written to.
    signal(SIGPIPE, SIG_IGN);
    if (workers < 1) workers = 1;
    // Sized once, before the first fork: a new child walks this list to close the pipes of its
    // siblings.
    workers_.resize(static_cast<size_t>(workers));
    for (Worker& w : workers_) {
        if (!spawn(w)) {
            error = std::string("cannot start a worker process: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Only queues the run; it is sent to a worker when collect() next calls feed().
void LabSolvePool::submit(uint64_t id, const LabRun& run) {
    queue_.emplace_back(id, run);
}

// Tops a worker up to kInFlight runs. `busy` keeps them in the order sent, so its front is the run
// whose answer comes next. A run that could not be written returns to the front of the queue and
// is not counted as running.
void LabSolvePool::feed(Worker& w) {
    while (w.pid > 0 && w.busy.size() < kInFlight && !queue_.empty()) {
        auto job = std::move(queue_.front());
        queue_.pop_front();
        if (!writeAll(w.toWorker, encodeRun(job.first, job.second) + "\n")) {
            queue_.push_front(std::move(job));
            return; // the worker is gone; its end of the pipe tells collect()
        }
        w.busy.push_back(std::move(job));
        ++running_;
    }
}

// Blocks until at least one result has been added to `done`, whose earlier entries stay. It
// returns false when nothing is outstanding, so a caller can loop on it until all runs are
// answered. Results come in the order workers finish, hence the ids.
bool LabSolvePool::collect(std::vector<std::pair<uint64_t, LabRunResult>>& done) {
    const size_t before = done.size();
    while (done.size() == before) {
        if (outstanding() == 0) return false;
        bool anyAlive = false;
        for (Worker& w : workers_) {
            feed(w);
            anyAlive = anyAlive || w.pid > 0;
        }
        if (!anyAlive) {
            // No worker could be kept alive: every run left fails.
            for (auto& job : queue_) {
                LabRunResult r;
                r.code = 3;
                r.error = "no worker process";
                done.emplace_back(job.first, r);
            }
            queue_.clear();
            return true;
        }
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers_) {
            if (w.pid <= 0) continue;
            fds.push_back({w.fromWorker, POLLIN, 0});
            owners.push_back(&w);
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return done.size() > before;
        }
        // A closed pipe also sets revents, and read() hands over what is still buffered before it
        // returns 0, so answers finished before a death are not lost.
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            Worker& w = *owners[i];
            char buf[65536];
            const ssize_t n = ::read(w.fromWorker, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                w.inbox.append(buf, static_cast<size_t>(n));
                size_t nl;
                // One read may bring several answers or part of one; an unfinished line stays in
                // the inbox for the next read.
                while ((nl = w.inbox.find('\n')) != std::string::npos) {
                    const std::string line = w.inbox.substr(0, nl);
                    w.inbox.erase(0, nl + 1);
                    uint64_t id = 0;
                    LabRunResult r;
                    if (w.busy.empty()) continue;
                    // A garbled answer, or one whose id is not that of the oldest run sent, is
                    // charged to that oldest run, so each run still gets exactly one result and
                    // the counts stay right.
                    if (!decodeRunResult(line, id, r) || id != w.busy.front().first) {
                        r = LabRunResult();
                        r.code = 3;
                        r.error = "unreadable answer from a worker";
                        id = w.busy.front().first;
                    }
                    w.busy.pop_front();
                    --running_;
                    done.emplace_back(id, r);
                }
                continue;
            }
            // The worker died: the run it was playing fails, the ones sent after it go back to
            // the front of the queue, and a fresh worker takes its place.
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            w.pid = -1;
            close(w.toWorker);
            close(w.fromWorker);
            w.toWorker = w.fromWorker = -1;
            if (!w.busy.empty()) {
                LabRunResult r;
                r.code = 3;
                r.error = WIFSIGNALED(status) ? std::string("the game aborted (signal ") +
                                                    std::to_string(WTERMSIG(status)) + ")"
                                              : "the worker stopped";
                done.emplace_back(w.busy.front().first, r);
                w.busy.pop_front();
                --running_;
                // Taking from the back and pushing to the front keeps the original order of the
                // runs.
                while (!w.busy.empty()) {
                    queue_.push_front(std::move(w.busy.back()));
                    w.busy.pop_back();
                    --running_;
                }
            }
            // Reuses the same slot. If it fails, pid stays -1 and both feed() and the poll list
            // pass the slot over; once no slot is alive, the next round fails the queued runs.
            spawn(w);
        }
    }
    return true;
}

} // namespace noctelle
