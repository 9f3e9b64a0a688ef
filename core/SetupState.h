#pragma once
#include <atomic>
#include "framework/CFile.h"
#include "core/PlatformDetection.h"
#include "core/ProductDescription.h"
#include "core/TextCatalogue.h"

class CBackdropDlg;
class CWizardFrameDlg;

// The process-wide variables of the running setup.
const int kPathBufferSize = 260;  // at most 259 characters and the terminator

extern char g_szSourceFolder[kPathBufferSize];
extern char g_szCurrentDir[kPathBufferSize];
extern char g_szTargetFolder[kPathBufferSize];
extern int LanguageIndex;
extern LPCSTR g_pszLanguageCode;
extern PlatformFlags g_platform;
extern int g_nSetupType;
extern char g_szVariant[4];
extern CBackdropDlg* g_pBackdropDlg;
extern CWizardFrameDlg* g_pWizardFrame;
// Set to 1 before the worker starts, cleared by it (release) after its last write.
extern std::atomic<LONG> g_bWorkerBusy;
extern CFile g_installLog;
extern ProductDescription g_product;
extern TextCatalogue g_catalogue;
