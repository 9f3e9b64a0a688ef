#include "engine/InstallLog.h"

#include <cstring>
#include "core/SetupState.h"

BOOL CreateInstallLog(LPCSTR pszPath)
{
    return g_installLog.Open(pszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                          CFile::typeBinary);
}

void AppendLogRecord(InstallLogRecordType nType, LPCSTR pszText)
{
    if (!g_installLog.IsOpen())
        return;
    const BYTE type = nType, terminator = 0;
    g_installLog.Write(&type, 1);
    g_installLog.Write(pszText, static_cast<UINT>(std::strlen(pszText)));
    g_installLog.Write(&terminator, 1);
}
