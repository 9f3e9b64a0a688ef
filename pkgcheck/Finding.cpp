/*
 * Answers questions about the findings collected so far by scanning the list, where a single error
 * outweighs any number of warnings.
 */
#include "pkgcheck/Finding.h"

int CFindings::Count(Severity severity) const
{
    int n = 0;
    for (const Finding& finding : m_list)
        n += finding.severity == severity ? 1 : 0;
    return n;
}

int CFindings::ExitCode() const
{
    return Count(Severity::error) ? 2 : Count(Severity::warning) ? 1 : 0;
}

// Both strings must match exactly, including case; severity plays no part.
bool CFindings::Has(const std::string& file, const std::string& location) const
{
    for (const Finding& finding : m_list) {
        if (finding.file == file && finding.location == location)
            return true;
    }
    return false;
}
