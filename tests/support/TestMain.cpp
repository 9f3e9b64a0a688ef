#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "framework/Afx.h"

namespace {
// The ANSI code page a system language of the runs gives, by its locale's name
// ("ja_JP.UTF-8"): territory first, then language; 0 when the table does not know it.
UINT CodePageOfLocale(const char* pszLocale)
{
    static const struct {
        const char* pszPrefix;
        UINT nCodePage;
    } kTable[] = {
        {"zh_TW", 950}, {"zh_HK", 950}, {"zh_CN", 936}, {"zh_SG", 936}, {"ja_", 932}, {"ko_", 949},
        {"en_", 1252},  {"de_", 1252},  {"fr_", 1252},  {"es_", 1252},  {"it_", 1252}, {"nl_", 1252},
    };
    for (const auto& row : kTable) {
        if (std::strncmp(pszLocale, row.pszPrefix, std::strlen(row.pszPrefix)) == 0)
            return row.nCodePage;
    }
    return 0;
}

// A run under a system language whose code page did not take effect (its locale not made on
// the host, say) would test the wrong thing, and its double-byte tests would all skip: it fails.
bool SystemLanguageTookEffect()
{
    const char* pszLang = std::getenv("WIZ_LANG");
    if (!pszLang || !*pszLang)
        return true;
    const UINT nExpected = CodePageOfLocale(pszLang);
    if (nExpected == 0) {
        std::fprintf(stderr, "WIZ_LANG=%s: no code page is known for this locale\n", pszLang);
        return false;
    }
    if (GetACP() != nExpected) {
        std::fprintf(stderr,
                     "WIZ_LANG=%s asks for the ANSI code page %u, but the system's is %u: the locale did not "
                     "take effect (is it generated on the host? see locale -a)\n",
                     pszLang, nExpected, GetACP());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    // Resources are linked into the test program itself.
    AfxSetInstanceHandle(GetModuleHandleA(nullptr));
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    testing::InitGoogleTest(&argc, argv);
    if (!SystemLanguageTookEffect())
        return 1;
    return RUN_ALL_TESTS();
}
