#pragma once
#include <cstddef>
#include <vector>

// Seeded mutations of seed inputs: bit flips, bytes set to ones parsers treat specially,
// inserts, deletes, chunk copies (from the input or another seed), long lines and long
// runs of records, missing terminators, lead bytes at the end. The same seed state gives
// the same inputs.
class Mutator {
public:
    Mutator(unsigned long long nState, size_t nMaxSize) : m_nState(nState ? nState : 1), m_nMaxSize(nMaxSize) {}
    void Mutate(const std::vector<std::vector<unsigned char>>& seeds, std::vector<unsigned char>& input);

private:
    unsigned long long Next();
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
    void MutateOnce(const std::vector<std::vector<unsigned char>>& seeds, std::vector<unsigned char>& input);

    unsigned long long m_nState;
    size_t m_nMaxSize;
};
