/*
 * Builds an access list with at most one entry, for the Everyone group, and sets it on a registry
 * key opened with just the rights to read and change that list.
 */
#include "support/KeySecurity.h"

#include <aclapi.h>

bool RestrictKey(HKEY hRoot, LPCSTR pszPath, DWORD dwAccess)
{
    HKEY hKey;
    if (RegOpenKeyExA(hRoot, pszPath, 0, READ_CONTROL | WRITE_DAC, &hKey) != ERROR_SUCCESS)
        return false;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID pEveryone = nullptr;
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &pEveryone);
    BYTE aclBuffer[256];
    PACL pAcl = reinterpret_cast<PACL>(aclBuffer);
    // With dwAccess 0 the list stays empty, which denies all access; a null list would grant it.
    bool ok = InitializeAcl(pAcl, sizeof aclBuffer, ACL_REVISION) &&
              (dwAccess == 0 || AddAccessAllowedAce(pAcl, ACL_REVISION, dwAccess, pEveryone));
    // The protected flag keeps entries of the parent key from being inherited.
    if (ok)
        ok = SetSecurityInfo(hKey, SE_REGISTRY_KEY,
                             DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             nullptr, nullptr, pAcl, nullptr) == ERROR_SUCCESS;
    FreeSid(pEveryone);
    RegCloseKey(hKey);
    return ok;
}
