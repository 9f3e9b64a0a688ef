/*
 * Turns the collected findings into one string, either lines to read or a JSON object. Both forms
 * walk the same list in its order and take their totals from CFindings::Count. Neither converts
 * the code page; main's Write does that for the finished string.
 */
#include "pkgcheck/Report.h"

#include <cstdio>

namespace {
const char* SeverityName(Severity severity)
{
    return severity == Severity::error ? "error" : "warning";
}

std::string Plural(int n, const char* pszWord)
{
    return std::to_string(n) + " " + pszWord + (n == 1 ? "" : "s");
}

// Returns the text with its surrounding quotes, so callers add none.
std::string Json(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            // The cast matters where char is signed: a byte such as 0xE9 would be negative, pass
            // as below 0x20 and be escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}
}  // namespace

std::string TextReport(const std::string& packageFolder, const CFindings& findings)
{
    std::string report = "Package " + packageFolder + "\n";
    for (const Finding& finding : findings.List()) {
        std::string where = finding.file + (finding.location.empty() ? "" : " " + finding.location);
        // The padding lines up the file names: "error" with four blanks and "warning" with two
        // both take nine characters.
        report += std::string(SeverityName(finding.severity)) + (finding.severity == Severity::error ? "    " : "  ") +
                  where + ": " + finding.message + "\n";
    }
    int nErrors = findings.Count(Severity::error), nWarnings = findings.Count(Severity::warning);
    report += nErrors + nWarnings ? Plural(nErrors, "error") + ", " + Plural(nWarnings, "warning") + "\n"
                                  : std::string("No problems found.\n");
    return report;
}

std::string JsonReport(const std::string& packageFolder, const CFindings& findings)
{
    std::string report = "{\"package\": " + Json(packageFolder) +
                         ", \"errors\": " + std::to_string(findings.Count(Severity::error)) +
                         ", \"warnings\": " + std::to_string(findings.Count(Severity::warning)) + ", \"findings\": [";
    bool bFirst = true;
    for (const Finding& finding : findings.List()) {
        report += std::string(bFirst ? "\n" : ",\n") + "  {\"severity\": " + Json(SeverityName(finding.severity)) +
                  ", \"file\": " + Json(finding.file) + ", \"location\": " + Json(finding.location) +
                  ", \"message\": " + Json(finding.message) + "}";
        bFirst = false;
    }
    // bFirst still being set means an empty list, which closes on the same line as "[]}".
    return report + (bFirst ? "]}\n" : "\n]}\n");
}
