#pragma once
#include <string>
#include "pkgcheck/Finding.h"

// The findings as lines for a reader, and as one JSON object for build pipelines (UTF-8).
std::string TextReport(const std::string& packageFolder, const CFindings& findings);
std::string JsonReport(const std::string& packageFolder, const CFindings& findings);
