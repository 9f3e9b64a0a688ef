#pragma once
#include "framework/Afx.h"
#include "framework/CString.h"
#include "framework/CWideText.h"

struct LanguageRow {
    LPCSTR pszCode;
    LPCSTR pszDisplayName;
    // The code page the language file is written in.
    UINT nCodePage;
};

const int kLanguageCount = 10;
extern const LanguageRow LanguageTable[kLanguageCount];

// The catalogue's entries, by what each text is; also the rows of CatalogueEntries.
enum CatalogueEntry {
    textBackButton,
    textBrowseButton,
    textFinishButton,
    textNextButton,
    textCancelButton,
    textWelcomeTo,
    textSettingsShortcut,
    textBackdropCaption,
    textLanguageTitle,
    textExitCaption,
    textExitResume,
    textExitLeave,
    textExitLine1,
    textExitLine2,
    textExitLine3,
    textCopyingStep,
    textRegisteringStep,
    textShortcutsStep,
    textUninstallDataStep,
    textWelcomeTitle,
    textWelcomeFirstLine,
    textWelcomeText,
    textWelcomeBlock1,
    textWelcomeBlock2,
    textWelcomeHighlight,
    textWelcomeLast,
    textDestinationTitle,
    textDestinationText,
    textDestinationInstruction,
    textSpaceCaption,
    textProgramFolderTitle,
    textProgramFolderText,
    textProgramFolderCaption,
    textFolderListCaption,
    textReadyTitle,
    textReadyText,
    textSetupTypeTitle,
    textSetupTypeText,
    textFirstWheelOption,
    textSecondWheelOption,
    textFinishTitle,
    textFinishText,
    textFinishReason,
    textRestartNow,
    textRestartLater,
    kCatalogueEntryCount
};

// Section and key of a catalogue entry in the language file.
struct CatalogueEntryName {
    LPCSTR pszSection;
    LPCSTR pszKey;
    // Whether the display name is inserted into the text (its "%P" placeholder).
    bool bTakesDisplayName;
};
// The entries, in the order of CatalogueEntry, which is the order they are loaded in.
extern const CatalogueEntryName CatalogueEntries[kCatalogueEntryCount];
// TRUE for the entries into which the display name is inserted.
BOOL TakesDisplayName(CatalogueEntry entry);

// The localized texts as the language files hold them; an entry is null when absent.
// Each entry keeps the code page of the file it came from.
struct TextCatalogue {
    char* entries[kCatalogueEntryCount];
    UINT codePages[kCatalogueEntryCount];
};

// Row of LanguageTable for a system language identifier, or -1 when none matches.
int LanguageRowOf(LANGID wLangId);
// Row of LanguageTable for a language code ("deu", without regard to case), or -1.
int LanguageRowOfCode(LPCSTR pszCode);
// The language file of a language in a source folder: "<folder>\txt-0001\wizardtx.<code>".
CString LanguageFilePath(LPCSTR pszSourceFolder, LPCSTR pszCode);
// The longest source folder in which the language files, the longest paths the setup reads
// from a package, still have a path of 259 characters.
const int kLongestSourceFolder = 259 - 22;
void SelectSystemLanguage();
// Reads the language file of g_pszLanguageCode; an entry it does not give comes from the
// English file (row 0), and stays absent only when neither gives it. A file whose code page
// the system cannot convert counts as missing.
void LoadTextCatalogue();
// Whether no file gave any entry: the package's texts are unusable.
BOOL IsTextCatalogueEmpty();
// Whether LoadTextCatalogue would give any entry for language pszCode: its file or, for
// what that lacks, the English one gives one. The catalogue in use is left as it is.
BOOL LanguageGivesTexts(LPCSTR pszCode);
void FreeTextCatalogue();

// The text of an entry, or "" when it is absent: the bytes of its file, in the code page
// CatalogueCodePage gives.
LPCSTR CatalogueText(CatalogueEntry entry);
// The code page of that text: its file's (the language in use, or English where that
// language's file lacked it).
UINT CatalogueCodePage(CatalogueEntry entry);
// The text of an entry as shown in a window.
CWideText CatalogueTextW(CatalogueEntry entry);
// The text of an entry for a name the file system or the registry keeps as bytes: in the
// system code page. A text of that code page is its bytes as they stand; one of another
// is converted, and where a character of it has no equivalent there, the English file's
// text (row 0) is, converted the same way; where that has none either, it is "".
CString CatalogueSystemText(CatalogueEntry entry);

// The code page of the language in use (g_pszLanguageCode; English before one is chosen).
UINT LanguageCodePage();
