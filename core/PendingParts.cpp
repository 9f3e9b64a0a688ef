// Placeholders until the setup core lands; each goes with its real unit.
#include "core/SetupState.h"
#include "core/PackageText.h"
#include "engine/CRegistryAccess.h"

const LanguageRow LanguageTable[kLanguageCount] = {
    {"enu", "English"}, {"cht", "Chinese Taiwan"}, {"deu", "German"}, {"esn", "Spanish"},
    {"fra", "French"},  {"ita", "Italian"},        {"jpn", "Japanese"}, {"kor", "Korean"},
    {"nld", "Dutch"},   {"chs", "China"}};
void DetectPlatform() {}
void SelectSystemLanguage() {}
void ReadProductDescription() {}
void FreeProductDescription() {}
void LoadTextCatalogue() {}
void FreeTextCatalogue() {}
LPCSTR CatalogueText(LPCSTR, LPCSTR) { return ""; }
