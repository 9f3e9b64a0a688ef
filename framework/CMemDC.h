#pragma once
#include "framework/CDC.h"

// A memory DC compatible with another DC (the screen when null), deleted by the destructor.
class CMemDC : public CDC {
public:
    explicit CMemDC(CDC* pCompatibleDC) { CreateCompatibleDC(pCompatibleDC); }
    CMemDC(CMemDC&&) = delete;
};
