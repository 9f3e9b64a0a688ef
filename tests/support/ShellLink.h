#pragma once
#include <string>

// What a link file holds, as the shell link object reads it back.
struct LinkContent {
    std::string target, workingFolder, icon, description;
    int iconIndex = -1;
};

// Reads a link file (COM must be initialised on the thread); false when it cannot be loaded.
bool ReadLink(const std::string& path, LinkContent& link);
