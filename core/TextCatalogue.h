#pragma once
#include "framework/Afx.h"

struct LanguageRow {
    LPCSTR pszCode;
    LPCSTR pszDisplayName;
};

const int kLanguageCount = 10;
extern const LanguageRow LanguageTable[kLanguageCount];

const int kCatalogueEntryCount = 45;

// Section and key of a catalogue entry in the language file.
struct CatalogueEntryName {
    LPCSTR pszSection;
    LPCSTR pszKey;
};
// The entries, in the order they are loaded.
extern const CatalogueEntryName CatalogueEntries[kCatalogueEntryCount];
// TRUE for the entries into which the display name is inserted (their "%P" placeholder).
BOOL TakesDisplayName(const CatalogueEntryName& entry);

// The localized texts; an entry is null when absent.
struct TextCatalogue {
    char* entries[kCatalogueEntryCount];
};

// Row of LanguageTable for a system language identifier, or -1 when none matches.
int LanguageRowOf(LANGID wLangId);
void SelectSystemLanguage();
void LoadTextCatalogue();
void FreeTextCatalogue();

// The text of entry section/key (e.g. "MSG", "10"), or "" when it is absent.
LPCSTR CatalogueText(LPCSTR pszSection, LPCSTR pszKey);
