#pragma once
#include "framework/Afx.h"

struct LanguageRow {
    LPCSTR pszCode;
    LPCSTR pszDisplayName;
};

const int kLanguageCount = 10;
extern const LanguageRow LanguageTable[kLanguageCount];

const int kCatalogueEntryCount = 45;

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
