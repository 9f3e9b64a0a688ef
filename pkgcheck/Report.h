#pragma once
#include <string>
#include "pkgcheck/Finding.h"

// The findings as lines for a reader, and as one JSON object for build pipelines; in the
// system's code page, like the paths and names they quote.
std::string TextReport(const std::string& packageFolder, const CFindings& findings);
std::string JsonReport(const std::string& packageFolder, const CFindings& findings);
