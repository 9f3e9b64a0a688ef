#pragma once
#include "framework/Afx.h"

// The values of setupm.ini that the wizard and the registration use; heap strings.
struct ProductDescription {
    char* pszProductName;
    char* pszProductKey;
    char* pszTargetDir;
    char* pszProgramFolder;
    char* pszDisplayName;
    char* pszCaptionBar;
    char* pszMainTitle;
};

// The section and key of setupm.ini that each member is read from, in the order they are read.
struct ProductMemberSource {
    char* ProductDescription::*pMember;
    LPCSTR pszSection;
    LPCSTR pszKey;
};
const int kProductMemberCount = 7;
extern const ProductMemberSource ProductMembers[kProductMemberCount];

// Where the program files folder is read from (below HKEY_LOCAL_MACHINE).
extern const char kProgramFilesKey[];

// A member of g_product as a text: "" where it holds none.
inline LPCSTR ProductText(LPCSTR pszMember)
{
    return pszMember ? pszMember : "";
}

// Reads setupm.ini of g_szSourceFolder in one pass into g_product, then notes the current
// folder and forms the default target folder.
void ReadProductDescription();
// The package check and the product description in one read of the file: what
// IsSetupPackage accepts is read into g_product (the current folder and the target folder
// left to CompleteProductDescription); otherwise g_product is left empty and the result is FALSE.
BOOL ReadSetupPackage(LPCSTR pszFolder);
void CompleteProductDescription();
void FreeProductDescription();

// Replaces a member of g_product with a heap copy of pszValue (null frees it), so that
// FreeProductDescription can free whatever a member holds. When the copy cannot be
// allocated the member keeps its value and the result is FALSE.
BOOL SetProductString(char*& pszMember, LPCSTR pszValue);

// Forms g_szTargetFolder from the "programfilesDir" value of pszProgramFilesKey (below
// HKEY_LOCAL_MACHINE), or from the fallback when that key cannot be opened. A folder that
// would not fit in 259 characters is not cut: g_szTargetFolder is left empty.
void FormDefaultTargetFolder(LPCSTR pszProgramFilesKey);

// Whether pszFolder holds an installation package: an absolute path of an existing folder
// whose setupm.ini can be read and names the product and its target folder. Reads only.
BOOL IsSetupPackage(LPCSTR pszFolder);
