#include "tools/LevelSearch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace noctelle {

namespace {

// Grids: the heatmap's grid for the first shot, a coarser one for the later shots.
const float kFineAngleStep = 2.f, kFinePowerStep = 0.25f;
const float kCoarseAngleStep = 5.f, kCoarsePowerStep = 0.5f;
// Tries that reach an editable thrower, played again with each of the other settings.
const size_t kScanShots = 8;
// Tries looked at more closely after each grid.
const size_t kRefined = 3;
const size_t kBeam = LevelSearch::kBeam;
// More thrower combinations than this get thinned out.
const size_t kMaxSetups = 48;

std::vector<float> series(float from, float to, float step) {
    std::vector<float> v;
    const int n = static_cast<int>(std::floor((to - from) / step + 1e-4f));
    for (int i = 0; i <= n; ++i)
        v.push_back(from + step * static_cast<float>(i));
    return v;
}

using Side = LevelSearch::Side;
using Try = LevelSearch::Try;

Side throwingSide(bool right) {
    return right ? Side{0.f, 90.f} : Side{90.f, 180.f};
}

std::vector<LabShot> grid(const Side& side, float angleStep, float powerStep) {
    std::vector<LabShot> v;
    for (float a : series(side.lo, side.hi, angleStep))
        for (float p : series(1.f, 5.f, powerStep))
            v.push_back({a, p});
    return v;
}

// A small grid around `c`, a quarter of the steps apart, inside the side and the powers.
std::vector<LabShot> around(const LabShot& c, const Side& side, float angleStep, float powerStep) {
    std::vector<LabShot> v;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            if (i == 0 && j == 0) continue;
            const float a = c.angleDegrees + angleStep * 0.25f * static_cast<float>(i);
            const float p = c.power + powerStep * 0.25f * static_cast<float>(j);
            if (a < side.lo || a > side.hi || p < 1.f || p > 5.f) continue;
            v.push_back({a, p});
        }
    return v;
}

// Better state to go on from: more nuisances destroyed, then more damage on the others, then
// more of the level changed (a switch hit, a wall knocked over), then more points, then sooner.
bool better(const Try& a, const Try& b) {
    if (a.r.nuisancesLeft != b.r.nuisancesLeft) return a.r.nuisancesLeft < b.r.nuisancesLeft;
    if (std::fabs(a.r.damage - b.r.damage) > 1e-3f) return a.r.damage > b.r.damage;
    if (a.r.changed != b.r.changed) return a.r.changed > b.r.changed;
    if (a.r.score != b.r.score) return a.r.score > b.r.score;
    return a.r.frames < b.r.frames;
}
// Better win: more stars, then more points, then sooner.
bool betterWin(const Try& a, const Try& b) {
    if (a.r.stars != b.r.stars) return a.r.stars > b.r.stars;
    if (a.r.score != b.r.score) return a.r.score > b.r.score;
    return a.r.frames < b.r.frames;
}

// The best `n` of `tries` that left the level in distinct states (where the apples lie does
// not count: a miss is a miss), among those `keep` accepts. The picks go round the numbers of
// nuisances left, most destroyed first, so that a shot that destroys nothing yet but opens the
// way (a switch, a wall knocked down) keeps a place beside the ones that destroyed one.
template <class Keep> std::vector<Try> bestDistinct(std::vector<Try> tries, size_t n, Keep keep) {
    std::sort(tries.begin(), tries.end(), better);
    std::map<int, std::vector<Try*>> byLeft; // nuisances left -> tries, best first
    std::set<uint64_t> seen;
    for (Try& t : tries)
        if (keep(t) && seen.insert(t.r.worldHash).second) byLeft[t.r.nuisancesLeft].push_back(&t);
    std::vector<Try> out;
    for (size_t round = 0; out.size() < n; ++round) {
        bool any = false;
        for (auto& group : byLeft) {
            if (round >= group.second.size() || out.size() >= n) continue;
            out.push_back(*group.second[round]);
            any = true;
        }
        if (!any) break;
    }
    return out;
}

} // namespace

std::vector<LabRun> LevelSearch::start() {
    phase_ = Phase::Facts;
    LabRun r;
    r.level = s_.level;
    r.facts = true;
    pending_.push_back(Try());
    return {r};
}

std::vector<LabRun> LevelSearch::next(const std::vector<LabRunResult>& results) {
    for (const LabRunResult& r : results) {
        s_.seconds += r.seconds;
        s_.frames += r.frames;
        ++s_.plays;
    }
    for (size_t i = 0; i < results.size() && i < pending_.size(); ++i)
        pending_[i].r = results[i];
    std::vector<Try> done;
    done.swap(pending_);
    switch (phase_) {
    case Phase::Facts:
        return afterFacts(done);
    case Phase::Vary:
        return afterVary(done);
    case Phase::Grid:
        return afterGrid(done);
    case Phase::Refine:
        return afterRefine(done);
    case Phase::Finished:
        break;
    }
    return {};
}

