/*
 * Loads the product's texts from the setup description into g_product and works out the default
 * target folder from them. ProductMembers drives both loading and freeing, so a row added there is
 * covered by both. ReadProductDescription needs g_szSourceFolder set beforehand. Each text it
 * stores is a heap copy that g_product owns until FreeProductDescription.
 */
#include "core/ProductDescription.h"

#include <cstring>
#include <new>
#include "core/InstallFileTable.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "framework/CScopedHandle.h"
#include "framework/Paths.h"

const char kProgramFilesKey[] = "Software\\microsoft\\windows\\currentversion";

const ProductMemberSource ProductMembers[kProductMemberCount] = {
    {&ProductDescription::pszProductName, "Product", "Product"},
    {&ProductDescription::pszProductKey, "Product", "Key"},
    {&ProductDescription::pszTargetDir, "Target", "Dir"},
    {&ProductDescription::pszProgramFolder, "Target", "Folder"},
    {&ProductDescription::pszDisplayName, "Display Name", "Name"},
    {&ProductDescription::pszCaptionBar, "Title", "CaptionBar"},
    {&ProductDescription::pszMainTitle, "Title", "Main"},
};

namespace {
LPCSTR TextOf(const char* psz)
{
    return psz ? psz : "";
}
}  // namespace

// The copy is made before the old text is freed, so pszValue may be the member's own text, and a
// failed allocation leaves the member as it was. A null value just frees.
BOOL SetProductString(char*& pszMember, LPCSTR pszValue)
{
    char* pszCopy = nullptr;
    if (pszValue) {
        size_t nSize = std::strlen(pszValue) + 1;
        pszCopy = new (std::nothrow) char[nSize];
        if (!pszCopy)
            return FALSE;
        std::memcpy(pszCopy, pszValue, nSize);
    }
    delete[] pszMember;
    pszMember = pszCopy;
    return TRUE;
}

void FormDefaultTargetFolder(LPCSTR pszProgramFilesKey)
{
    // The fallback base, used when the registry key cannot be opened. It reads g_szTargetFolder
    // before the result overwrites it below.
    CString strBase = CString(g_szTargetFolder) + "\\" + TextOf(g_product.pszProductKey);
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(pszProgramFilesKey, FALSE))
        strBase = reg.GetString("programfilesDir", "");

    // A program files folder that ends in a backslash must not give the target a doubled one.
    CString strTarget = TidyFolderPath(strBase + "\\" + TextOf(g_product.pszTargetDir));
    // Cut short, the path would name another folder.
    if (strTarget.GetLength() >= kPathBufferSize)
        g_szTargetFolder[0] = '\0';
    else
        lstrcpynA(g_szTargetFolder, strTarget, kPathBufferSize);
}

void ReadProductDescription()
{
    DWORD nLength = GetCurrentDirectoryA(kPathBufferSize, g_szCurrentDir);
    // When the buffer is too small the call returns the size it needs, so a result of the buffer's
    // size or more means no path was stored.
    if (nLength == 0 || nLength >= static_cast<DWORD>(kPathBufferSize))
        g_szCurrentDir[0] = '\0';

    CString strFile = SetupIniPath(g_szSourceFolder);
    for (const ProductMemberSource& source : ProductMembers) {
        char szValue[kPathBufferSize] = "";
        GetPrivateProfileStringA(source.pszSection, source.pszKey, "", szValue, sizeof szValue,
                                 strFile);
        SetProductString(g_product.*source.pMember, szValue);
    }
    // Runs after the loop because it reads pszProductKey and pszTargetDir.
    FormDefaultTargetFolder(kProgramFilesKey);
}

void FreeProductDescription()
{
    // The members end as null, so a second call finds nothing left to free.
    for (const ProductMemberSource& source : ProductMembers)
        SetProductString(g_product.*source.pMember, nullptr);
}

BOOL IsSetupPackage(LPCSTR pszFolder)
{
    // "D:" is the root of that drive; "C:dir" stays relative to the drive's current folder.
    BOOL bDriveRoot = IsDriveOnly(pszFolder);
    if (!bDriveRoot && !IsAbsolutePath(pszFolder))
        return FALSE;
    // "D:" alone would mean the current folder of that drive, so a backslash is added to ask about
    // its root.
    DWORD dwAttributes = GetFileAttributesA(bDriveRoot ? CString(pszFolder) + "\\" : CString(pszFolder));
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    CString strFile = SetupIniPath(pszFolder);
    CScopedHandle file(CreateFileA(strFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return FALSE;
    file.Close();  // opened only to see that it can be read
    for (const ProductMemberSource& source : ProductMembers) {
        // Just the product name and the target folder are required; the other rows may be missing
        // from the file.
        if (source.pMember != &ProductDescription::pszProductName && source.pMember != &ProductDescription::pszTargetDir)
            continue;
        char szValue[kPathBufferSize] = "";
        GetPrivateProfileStringA(source.pszSection, source.pszKey, "", szValue, sizeof szValue, strFile);
        if (!szValue[0])
            return FALSE;
    }
    return TRUE;
}
