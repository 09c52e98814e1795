#pragma once
// The library's failure convention: a failing step throws CCP_Exception; every operation that can fail ends
// in the standard catch clauses, which turn what was thrown into an HRESULT and a report for an IDisplayErr sink.
#include <afx.h>
#include <comdef.h>
#include <exception>
#include <string>
#include <boost/shared_ptr.hpp>
#include "CCPException.h"
#include "DisplayErr.h"
#include "LogMgr.h"
#include "Logging.h"

// Failure codes of the standard catch clauses.
const HRESULT E_PANEKIT_FRAMEWORK = static_cast<HRESULT>(0x80040603);
const HRESULT E_PANEKIT_STL = static_cast<HRESULT>(0x80040604);
const HRESULT E_PANEKIT_UNEXPECTED = static_cast<HRESULT>(0x80040605);

// Throws a CCP_Exception for a negative hr, naming the failed step; S_OK and S_FALSE throw nothing.
void ThrowIfFailed(HRESULT hr, const wchar_t* context, int line);
void ThrowIfFailed(HRESULT hr, const std::wstring& context, int line);
// Throws a CCP_Exception for a negative hr whose text is meant for the user as it stands.
void ThrowIfFailedWithMessage(HRESULT hr, const wchar_t* message);
void ThrowIfFailedWithMessage(HRESULT hr, const std::wstring& message);

// The text of a failure that carries no HRESULT of its own.
std::wstring FormatErrorMessage(const std::wstring& message, const std::wstring& source,
                                const std::wstring& filePath, int line);
// Narrow texts are converted with the thread's ANSI code page.
std::wstring FormatStdExceptionMessage(const char* what, const char* typeName, const std::wstring& filePath, int line);
std::wstring FormatMfcExceptionMessage(CException* exception, const std::wstring& filePath, int line);
// The text of a caught CCP_Exception; interactive sinks get the long introduction, others "ERROR: ".
std::wstring FormatCCPExceptionMessage(bool interactive, const std::wstring& task, const std::wstring& filePath,
                                       const CCP_Exception& record);
std::wstring FormatFailedStep(const CCP_Exception& record);
// The characters after the last backslash; the whole path when it has none.
std::wstring FileNameFromPath(const std::wstring& path);

// Writes the report to the log writer it was given (may be null).
class CDisplayToLog : public IDisplayErr
{
public:
    CDisplayToLog();
    explicit CDisplayToLog(const boost::shared_ptr<INTERNAL_IFC::ILogWriter>& writer);
    void Display(const CCP_Exception& record, const std::wstring& text, const std::wstring& title) override;
    bool IsInteractive() const override { return false; }

private:
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> m_writer;
};

// Logs the report, then shows it in a task-modal message box without owner.
class CDisplayMsgBox : public IDisplayErr
{
public:
    void Display(const CCP_Exception& record, const std::wstring& text, const std::wstring& title) override;
    bool IsInteractive() const override { return true; }
};

// Logs the report, then appends its text to a string that the creator owns and keeps alive.
class CDisplayToString : public IDisplayErr
{
public:
    explicit CDisplayToString(std::wstring* target);
    void Display(const CCP_Exception& record, const std::wstring& text, const std::wstring& title) override;
    bool IsInteractive() const override { return false; }

private:
    std::wstring* m_target;
};

// The five standard catch clauses' reports; each returns the code of its clause. A null sink reports nowhere.
[[nodiscard]] HRESULT ReportCaughtCCPException(const boost::shared_ptr<IDisplayErr>& sink, const std::wstring& task,
                                               const wchar_t* filePath, const CCP_Exception& record);
// Deletes the MFC exception after the report.
[[nodiscard]] HRESULT ReportCaughtMfcException(const boost::shared_ptr<IDisplayErr>& sink, CException* exception,
                                               const wchar_t* filePath, int line);
[[nodiscard]] HRESULT ReportCaughtStdException(const boost::shared_ptr<IDisplayErr>& sink,
                                               const std::exception& exception, const wchar_t* filePath, int line);
[[nodiscard]] HRESULT ReportCaughtComError(const boost::shared_ptr<IDisplayErr>& sink, const _com_error& error,
                                           const wchar_t* filePath, int line);
[[nodiscard]] HRESULT ReportCaughtUnknown(const boost::shared_ptr<IDisplayErr>& sink, const wchar_t* filePath,
                                          int line);

// Task texts may come as wide C strings, std::wstring or CString.
inline std::wstring CatchTaskText(const wchar_t* task) { return task ? task : L""; }
inline const std::wstring& CatchTaskText(const std::wstring& task) { return task; }

#define PANEKIT_WIDEN2(x) L##x
#define PANEKIT_WIDEN(x) PANEKIT_WIDEN2(x)

// The standard catch clauses, after a try block: hrOut receives the code. sink is a
// boost::shared_ptr<IDisplayErr>; task names what the user was doing (may be empty).
//     try { ThrowIfFailed(hr, L"Getting path", __LINE__); }
//     STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
#define STANDARD_CATCH_CLAUSES(sink, task, hrOut)                                                       \
    catch (const CCP_Exception& caughtRecord_)                                                          \
    {                                                                                                   \
        hrOut = ReportCaughtCCPException(sink, CatchTaskText(task), PANEKIT_WIDEN(__FILE__), caughtRecord_); \
    }                                                                                                   \
    catch (CException * caughtMfc_)                                                                     \
    {                                                                                                   \
        hrOut = ReportCaughtMfcException(sink, caughtMfc_, PANEKIT_WIDEN(__FILE__), __LINE__);          \
    }                                                                                                   \
    catch (const std::exception& caughtStd_)                                                            \
    {                                                                                                   \
        hrOut = ReportCaughtStdException(sink, caughtStd_, PANEKIT_WIDEN(__FILE__), __LINE__);          \
    }                                                                                                   \
    catch (const _com_error& caughtCom_)                                                                \
    {                                                                                                   \
        hrOut = ReportCaughtComError(sink, caughtCom_, PANEKIT_WIDEN(__FILE__), __LINE__);              \
    }                                                                                                   \
    catch (...)                                                                                         \
    {                                                                                                   \
        hrOut = ReportCaughtUnknown(sink, PANEKIT_WIDEN(__FILE__), __LINE__);                           \
    }

// For a handler whose caller takes no result: the failure goes to the sink alone.
struct CReportedOnly {
    void operator=(HRESULT) const {}
};
#define REPORTING_CATCH_CLAUSES(sink, task) STANDARD_CATCH_CLAUSES(sink, task, CReportedOnly())
