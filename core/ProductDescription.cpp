#include "core/ProductDescription.h"

#include <cstring>
#include <new>
#include "core/CProfileReader.h"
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

// The values of the product's members in one read of the file, each the first key of its
// name in the first section of its name, cut as a profile-function buffer of the path size
// cuts it; "" where the file has none.
class ProductFile : public CProfileReader {
public:
    TextRange m_values[kProductMemberCount] = {};
    BOOL m_bFound[kProductMemberCount] = {};

    CString Value(int nMember) const
    {
        TextRange value = LimitedValue(m_values[nMember], kPathBufferSize - 1, CP_ACP);
        return CString(value.pBegin, value.Length());
    }

protected:
    int OnSection(const TextRange& name) override
    {
        // A later section of a name already seen adds nothing: its keys come second.
        int nMatched = 0;
        for (int i = 0; i < kProductMemberCount; ++i) {
            if (IsProfileName(name, ProductMembers[i].pszSection)) {
                if (m_sectionsSeen & (1u << i))
                    return -1;
                nMatched |= 1 << i;
            }
        }
        if (!nMatched)
            return -1;
        m_sectionsSeen |= static_cast<unsigned>(nMatched);
        return nMatched;
    }
    void OnKey(int nSections, const TextRange& name, const TextRange& value, BOOL) override
    {
        for (int i = 0; i < kProductMemberCount; ++i) {
            if ((nSections & (1 << i)) && !m_bFound[i] && IsProfileName(name, ProductMembers[i].pszKey)) {
                m_values[i] = value;
                m_bFound[i] = TRUE;
            }
        }
    }

private:
    unsigned m_sectionsSeen = 0;
};

// Reads setupm.ini of pszFolder once into g_product (every member replaced); FALSE when the
// file cannot be read, which leaves every member empty.
BOOL ReadProductFile(LPCSTR pszFolder)
{
    ProductFile file;
    BOOL bRead = file.ReadWholeFile(SetupIniPath(pszFolder));
    for (int i = 0; i < kProductMemberCount; ++i)
        SetProductString(g_product.*ProductMembers[i].pMember, bRead ? file.Value(i).GetString() : "");
    return bRead;
}

// A folder that may hold a package: an absolute path of an existing folder.
BOOL IsPackageFolder(LPCSTR pszFolder)
{
    // "D:" is the root of that drive; "C:dir" stays relative to the drive's current folder.
    BOOL bDriveRoot = IsDriveOnly(pszFolder);
    if (!bDriveRoot && !IsAbsolutePath(pszFolder))
        return FALSE;
    DWORD dwAttributes = GetFileAttributesA(bDriveRoot ? CString(pszFolder) + "\\" : CString(pszFolder));
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL NamesProductAndTarget()
{
    return g_product.pszProductName && g_product.pszProductName[0] && g_product.pszTargetDir &&
           g_product.pszTargetDir[0];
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
    ReadProductFile(g_szSourceFolder);
    CompleteProductDescription();
}

BOOL ReadSetupPackage(LPCSTR pszFolder)
{
    if (IsPackageFolder(pszFolder) && ReadProductFile(pszFolder) && NamesProductAndTarget())
        return TRUE;
    FreeProductDescription();
    return FALSE;
}

void CompleteProductDescription()
{
    DWORD nLength = GetCurrentDirectoryA(kPathBufferSize, g_szCurrentDir);
    if (nLength == 0 || nLength >= static_cast<DWORD>(kPathBufferSize))
        g_szCurrentDir[0] = '\0';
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
    if (!IsPackageFolder(pszFolder))
        return FALSE;
    ProductFile file;
    if (!file.ReadWholeFile(SetupIniPath(pszFolder)))
        return FALSE;
    for (int i = 0; i < kProductMemberCount; ++i) {
        const ProductMemberSource& source = ProductMembers[i];
        if ((source.pMember == &ProductDescription::pszProductName || source.pMember == &ProductDescription::pszTargetDir) &&
            file.Value(i).IsEmpty())
            return FALSE;
    }
    return TRUE;
}
