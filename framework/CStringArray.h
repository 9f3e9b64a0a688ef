#pragma once
#include "framework/CString.h"

// A growing array of strings. When memory for one more cannot be had, Add gives FALSE
// and the array keeps what it had.
class CStringArray {
public:
    CStringArray() = default;
    ~CStringArray();
    CStringArray(const CStringArray&) = delete;
    CStringArray& operator=(const CStringArray&) = delete;

    int GetSize() const { return m_nSize; }
    const CString& GetAt(int nIndex) const { return m_pData[nIndex]; }
    const CString& operator[](int nIndex) const { return GetAt(nIndex); }
    BOOL Add(const CString& str);
    void RemoveAll();

private:
    CString* m_pData = nullptr;
    int m_nSize = 0;
    int m_nCapacity = 0;
};
