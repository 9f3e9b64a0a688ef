/*
 * Loads a link file through the shell's COM object: IPersistFile reads the file, then the
 * IShellLinkA getters of the same object fill LinkContent. When loading fails, link is left as it
 * was.
 */
#include "support/ShellLink.h"

#include <objbase.h>
#include <shlobj.h>

bool ReadLink(const std::string& path, LinkContent& link)
{
    IShellLinkA* pLink = nullptr;
    IPersistFile* pFile = nullptr;
    // Each step runs only if the one before succeeded, and a pointer not obtained stays null for
    // the releases below.
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&pLink))) &&
              SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile)));
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    ok = ok && SUCCEEDED(pFile->Load(wide, STGM_READ));
    if (ok) {
        char text[MAX_PATH];
        // The raw path keeps environment variables such as %windir% unexpanded.
        pLink->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
        link.target = text;
        pLink->GetWorkingDirectory(text, sizeof text);
        link.workingFolder = text;
        pLink->GetIconLocation(text, sizeof text, &link.iconIndex);
        link.icon = text;
        pLink->GetDescription(text, sizeof text);
        link.description = text;
    }
    // Each interface pointer holds its own reference, so both are released, also after a failed
    // load.
    if (pFile)
        pFile->Release();
    if (pLink)
        pLink->Release();
    return ok;
}
