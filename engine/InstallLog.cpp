#include "engine/InstallLog.h"

#include <cstring>
#include "core/SetupState.h"

BYTE g_nLogRecordType = logFile;

BOOL CreateInstallLog(LPCSTR pszPath)
{
    return g_installLog.Open(pszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive |
                                          CFile::typeBinary);
}

void AppendLogRecord(LPCSTR pszText)
{
    if (!g_installLog.IsOpen())
        return;
    const BYTE terminator = 0;
    g_installLog.Write(&g_nLogRecordType, 1);
    g_installLog.Write(pszText, static_cast<UINT>(std::strlen(pszText)));
    g_installLog.Write(&terminator, 1);
}
