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

void ReadProductDescription();
void FreeProductDescription();