std::vector<LabRun> LevelSearch::finish() {
    phase_ = Phase::Finished;
    if (!s_.winnable && best_.setup < setups_.size()) {
        s_.shots = best_.shots;
        s_.throwers = setups_[best_.setup];
        s_.mostDestroyed = s_.nuisances - best_.r.nuisancesLeft;
    }
    return {};
}

LabRun LevelSearch::runOf(const Try& t) const {
    LabRun r;
    r.level = s_.level;
    r.throwers = setups_[t.setup];
    r.shots = t.shots;
    for (LabShot& shot : r.shots) {
        shot.panX = pan_.panX;
        shot.panY = pan_.panY;
    }
    return r;
}

std::vector<LabRun> LevelSearch::ask(std::vector<Try> tries, Phase phase) {
    phase_ = phase;
    pending_ = std::move(tries);
    std::vector<LabRun> runs;
    for (const Try& t : pending_)
        runs.push_back(runOf(t));
    if (runs.empty()) return finish();
    return runs;
}

std::vector<LevelSearch::Try> LevelSearch::extend(const Try& parent,
                                                  const std::vector<LabShot>& shots) const {
    std::vector<Try> v;
    for (const LabShot& shot : shots) {
        Try t;
        t.setup = parent.setup;
        t.shots = parent.shots;
        t.shots.push_back(shot);
        v.push_back(std::move(t));
    }
    return v;
}

std::vector<LabRun> LevelSearch::afterFacts(std::vector<Try>& done) {
    const LabRunResult& r = done.empty() ? LabRunResult() : done[0].r;
    if (r.code != 0) {
        s_.error = r.error.empty() ? "the level could not be played" : r.error;
        while (!s_.error.empty() && s_.error.back() == '\n')
            s_.error.pop_back();
        const std::string prefix = "noctelle-lab: ";
        if (s_.error.compare(0, prefix.size(), prefix) == 0) s_.error.erase(0, prefix.size());
        return finish();
    }
    facts_ = r.facts;
    s_.playable = true;
    s_.apples = facts_.projectileCount;
    for (int i = 0; i < 3; ++i)
        s_.starThresholds[i] = facts_.starThresholds[i];
    s_.nuisances = facts_.nuisances;
    s_.throwsRight = facts_.throwsRight;
    side_ = throwingSide(facts_.throwsRight);
    if (facts_.projectileCount <= 0) {
        s_.error = "the level has no apple";
        return finish();
    }
    // Setup 0 is the level as its file has it; then every combination of notches.
    setups_.assign(1, {});
    std::vector<std::vector<LabThrower>> combos(1);
    for (const LabThrowerNotches& n : facts_.throwers) {
        std::vector<std::vector<LabThrower>> more;
        for (const auto& c : combos)
            for (float a : n.angles)
                for (float p : n.powers) {
                    auto e = c;
                    e.push_back({n.index, a, p});
                    more.push_back(std::move(e));
                }
        combos.swap(more);
    }
    if (!facts_.throwers.empty()) {
        const size_t n = std::min(combos.size(), kMaxSetups);
        for (size_t i = 0; i < n; ++i)
            setups_.push_back(combos[(i * combos.size()) / n]);
    }
    for (const LabThrowerNotches& n : facts_.throwers)
        editable_.insert(n.index);
    return startDepthOne();
}

std::vector<LabRun> LevelSearch::startDepthOne() {
    depth_ = 1;
    parents_.assign(1, Try()); // no shot yet, the throwers as the file sets them
    parent_ = 0;
    pool_.clear();
    return gridOfParent();
}

// The fine grid is for the first shot; the later ones get the coarse one.
float LevelSearch::angleStep() const {
    return depth_ == 1 ? kFineAngleStep : kCoarseAngleStep;
}
float LevelSearch::powerStep() const {
    return depth_ == 1 ? kFinePowerStep : kCoarsePowerStep;
}

std::vector<LabRun> LevelSearch::gridOfParent() {
    return ask(extend(parents_[parent_], grid(side_, angleStep(), powerStep())), Phase::Grid);
}

// Did one of the try's apples land in an editable thrower?
bool LevelSearch::usedThrower(const Try& t) const {
    for (int c : t.r.caught)
        if (editable_.count(c)) return true;
    return false;
}

// Keeps what a batch found; true when it holds a win (the search then ends).
bool LevelSearch::absorb(std::vector<Try>& done) {
    for (Try& t : done) {
        if (t.r.code != 0) continue;
        if (t.r.endless && s_.endlessShots.empty()) {
            s_.endlessShots = t.shots;
            s_.endlessThrowers = setups_[t.setup];
        }
        if (t.r.won) {
            if (!win_ || betterWin(t, *win_)) win_ = std::make_unique<Try>(t);
        } else if (!t.r.endless && (best_.shots.empty() || better(t, best_))) {
            best_ = t;
        }
        pool_.push_back(t);
    }
    if (!win_) return false;
    s_.winnable = true;
    s_.shots = win_->shots;
    s_.shots.resize(std::min(s_.shots.size(), static_cast<size_t>(win_->r.shotsFired)));
    s_.throwers = setups_[win_->setup];
    s_.fewestApples = win_->r.shotsUsed;
    s_.stars = win_->r.stars;
    s_.bestScore = win_->r.score;
    s_.mostDestroyed = s_.nuisances;
    best_ = *win_;
    return true;
}

