#pragma once
#include <atomic>
#include "framework/CFile.h"
#include "framework/Paths.h"
#include "core/PlatformDetection.h"
#include "core/ProductDescription.h"
#include "core/TextCatalogue.h"

// The process-wide variables of the running setup.

extern char g_szSourceFolder[kPathBufferSize];
extern char g_szCurrentDir[kPathBufferSize];
extern char g_szTargetFolder[kPathBufferSize];
extern int LanguageIndex;
extern LPCSTR g_pszLanguageCode;
extern PlatformFlags g_platform;
extern int g_nSetupType;
// The finish page's choice that an answer file gives: 1 restart now, 0 later, -1 none.
extern int g_nRestartAnswer;
// What to do with files in use that an answer file gives: 0 close the programs that hold
// them, 1 replace them at the next restart, -1 none (closing, unless someone is asked).
extern int g_nInUseAnswer;
extern char g_szVariant[4];
// Set to 1 before the worker starts, cleared by it (release) after its last write.
extern std::atomic<LONG> g_bWorkerBusy;
extern CFile g_installLog;
extern ProductDescription g_product;
extern TextCatalogue g_catalogue;
