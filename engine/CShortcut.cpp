#include "engine/CShortcut.h"

#include "framework/LibraryLoader.h"

namespace {
// The shell's link object; its interfaces come with their ids from the headers, so the
// system's whole table of GUIDs does not come along.
const CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}  // namespace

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
    auto pfnCreate = SystemFunction<decltype(::CoCreateInstance)>("ole32.dll", "CoCreateInstance");
    if (!pfnCreate || FAILED(pfnCreate(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                       reinterpret_cast<void**>(&m_pShellLink)))) {
        m_pShellLink = nullptr;
        return FALSE;
    }
    if (FAILED(m_pShellLink->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&m_pPersistFile)))) {
        m_pPersistFile = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CShortcut::Assign(const CShortcutInfo& info)
{
    if (!EnsureShellObjects())
        return FALSE;
    // Copies just the CShortcutInfo part, leaving the interface pointers alone.
    static_cast<CShortcutInfo&>(*this) = info;
    return TRUE;
}

BOOL CShortcut::Save(LPCSTR pszLinkPath)
{
    if (!EnsureShellObjects())
        return FALSE;
    WCHAR wszPath[MAX_PATH];
    // Fails when the path and its terminator exceed MAX_PATH characters.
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
