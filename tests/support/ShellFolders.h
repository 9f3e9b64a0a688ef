#pragma once
#include <string>

// The user's Programs folder taken out of the shell folders for as long as it lives, then
// put back.
class NoProgramsValue {
public:
    NoProgramsValue();
    ~NoProgramsValue();
    NoProgramsValue(const NoProgramsValue&) = delete;
    NoProgramsValue& operator=(const NoProgramsValue&) = delete;
    // Whether there was a value and it is gone.
    bool Ready() const { return m_bRemoved && !m_old.empty(); }

private:
    std::string m_old;
    bool m_bRemoved = false;
};
