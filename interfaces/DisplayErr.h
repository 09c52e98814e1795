#pragma once
// The error sink: where the standard catch clauses send one failure report.
#include <string>

class CCP_Exception;

class IDisplayErr
{
public:
    virtual ~IDisplayErr() {}
    // Reports one failure: the record, its formatted text and a title.
    virtual void Display(const CCP_Exception& record, const std::wstring& text, const std::wstring& title) = 0;
    // True when the sink shows the report to the user at once.
    virtual bool IsInteractive() const = 0;
};