std::vector<LabRun> LevelSearch::afterGrid(std::vector<Try>& done) {
    if (depth_ == 1) {
        // The first shot over the fine grid, throwers as the file sets them, is the heatmap.
        LabShotMap m;
        m.angles = series(side_.lo, side_.hi, angleStep());
        m.powers = series(1.f, 5.f, powerStep());
        m.nuisances = s_.nuisances;
        m.cells.resize(m.angles.size() * m.powers.size());
        for (size_t i = 0; i < done.size() && i < m.cells.size(); ++i) {
            LabShotMap::Cell& c = m.cells[i];
            c.played = done[i].r.code == 0;
            c.won = done[i].r.won;
            c.destroyed = s_.nuisances - done[i].r.nuisancesLeft;
        }
        s_.map = m;
    }
    tried_ = done;
    if (absorb(done)) return finish();
    // The throwers' settings matter from the first apple that lands in one: while none has,
    // the tries of this grid that reach one are played again with every other setting.
    const Try& parent = parents_[parent_];
    if (setups_.size() < 2 || usedThrower(parent)) return refine();
    std::vector<Try> reaching;
    for (const Try& t : done)
        if (t.r.code == 0 && usedThrower(t)) reaching.push_back(t);
    if (reaching.empty()) return refine();
    // The best few of them and a few spread over the rest.
    std::sort(reaching.begin(), reaching.end(), better);
    std::vector<Try> picked;
    for (size_t i = 0; i < reaching.size() && picked.size() < kScanShots / 2; ++i)
        picked.push_back(reaching[i]);
    const size_t head = picked.size(), rest = reaching.size() - head,
                 spread = std::min(rest, kScanShots - head);
    for (size_t i = 0; i < spread; ++i)
        picked.push_back(reaching[head + (i * rest) / spread]);
    std::vector<Try> tries;
    for (size_t setup = 0; setup < setups_.size(); ++setup)
        for (const Try& p : picked) {
            if (setup == p.setup) continue;
            Try t = p;
            t.setup = setup;
            t.r = LabRunResult();
            tries.push_back(std::move(t));
        }
    return ask(std::move(tries), Phase::Vary);
}

std::vector<LabRun> LevelSearch::afterVary(std::vector<Try>& done) {
    for (const Try& t : done)
        tried_.push_back(t);
    if (absorb(done)) return finish();
    return refine();
}

// A closer look around the best few tries of this grid (and of its other thrower settings).
std::vector<LabRun> LevelSearch::refine() {
    std::vector<Try> closer;
    std::set<std::tuple<size_t, float, float>> asked;
    for (const Try& t : tried_)
        asked.insert({t.setup, t.shots.back().angleDegrees, t.shots.back().power});
    for (const Try& t : bestDistinct(tried_, kRefined, [](const Try& t) { return t.r.code == 0; })) {
        Try parent = t;
        parent.shots.pop_back();
        for (Try& c : extend(parent, around(t.shots.back(), side_, angleStep(), powerStep())))
            if (asked.insert({c.setup, c.shots.back().angleDegrees, c.shots.back().power}).second)
                closer.push_back(std::move(c));
    }
    tried_.clear();
    if (closer.empty()) return afterRefine(closer);
    return ask(std::move(closer), Phase::Refine);
}

std::vector<LabRun> LevelSearch::afterRefine(std::vector<Try>& done) {
    if (absorb(done)) return finish();
    if (++parent_ < parents_.size()) return gridOfParent();
    // Every state of this apple is explored: the best ones go on with the next apple.
    // A state where every nuisance is gone but the level never ends leads nowhere.
    auto alive = [](const Try& t) { return t.r.code == 0 && t.r.appleWaits && !t.r.endless; };
    // Each thrower setup still in the race keeps its best state, the rest go by merit.
    parents_.clear();
    std::set<uint64_t> taken;
    std::set<size_t> present;
    for (const Try& t : pool_)
        present.insert(t.setup);
    for (size_t setup : present) {
        if (present.size() < 2 || parents_.size() >= kBeam) break;
        std::vector<Try> mine;
        for (const Try& t : pool_)
            if (t.setup == setup) mine.push_back(t);
        for (Try& t : bestDistinct(mine, 1, alive))
            if (taken.insert(t.r.worldHash).second) parents_.push_back(std::move(t));
    }
    for (Try& t : bestDistinct(pool_, kBeam + parents_.size(), alive)) {
        if (parents_.size() >= kBeam) break;
        if (taken.insert(t.r.worldHash).second) parents_.push_back(std::move(t));
    }
    pool_.clear();
    ++depth_;
    parent_ = 0;
    if (parents_.empty() || depth_ > facts_.projectileCount) return finish();
    return gridOfParent();
}

} // namespace noctelle
