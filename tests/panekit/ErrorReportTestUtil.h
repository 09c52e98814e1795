#pragma once
// A sink that keeps what it was given, and a scoped swap of the library's language manager.
#include <functional>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "ErrorReport.h"
#include "LibraryGlobals.h"

struct CRecordingSink : IDisplayErr
{
    explicit CRecordingSink(bool interactive = false) : interactive(interactive) {}
    void Display(const CCP_Exception& record, const std::wstring& text, const std::wstring& title) override
    {
        records.push_back(record);
        texts.push_back(text);
        titles.push_back(title);
        if (onDisplay)
            onDisplay();
    }
    bool IsInteractive() const override
    {
        ++interactiveAsked;
        return interactive;
    }
    bool interactive;
    mutable int interactiveAsked = 0;
    std::vector<CCP_Exception> records;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> titles;
    std::function<void()> onDisplay;
};

// Puts another language manager (or none) in the library's slot for one test.
struct CLanguageSwap
{
    explicit CLanguageSwap(const boost::shared_ptr<RES::ILanguageMgr>& replacement)
        : saved(PANEKIT::Globals().languageMgr)
    {
        PANEKIT::Globals().languageMgr = replacement;
    }
    ~CLanguageSwap() { PANEKIT::Globals().languageMgr = saved; }
    boost::shared_ptr<RES::ILanguageMgr> saved;
};

// Puts another manager (or none) under a number of the library's global manager for one test.
struct CManagerSwap
{
    CManagerSwap(int number, const boost::shared_ptr<INTERNAL_IFC::IUnknownMgr>& replacement)
        : number(number), saved(PANEKIT::Globals().globalMgr->GetMgr(number))
    {
        PANEKIT::Globals().globalMgr->SetMgr(number, replacement);
    }
    ~CManagerSwap() { PANEKIT::Globals().globalMgr->SetMgr(number, saved); }
    int number;
    boost::shared_ptr<INTERNAL_IFC::IUnknownMgr> saved;
};
