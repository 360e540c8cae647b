// The game's shared codes: level status values kept in the save keys, game modes and the
// platform language values that pick the locale. Used by Singleton and every screen.
#pragma once
#include <climits>
#include <string>

namespace noctelle {

enum LevelStatus {
    LevelStatusLocked = 0,
    LevelStatusLost = 1,
    LevelStatusWon = 2,
    LevelStatusStarted = 3,
    LevelStatusUnlocked = 4,
};

enum GameMode {
    GameModeTutorial = 1,
    GameModeNormal = 2,
};

// The platform's language values (what Singleton's Langue holds).
enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageFrench,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageItalian,
    kLanguageOther,
};

// Scores and sums clamped to the int range instead of wrapping (saves may hold any value).
inline int saturatedInt(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
// A float truncated towards zero, clamped to the int range (NaN gives 0).
inline int truncatedInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.f) return INT_MAX;
    if (v <= -2147483648.f) return INT_MIN;
    return static_cast<int>(v);
}

// The language value of a two-letter device code ("fr" -> French); unknown codes give Other.
int languageFromCode(const std::string& code);

} // namespace noctelle
