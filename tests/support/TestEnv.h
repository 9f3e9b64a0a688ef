#pragma once
#include <functional>
#include <string>
#include <vector>
#include "framework/Afx.h"

// Windows path of a Unix path ("/a/b" -> "Z:\a\b").
std::string WindowsPathOf(const std::string& unixPath);
// The sample package that the build lays out (a Windows path), or "" when unknown.
std::string SamplePackageDir();
// The launcher's folder the build lays out beside the package (it holds the driver), or "".
std::string SampleLaunchDir();
// The Windows release this run was asked for (WIZ_WINVER), e.g. "win98"; "" for the default.
std::string RequestedWinVer();
// A new empty folder C:\wiztest\<name> (removed first when it exists).
std::string FreshFolder(const std::string& name);
// Copies a folder tree; returns false when anything failed.
bool CopyTree(const std::string& from, const std::string& to);
// Removes a folder tree or a file; missing is fine.
void RemoveTree(const std::string& path);
// The whole content of a file ("" when missing).
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Walks the tree below a folder: visit gets the path and find data of every entry, "." and
// ".." left out, a folder before what it holds, in the order the system lists them, and
// says whether to go into a folder. False when a folder of the walk cannot be listed.
typedef std::function<bool(const std::string& path, const WIN32_FIND_DATAA& data)> FolderVisit;
bool WalkFolder(const std::string& folder, const FolderVisit& visit);
// Every file and folder below a folder as a path, in the order WalkFolder visits them.
std::vector<std::string> PathsBelow(const std::string& folder);
// The names in a folder, "." and ".." left out, sorted byte by byte.
std::vector<std::string> NamesInFolder(const std::string& folder);
// Deletes a registry key with all its sub-keys; missing is fine.
void DeleteRegistryTree(HKEY root, const std::string& path);
// The current user's Start-menu "Programs" folder ("" when unknown).
std::string ShellProgramsFolder();
// Pumps the thread's messages for about nMilliseconds.
void PumpMessages(DWORD nMilliseconds);

// The name a setup of this release holds while it runs: the global one from NT 5 on.
std::string RunningSetupName();
