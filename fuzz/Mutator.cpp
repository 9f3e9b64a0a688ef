#include "Mutator.h"

namespace {
// Bytes that end or split what a parser reads: terminators, separators, brackets, path
// characters, record types of the log, lead bytes of the double-byte code pages.
const unsigned char kSpecial[] = {0x00, '\n', '\r', ' ', '\t', '=', '[', ']', ';', ',', '%', 's', '"', '\\',
                                  ':', 0x1A, 0xEF, 0xBB, 0xBF, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0x81,
                                  0x82, 0x8E, 0x9F, 0xA1, 0xB0, 0xC8, 0xE0, 0xF9, 0x5C, 0x7F, 0x80};
const unsigned char kLeadBytes[] = {0x81, 0x82, 0x88, 0x8E, 0x9F, 0xA1, 0xA4, 0xB0, 0xC9, 0xE0, 0xEA, 0xF9, 0xFC, 0xFE};
}  // namespace

unsigned long long Mutator::Next()
{
    m_nState ^= m_nState << 13;
    m_nState ^= m_nState >> 7;
    m_nState ^= m_nState << 17;
    return m_nState;
}

void Mutator::Mutate(const std::vector<std::vector<unsigned char>>& seeds, std::vector<unsigned char>& input)
{
    input = seeds[Below(seeds.size())];
    const size_t nSteps = 1 + Below(Below(8) + 1);
    for (size_t i = 0; i < nSteps; ++i)
        MutateOnce(seeds, input);
    if (input.size() > m_nMaxSize)
        input.resize(m_nMaxSize);
}

void Mutator::MutateOnce(const std::vector<std::vector<unsigned char>>& seeds, std::vector<unsigned char>& input)
{
    const size_t n = input.size();
    switch (Below(10)) {
    case 0:  // a bit flipped
        if (n)
            input[Below(n)] ^= static_cast<unsigned char>(1u << Below(8));
        break;
    case 1:  // a byte a parser treats specially, or any byte
        if (n)
            input[Below(n)] = Below(3) ? kSpecial[Below(sizeof kSpecial)] : static_cast<unsigned char>(Next());
        break;
    case 2: {  // bytes inserted
        const size_t nAt = Below(n + 1), nCount = 1 + Below(8);
        for (size_t i = 0; i < nCount; ++i)
            input.insert(input.begin() + static_cast<long>(nAt),
                         Below(2) ? kSpecial[Below(sizeof kSpecial)] : static_cast<unsigned char>(Next()));
        break;
    }
    case 3:  // bytes deleted
        if (n) {
            const size_t nAt = Below(n), nCount = 1 + Below(Below(2) ? 4 : n - nAt);
            input.erase(input.begin() + static_cast<long>(nAt),
                        input.begin() + static_cast<long>(nAt + (nCount < n - nAt ? nCount : n - nAt)));
        }
        break;
    case 4: {  // a chunk of this input or another seed, copied over or in
        const std::vector<unsigned char> from = Below(2) ? input : seeds[Below(seeds.size())];
        if (from.empty())
            break;
        const size_t nFrom = Below(from.size()), nCount = 1 + Below(from.size() - nFrom);
        const size_t nAt = Below(n + 1);
        if (Below(2) || nAt + nCount > n)
            input.insert(input.begin() + static_cast<long>(nAt), from.begin() + static_cast<long>(nFrom),
                         from.begin() + static_cast<long>(nFrom + nCount));
        else
            std::copy(from.begin() + static_cast<long>(nFrom), from.begin() + static_cast<long>(nFrom + nCount),
                      input.begin() + static_cast<long>(nAt));
        break;
    }
    case 5: {  // a long line: one byte, or a short run, many times over
        const size_t nAt = Below(n + 1);
        const size_t nTimes = Below(4) ? 1 + Below(300) : 1 + Below(m_nMaxSize);
        const unsigned char b = Below(2) ? kSpecial[Below(sizeof kSpecial)] : static_cast<unsigned char>('A' + Below(26));
        input.insert(input.begin() + static_cast<long>(nAt), nTimes > m_nMaxSize ? m_nMaxSize : nTimes, b);
        break;
    }
    case 6: {  // a chunk repeated: many lines, sections or records
        if (!n)
            break;
        const size_t nFrom = Below(n), nCount = 1 + Below(n - nFrom < 64 ? n - nFrom : 64);
        const std::vector<unsigned char> chunk(input.begin() + static_cast<long>(nFrom),
                                               input.begin() + static_cast<long>(nFrom + nCount));
        const size_t nTimes = 1 + Below(Below(4) ? 16 : m_nMaxSize / nCount + 1);
        const size_t nAt = Below(n + 1);
        std::vector<unsigned char> run;
        for (size_t i = 0; i < nTimes && run.size() < m_nMaxSize; ++i)
            run.insert(run.end(), chunk.begin(), chunk.end());
        input.insert(input.begin() + static_cast<long>(nAt), run.begin(), run.end());
        break;
    }
    case 7:  // no terminator at the end: trailing zeros, line ends and brackets go
        while (!input.empty() && (input.back() == 0 || input.back() == '\n' || input.back() == '\r' ||
                                  input.back() == ']' || Below(4) == 0))
            input.pop_back();
        break;
    case 8:  // a lead byte at the end, or before a terminator
        if (Below(2) || input.empty()) {
            input.push_back(kLeadBytes[Below(sizeof kLeadBytes)]);
        } else {
            for (size_t i = Below(n); i < n; ++i) {
                if (input[i] == 0 || input[i] == '\n' || input[i] == '=' || input[i] == ',') {
                    input.insert(input.begin() + static_cast<long>(i), kLeadBytes[Below(sizeof kLeadBytes)]);
                    break;
                }
            }
        }
        break;
    default:  // cut short
        if (n)
            input.resize(Below(n));
        break;
    }
}
