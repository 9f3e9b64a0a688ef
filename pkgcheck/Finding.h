#pragma once
#include <string>
#include <vector>

enum class Severity { warning, error };

// One thing wrong with a package: the file it is in (relative to the package folder),
// where in it (section/key, or "" for the file as a whole) and what is wrong.
struct Finding {
    Severity severity;
    std::string file;
    std::string location;
    std::string message;
};

class CFindings {
public:
    void Error(const std::string& file, const std::string& location, const std::string& message)
    {
        m_list.push_back({Severity::error, file, location, message});
    }
    void Warning(const std::string& file, const std::string& location, const std::string& message)
    {
        m_list.push_back({Severity::warning, file, location, message});
    }
    void Add(Severity severity, const std::string& file, const std::string& location, const std::string& message)
    {
        m_list.push_back({severity, file, location, message});
    }
    const std::vector<Finding>& List() const { return m_list; }
    // True when something is reported at location of file already.
    bool Has(const std::string& file, const std::string& location) const;
    int Count(Severity severity) const;
    // 0 when clean, 1 with warnings only, 2 with errors.
    int ExitCode() const;

private:
    std::vector<Finding> m_list;
};
