#pragma once
#include "framework/CStringArray.h"

// The folders an installation counts as its own, so that the uninstaller may remove them:
// those this run created (none existed before), and those that the log of an earlier
// installation into the same target names as created (this run's log takes them over). A
// folder that was there before any installation is never among them.
class CSetupFolders {
public:
    // Takes the folder records of the log at pszLogPath, when there is one; call before
    // the log is created anew.
    void ReadEarlierLog(LPCSTR pszLogPath);
    // Where CreateDirectoryPath notes the folders it creates.
    CStringArray* Created() { return &m_created; }
    BOOL IsOwn(const CString& strFolder) const;

private:
    CStringArray m_created;
    CStringArray m_earlier;
};
