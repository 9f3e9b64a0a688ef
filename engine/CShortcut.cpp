#include "engine/CShortcut.h"

#include "framework/LibraryLoader.h"

CShortcut::~CShortcut()
{
    if (m_pPersistFile)
        m_pPersistFile->Release();
    if (m_pShellLink)
        m_pShellLink->Release();
}

BOOL CShortcut::EnsureShellObjects()
{
    if (m_bCreateTried)
        return m_pShellLink && m_pPersistFile;
    m_bCreateTried = TRUE;
    auto pfnCreate = reinterpret_cast<decltype(&::CoCreateInstance)>(SystemLibraryProc("ole32.dll", "CoCreateInstance"));
    if (!pfnCreate || FAILED(pfnCreate(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                       reinterpret_cast<void**>(&m_pShellLink)))) {
        m_pShellLink = nullptr;
        return FALSE;
    }
    if (FAILED(m_pShellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&m_pPersistFile)))) {
        m_pPersistFile = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CShortcut::Assign(const CShortcutInfo& info)
{
    if (!EnsureShellObjects())
        return FALSE;
    static_cast<CShortcutInfo&>(*this) = info;
    return TRUE;
}

BOOL CShortcut::Save(LPCSTR pszLinkPath)
{
    if (!EnsureShellObjects())
        return FALSE;
    WCHAR wszPath[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, pszLinkPath, -1, wszPath, MAX_PATH) == 0)
        return FALSE;
    m_pShellLink->SetPath(m_strTargetPath);
    m_pShellLink->SetWorkingDirectory(m_strWorkingFolder);
    m_pShellLink->SetIconLocation(m_strIconPath, m_nIconIndex);
    m_pShellLink->SetDescription(m_strDescription);
    m_pShellLink->SetArguments(m_strArguments);
    m_pShellLink->SetHotkey(m_wHotKey);
    m_pShellLink->SetShowCmd(m_nShowCmd);
    return SUCCEEDED(m_pPersistFile->Save(wszPath, TRUE));
}
