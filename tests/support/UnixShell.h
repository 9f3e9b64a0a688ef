#pragma once
#include <string>
#include "framework/Afx.h"

// The Unix side of the Wine prefix, for faults that only the host can make: a small disk
// mapped as a drive, a folder mounted read-only. Tests run as root (in CI too); without the
// rights to mount, the helpers report that they could not set the fault up.

// Runs a shell script on the host and waits for it (at most nTimeoutMs); its exit status,
// or -1 when it could not be started or did not end; what it printed into *pOutput.
int RunUnixShell(const std::string& script, DWORD nTimeoutMs = 20000, std::string* pOutput = nullptr);
// The host path of a Windows path ("" when Wine cannot tell).
std::string UnixPathOf(const std::string& windowsPath);
// A single-quoted shell word.
std::string ShellQuote(const std::string& text);

// A small disk of its own (a tmpfs of nKilobytes) mapped as drive letter cDrive; removed again
// when the object goes.
class SmallDrive {
public:
    SmallDrive(char cDrive, int nKilobytes);
    ~SmallDrive();
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool Ready() const { return m_bReady; }
    // "R:\"
    std::string Root() const { return std::string(1, m_cDrive) + ":\\"; }

private:
    char m_cDrive;
    std::string m_mountPoint;
    std::string m_link;
    bool m_bReady = false;
};

// A drive letter cDrive whose root is a folder of the prefix, as a CD or a network drive
// holding a package would be (a link in the prefix's dosdevices); taken away when the
// object goes. Needs no root.
class MappedDrive {
public:
    MappedDrive(char cDrive, const std::string& windowsFolder);
    ~MappedDrive();
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;

    bool Ready() const { return m_bReady; }
    // "P:"
    std::string Drive() const { return std::string(1, m_cDrive) + ":"; }

private:
    char m_cDrive;
    std::string m_link;
    bool m_bReady = false;
};

// A folder of the prefix mounted read-only over itself, so that not even an administrator
// (Wine runs everything as one, and the host user is root) can write into it; mounted
// writable again when the object goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& windowsPath);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ready() const { return m_bReady; }

private:
    std::string m_unixPath;
    bool m_bReady = false;
};
