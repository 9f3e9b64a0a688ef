#pragma once
#include <cstddef>
#include <string>

// What every target runs in: a package folder of the program's own (the sample package's
// texts and description), in which a target puts the input as the file its parser reads.
struct FuzzContext {
    std::string folder;        // no backslash at the end
    std::string languageCode;  // the language of the system code page ("jpn" under 932)
    bool bMemoryFiles = false; // PutFile serves the bytes from memory (MemoryFiles.h)
    // Writes the bytes as the file pszName below the folder; false when it cannot.
    bool PutFile(const char* pszName, const unsigned char* p, size_t n) const;
    std::string PathOf(const char* pszName) const { return folder + "\\" + pszName; }
};

// One parser of a file from outside. Adding one is a function that hands the input to the
// parser (and uses what it gave) and a row of kTargets.
struct FuzzTarget {
    const char* pszName;
    // Where its seeds come from, ';' between them: files of the sample package (a "*" in
    // the last part matches any name), or "@log" for an uninstall log the engine writes.
    // The files of fuzz/seeds/<name>/ are seeds as well.
    const char* pszSeeds;
    // Runs the parser on the n bytes at p, which end at a no-access page.
    void (*pfnRun)(const FuzzContext& context, const unsigned char* p, size_t n);
};

extern const FuzzTarget kTargets[];
extern const int kTargetCount;

// Makes the context's folder below the temporary folder from the sample package at
// package; false when it cannot.
bool PrepareContext(FuzzContext& context, const std::string& package);
// An uninstall log written by the engine's own writer, with records of every kind.
std::string EngineWrittenLog(const FuzzContext& context);
