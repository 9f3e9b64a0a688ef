#pragma once
#include "framework/CScopedHandle.h"

// Holds the name that marks a running setup for as long as it lives; a second one made
// while the first lives, in this process or another, sees that another setup runs.
class CSingleSetup {
public:
    CSingleSetup();
    CSingleSetup(const CSingleSetup&) = delete;
    CSingleSetup& operator=(const CSingleSetup&) = delete;

    BOOL AnotherSetupRuns() const { return m_bAnotherRuns; }

private:
    CScopedHandle m_mutex;
    BOOL m_bAnotherRuns;
};
