#include "core/SetupState.h"

char g_szSourceFolder[kPathBufferSize];
char g_szCurrentDir[kPathBufferSize];
char g_szTargetFolder[kPathBufferSize];
int LanguageIndex = 0;
LPCSTR g_pszLanguageCode = nullptr;
PlatformFlags g_platform;
int g_nSetupType = 0;
int g_nRestartAnswer = -1;
int g_nInUseAnswer = -1;
char g_szVariant[4] = "3D";
std::atomic<LONG> g_bWorkerBusy{0};
CFile g_installLog;
ProductDescription g_product;
TextCatalogue g_catalogue;
