/*
 * Finds a page's host by casting its parent window across to the interface.
 */
#include "wizard/pages/CPageHost.h"
#include "framework/CWnd.h"

CPageHost* PageHostOf(const CWnd& page)
{
    return dynamic_cast<CPageHost*>(page.GetParent());
}
