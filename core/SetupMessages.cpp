#include "core/SetupMessages.h"

#include "core/SetupState.h"

namespace {
struct MessageRow {
    LPCSTR pszKey;
    LPCSTR pszEnglish;
};

const MessageRow kMessages[kSetupMessageCount] = {
    {"CAPTION", "Setup"},
    {"RUNNING", "Another setup is already running. Finish it first, then start this setup again."},
    {"EMPTY", "Please type the folder to install to."},
    {"RELATIVE", "Please type a complete path that begins with a drive letter, such as C:\\, "
                 "or with a network share, such as \\\\server\\share."},
    {"BADNAME", "The path %s contains a character that a folder name cannot hold, "
                "such as * ? \" < > | or a colon after the drive."},
    {"TOOLONG", "The path is too long. Please choose a shorter one."},
    {"NODRIVE", "The drive of %s does not exist. Please choose another drive."},
    {"NOWRITE", "Setup cannot create or write to the folder %s. Please choose another folder."},
    {"NOSPACE", "There is not enough free space for %s. Setup needs %s."},
    {"ADMIN", "Setup needs administrator rights to install the driver and register the product. "
              "Please log on as an administrator and start Setup again."},
    {"FAILED", "Setup could not install %s of its items:"},
    {"MAYNOTWORK", "The product may not work as it should. Please remove the cause and run Setup again."},
};

const char kSection[] = "ERR";
}  // namespace

LPCSTR SetupMessageKey(SetupMessageId nId)
{
    return nId >= 0 && nId < kSetupMessageCount ? kMessages[nId].pszKey : "";
}

CString SetupMessageText(SetupMessageId nId, LPCSTR pszSourceFolder, LPCSTR pszLanguageCode)
{
    if (nId < 0 || nId >= kSetupMessageCount)
        return CString();
    char szValue[1024] = "";
    if (pszSourceFolder && pszSourceFolder[0] && pszLanguageCode && pszLanguageCode[0]) {
        CString strFile = CString(pszSourceFolder) + "\\txt-0001\\wizardtx." + pszLanguageCode;
        GetPrivateProfileStringA(kSection, kMessages[nId].pszKey, "", szValue, sizeof szValue, strFile);
    }
    return szValue[0] ? CString(szValue) : CString(kMessages[nId].pszEnglish);
}

CString SetupMessageText(SetupMessageId nId)
{
    return SetupMessageText(nId, g_szSourceFolder, g_pszLanguageCode);
}
