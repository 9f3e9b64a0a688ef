#pragma once
#include "framework/CWideText.h"

class CWnd;

// What a page asks of the window that shows it (the wizard frame): the pages know their
// container only through this.
class CPageHost {
public:
    // The caption the host shows for the current page.
    virtual void SetPageCaption(const CWideText& caption) = 0;
    // The catalogue has been loaded in another language: the host rewords what is its own.
    virtual void ApplyLanguage() = 0;

protected:
    ~CPageHost() = default;
};

// The host of page: its parent window when that is a page host, else null.
CPageHost* PageHostOf(const CWnd& page);
