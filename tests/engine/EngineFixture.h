#pragma once
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>
#include "support/TestEnv.h"
#include "support/UninstallLog.h"

// Registry value as text ("" and false when missing).
bool ReadRegString(HKEY root, const std::string& key, const std::string& name, std::string& value);
bool ReadRegDword(HKEY root, const std::string& key, const std::string& name, DWORD& value);
std::string ProfileString(const std::string& file, const char* section, const char* key);

// A folder of its own for each test (C:\wiztest\<name>) with a source folder, a launcher
// folder and a target folder, the setup state pointed at them, and the registry entries
// and drivers-folder file of earlier runs removed.
class EngineTest : public testing::Test {
protected:
    static const char kProductName[];
    static const char kProgramFolder[];

    void SetUp() override;
    void TearDown() override;
    static void RemoveRegistration();

    // Sets the setup state to use these folders (created when missing).
    void UseFolders(const std::string& source, const std::string& launch, const std::string& target);
    // A complete package in the source folder, the driver in the launcher folder. Every file
    // holds its own relative name (variant and language files name their folder too).
    void MakePackage();
    void WriteSetupIni(const std::string& iconsSection);
    void SetProduct(const std::string& mainTitle);
    // The worker on the calling thread, then the later steps in order; returns the log.
    std::string RunInstall();
    // The worker on a thread with the product's 64 KB stack.
    void RunWorkerThread();
    std::string ProgramsFolder() const;
    std::string DriverPath() const;

    std::string m_root, m_source, m_launch, m_target;

private:
    std::list<std::string> m_texts;
    char* Keep(const std::string& text);
};
