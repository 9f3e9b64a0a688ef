#include "engine/Shortcuts.h"

#include <objbase.h>
#include <algorithm>
#include "core/InstallFileTable.h"
#include "core/PackageText.h"
#include "core/RunLog.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "framework/CRegistryAccess.h"
#include "framework/LibraryLoader.h"
#include "engine/CShortcut.h"
#include "engine/InstallFailures.h"
#include "engine/InstallLog.h"
#include "framework/Paths.h"

namespace {
const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// COM for this thread for the length of the step. Only a successful initialisation is
// undone: a thread already in another apartment keeps its COM.
class CComScope {
public:
    CComScope()
    {
        auto pfnInit = SystemFunction<decltype(::CoInitialize)>("ole32.dll", "CoInitialize");
        m_bInitialised = pfnInit && SUCCEEDED(pfnInit(nullptr));
    }
    ~CComScope()
    {
        auto pfnUninit = SystemFunction<decltype(::CoUninitialize)>("ole32.dll", "CoUninitialize");
        if (m_bInitialised && pfnUninit)
            pfnUninit();
    }
    CComScope(const CComScope&) = delete;
    CComScope& operator=(const CComScope&) = delete;

private:
    BOOL m_bInitialised;
};

CString ProgramFolderPath()
{
    LPCSTR pszFolder = ProductText(g_product.pszProgramFolder);
    return UserProgramsFolder() + "\\" + pszFolder;
}

// The name a link gets: a "%" in it takes the text of MSG/12.
void FormLinkName(IconEntry& entry)
{
    if (entry.strName.Find('%') >= 0)
        entry.strName = FormatPackageText(entry.strName, CatalogueSystemText(textSettingsShortcut));
}

// Calls pfnEach for every entry of section "Icons", from 1 to the first missing number.
template <typename Each>
void ForEachIconEntry(Each pfnEach)
{
    char szIni[kPathBufferSize];
    if (!SetupIniPath(szIni, sizeof szIni, g_szSourceFolder))
        return;
    for (int n = 1;; ++n) {
        char szKey[16], szValue[kPathBufferSize] = "";
        FormatBounded(szKey, sizeof szKey, "%d", n);
        GetPrivateProfileStringA("Icons", szKey, "", szValue, sizeof szValue, szIni);
        if (!szValue[0])
            break;
        IconEntry entry;
        if (ParseIconEntry(szValue, entry))
            pfnEach(entry);
    }
}

// Writes the link of one entry; a path that does not fit skips the entry.
void CreateShortcut(const CString& strFolder, IconEntry& entry)
{
    FormLinkName(entry);
    char szTarget[kPathBufferSize], szIcon[kPathBufferSize], szLink[kPathBufferSize];
    if (!JoinPath(szTarget, g_szTargetFolder, entry.strFile.GetString()) ||
        !JoinPath(szLink, strFolder.GetString(), entry.strName + ".lnk")) {
        NoteInstallFailure(entry.strName);
        return;
    }
    if (entry.bHasIcon) {
        if (!JoinPath(szIcon, g_szTargetFolder, entry.strIconFile.GetString())) {
            NoteInstallFailure(szLink);
            return;
        }
    } else {
        lstrcpynA(szIcon, szTarget, sizeof szIcon);
    }

    CShortcutInfo info;
    info.m_strTargetPath = szTarget;
    info.m_strWorkingFolder = g_szTargetFolder;
    info.m_strDescription = entry.strName;
    info.m_strIconPath = szIcon;
    CShortcut shortcut;
    if (shortcut.Assign(info)) {
        AppendLogRecord(logShortcut, szLink);  // named before it is written
        if (!shortcut.Save(szLink))
            NoteInstallFailure(szLink);
        else
            RunLog("shortcut written: %s to %s", szLink, szTarget);
    } else {
        NoteInstallFailure(szLink);
    }
}
}  // namespace

namespace {
BOOL IsFolder(LPCSTR pszPath)
{
    DWORD dwAttributes = GetFileAttributesA(pszPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the program folder and its missing parents; each is named in the log before it
// is made, ahead of its place at the end of the step.
BOOL CreateProgramFolder(const CString& strFolder, CStringArray& created)
{
    CStringArray chain;
    FolderChain(strFolder, chain);
    for (int i = 0; i < chain.GetSize(); ++i) {
        if (IsFolder(chain[i]))
            continue;
        InstallLogRecordType nType = chain[i] == strFolder ? logProgramFolder : logFolder;
        AppendLogRecordAhead(nType, chain[i]);
        if (CreateDirectoryA(chain[i], nullptr))
            created.Add(chain[i]);
        else if (nType == logFolder)
            ForgetLogRecord(nType, chain[i]);
    }
    return IsFolder(strFolder);
}
}  // namespace

BOOL ParseIconEntry(const CString& strValue, IconEntry& entry)
{
    int firstComma = strValue.Find(',');
    if (firstComma < 0)
        return FALSE;
    entry.strFile = strValue.Left(firstComma);
    int secondComma = strValue.Find(',', firstComma + 1);
    if (secondComma < 0) {
        entry.strName = strValue.Mid(firstComma + 1);
    } else {
        entry.strName = strValue.Mid(firstComma + 1, secondComma - firstComma - 1);
        entry.strIconFile = strValue.Mid(secondComma + 1);
        entry.bHasIcon = TRUE;
    }
    return !entry.strName.IsEmpty();
}

size_t LongestShortcutName()
{
    size_t nLongest = 0;
    ForEachIconEntry([&nLongest](IconEntry& entry) {
        FormLinkName(entry);
        nLongest = std::max(nLongest, static_cast<size_t>(entry.strName.GetLength()) + 4);
    });
    return nLongest;
}

CString UserProgramsFolder()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kShellFoldersKey, FALSE))
        return CString();
    return reg.GetString("Programs", "");
}

void CreateShortcuts()
{
    CString strFolder = ProgramFolderPath();
    CComScope com;
    CStringArray created;
    if (!CreateProgramFolder(strFolder, created))
        NoteInstallFailure(strFolder);
    for (int i = 0; i < created.GetSize(); ++i)
        RunLog("folder made: %s", created[i].GetString());

    ForEachIconEntry([&strFolder](IconEntry& entry) { CreateShortcut(strFolder, entry); });

    // Parents of the program folder that this step made are named too. The program folder
    // only when an installation made it: one the user picked among those there stays.
    BOOL bMade = EarlierLogNames(logProgramFolder, strFolder);
    for (int i = 0; i < created.GetSize(); ++i) {
        if (created[i] != strFolder)
            AppendLogRecord(logFolder, created[i]);
        else
            bMade = TRUE;
    }
    if (bMade)
        AppendLogRecord(logProgramFolder, strFolder);
    else
        ForgetLogRecord(logProgramFolder, strFolder);
}
