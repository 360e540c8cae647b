// The game's shared codes: level status values kept in the save keys, game modes and the
// platform language values that pick the locale. Used by Singleton and every screen.
#pragma once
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

// The language value of a two-letter device code ("fr" -> French); unknown codes give Other.
int languageFromCode(const std::string& code);

} // namespace noctelle
