/*
 * Keeps strings in one array that grows by doubling, 8, 16, 32 and so on. On growth the strings
 * are moved, so their buffers change owner without being copied. RemoveAll gives up the array
 * itself too.
 */
#include "framework/CStringArray.h"

#include <new>
#include <utility>

CStringArray::~CStringArray() { delete[] m_pData; }

BOOL CStringArray::Add(const CString& str)
{
    if (m_nSize == m_nCapacity) {
        int nCapacity = m_nCapacity ? m_nCapacity * 2 : 8;
        CString* pData = new (std::nothrow) CString[nCapacity];
        if (!pData)
            return FALSE;
        for (int i = 0; i < m_nSize; ++i)
            pData[i] = std::move(m_pData[i]);
        delete[] m_pData;
        m_pData = pData;
        m_nCapacity = nCapacity;
    }
    m_pData[m_nSize++] = str;
    return TRUE;
}

void CStringArray::RemoveAll()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nCapacity = 0;
}
