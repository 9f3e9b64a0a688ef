#pragma once
#include <string>

// Checks the fuzzer's own machinery against the real system: the guarded heap's blocks,
// frees and quarantine in both ways of treating freed blocks, and the files served from
// memory against the same steps on a real file in folder. Prints what differs; 0 when
// nothing does.
int RunSelfCheck(const std::string& folder);
