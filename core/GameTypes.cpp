/*
 * Maps a device language code to the game's language value by its first two letters alone, in
 * either case.
 */
#include "core/GameTypes.h"

#include <cctype>

namespace noctelle {

int languageFromCode(const std::string& code) {
    std::string c;
    // "FR-ca" is read as "fr", and an empty code leaves c empty and ends as kLanguageOther.
    for (char ch : code.substr(0, 2))
        c += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (c == "en") return kLanguageEnglish;
    if (c == "fr") return kLanguageFrench;
    if (c == "de") return kLanguageGerman;
    if (c == "es") return kLanguageSpanish;
    if (c == "it") return kLanguageItalian;
    return kLanguageOther;
}

} // namespace noctelle
