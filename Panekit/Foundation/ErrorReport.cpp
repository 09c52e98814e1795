/*
 * Turns failures into exceptions and caught exceptions into reports. The throw helpers put an
 * HRESULT, a text and the thread's last error into a CCP_Exception. At the other end, a report
 * function for the caught kind of exception builds the text with a formatter, hands record and
 * text to the IDisplayErr sink if there is one, and returns an HRESULT for the caller. The sinks
 * decide where the text goes: the log, a message box or a string. The formatters read GetLastError
 * while they run, except where a CCP_Exception already carries the value.
 */
#include "ErrorReport.h"
#include "AppMessageBox.h"
#include "LibraryGlobals.h"

namespace {
// Lower-case digits without leading zeros: 5 gives "5", 0x80040603 gives "80040603". A DWORD needs
// at most eight digits and the terminator, so 16 characters are enough.
std::wstring Hex(DWORD value)
{
    wchar_t buffer[16];
    swprintf(buffer, 16, L"%x", static_cast<unsigned>(value));
    return buffer;
}

std::wstring Widen(const char* text)
{
    if (!text || !*text)
        return std::wstring();
    // With length -1 the count includes the terminating zero: "abc" gives 4. A failed conversion
    // gives 0, and both 0 and 1 mean there is nothing to return.
    int size = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring wide(size, L'\0');
    MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, &wide[0], size);
    // Drops the terminating zero that the conversion wrote into the string, which would otherwise
    // stay in the middle of any text appended later.
    wide.resize(size - 1);
    return wide;
}

// Reports exceptions that carry no CCP_Exception by making a record for the sink. The record's
// line is -1 because the caller's text already contains the line.
void Display(const boost::shared_ptr<IDisplayErr>& sink, HRESULT code, const std::wstring& text,
             const std::wstring& title)
{
    CCP_Exception record(code, text.c_str(), GetLastError(), false, -1);
    if (sink)
        sink->Display(record, text, title);
}
} // namespace

void ThrowIfFailed(HRESULT hr, const wchar_t* context, int line)
{
    // The false flag marks the context as the name of a step, so FormatCCPExceptionMessage adds
    // "failed", the codes and the file to it.
    if (hr < 0)
        throw CCP_Exception(hr, context, GetLastError(), false, line);
}

void ThrowIfFailed(HRESULT hr, const std::wstring& context, int line)
{
    if (hr < 0)
        throw CCP_Exception(hr, context.c_str(), GetLastError(), false, line);
}

void ThrowIfFailedWithMessage(HRESULT hr, const wchar_t* message)
{
    // The true flag makes FormatCCPExceptionMessage show the message without codes, line or file,
    // which is why no line is recorded here.
    if (hr < 0)
        throw CCP_Exception(hr, message, GetLastError(), true, -1);
}

void ThrowIfFailedWithMessage(HRESULT hr, const std::wstring& message)
{
    if (hr < 0)
        throw CCP_Exception(hr, message.c_str(), GetLastError(), true, -1);
}

std::wstring FileNameFromPath(const std::wstring& path)
{
    // "C:\src\a.cpp" gives "a.cpp". Only backslashes count as separators, and a path that ends in
    // one gives an empty name.
    size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FormatErrorMessage(const std::wstring& message, const std::wstring& source, const std::wstring& filePath,
                                int line)
{
    std::wstring text = L"ERROR: " + message + L" ";
    if (!source.empty())
        text += source;
    text += L"\r\n\r\n0x00000000 (0x" + Hex(GetLastError()) + L") - :" + std::to_wstring(line) + L" - " +
            FileNameFromPath(filePath);
    return text;
}

std::wstring FormatStdExceptionMessage(const char* what, const char* typeName, const std::wstring& filePath, int line)
{
    return FormatErrorMessage(Widen(what), Widen(typeName), filePath, line);
}

std::wstring FormatMfcExceptionMessage(CException* exception, const std::wstring& filePath, int line)
{
    // The zeroed buffer is what a null exception leaves, so the report then has its headings, file
    // and line but no description.
    wchar_t message[1000] = {};
    if (exception)
        exception->GetErrorMessage(message, 1000, nullptr);
    message[999] = L'\0';
    return std::wstring(L"MFC Error") + L"\r\n\r\nAdditional information:" + message + L"\r\n" +
           FileNameFromPath(filePath) + L":" + std::to_wstring(line) + L":" + std::to_wstring(GetLastError());
}

std::wstring FormatFailedStep(const CCP_Exception& record)
{
    // A record without a failure code has nothing to say about codes, so its context stands alone.
    if (record.m_hr >= 0)
        return record.m_context;
    std::wstring text = record.m_context + L" failed" + L"\r\n\r\n" + L"0x" + Hex(static_cast<DWORD>(record.m_hr)) +
                        L" (0x" + Hex(record.m_lastError) + L")";
    if (record.m_line >= 0)
        text += L" - :" + std::to_wstring(record.m_line);
    return text;
}

std::wstring FormatCCPExceptionMessage(bool interactive, const std::wstring& task, const std::wstring& filePath,
                                       const CCP_Exception& record)
{
    std::wstring taskPart;
    if (!task.empty())
        taskPart = std::wstring(PANEKIT::GetLanguageText(539, L"Problem running task")) + L": " + task + L"\r\n\r\n";
    // Message records leave here, so even an interactive sink gets them without the introduction;
    // only the task line is put in front.
    if (record.m_isMessage)
        return taskPart + record.m_context;

    std::wstring text;
    if (interactive) {
        text = std::wstring(PANEKIT::GetLanguageText(
                   540, L"An error has occurred. If the problem persists please contact technical support.")) +
               L"\r\n\r\n" + PANEKIT::GetLanguageText(541, L"Additional information") + L":\r\n\r\n";
    } else {
        text = L"ERROR: ";
    }
    text += taskPart + FormatFailedStep(record) + L" - ";
    // The length test protects the two index reads below. A path with a drive, such as C:\x\a.cpp,
    // is cut to its file name; a relative or network path is kept whole, and one under three
    // characters is left out.
    if (filePath.size() >= 3) {
        if (filePath[1] == L':' && filePath[2] == L'\\')
            text += FileNameFromPath(filePath);
        else
            text += filePath;
    }
    return text;
}

// The logger is fetched once, at construction, and kept; the other two sinks fetch it again for
// each report.
CDisplayToLog::CDisplayToLog() : m_writer(GetLogger()) {}

CDisplayToLog::CDisplayToLog(const boost::shared_ptr<INTERNAL_IFC::ILogWriter>& writer) : m_writer(writer) {}

void CDisplayToLog::Display(const CCP_Exception& record, const std::wstring& text, const std::wstring&)
{
    if (m_writer)
        m_writer->WriteError(record, text);
}

void CDisplayMsgBox::Display(const CCP_Exception& record, const std::wstring& text, const std::wstring& title)
{
    // Logged before the box opens, because MessageBoxW does not return until the user closes it.
    // The log gets the text as passed, the box what ShortenMessageText returns.
    if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = GetLogger())
        writer->WriteError(record, text);
    std::wstring shown = ShortenMessageText(text);
    MessageBoxW(nullptr, shown.c_str(), title.empty() ? L"Error" : title.c_str(), MB_OK | MB_TASKMODAL);
}

CDisplayToString::CDisplayToString(std::wstring* target) : m_target(target) {}

void CDisplayToString::Display(const CCP_Exception& record, const std::wstring& text, const std::wstring&)
{
    if (boost::shared_ptr<INTERNAL_IFC::ILogWriter> writer = GetLogger())
        writer->WriteError(record, text);
    // Appends without a separator, so several reports to one target run together unless the texts
    // bring their own line breaks.
    if (m_target)
        *m_target += text;
}

HRESULT ReportCaughtCCPException(const boost::shared_ptr<IDisplayErr>& sink, const std::wstring& task,
                                 const wchar_t* filePath, const CCP_Exception& record)
{
    // The sink is asked before formatting because the wording depends on it; a null sink counts as
    // not interactive.
    bool interactive = sink && sink->IsInteractive();
    std::wstring text = FormatCCPExceptionMessage(interactive, task, filePath ? filePath : L"", record);
    if (sink)
        sink->Display(record, text, L"Application Error");
    // The record's own code goes back, so callers see the HRESULT of the step that threw, not a
    // fixed code as for MFC and standard exceptions.
    return record.m_hr;
}

HRESULT ReportCaughtMfcException(const boost::shared_ptr<IDisplayErr>& sink, CException* exception,
                                 const wchar_t* filePath, int line)
{
    // Deleted exactly once, after the report, even when the report itself throws.
    struct DeleteAfter {
        CException* e;
        ~DeleteAfter()
        {
            // MFC exceptions are released through Delete, which frees the object only if it was
            // allocated that way; a plain delete would be wrong for static ones.
            if (e)
                e->Delete();
        }
    } deleteAfter{exception};
    std::wstring text = FormatMfcExceptionMessage(exception, filePath ? filePath : L"", line);
    Display(sink, E_PANEKIT_FRAMEWORK, text, L"Application - Framework Error");
    return E_PANEKIT_FRAMEWORK;
}

HRESULT ReportCaughtStdException(const boost::shared_ptr<IDisplayErr>& sink, const std::exception& exception,
                                 const wchar_t* filePath, int line)
{
    // The type name is fixed, whatever class derived from std::exception was thrown; the details
    // come from what().
    std::wstring text = FormatStdExceptionMessage(exception.what(), "std::exception", filePath ? filePath : L"", line);
    Display(sink, E_PANEKIT_STL, text, L"Application - STL Error");
    return E_PANEKIT_STL;
}

HRESULT ReportCaughtComError(const boost::shared_ptr<IDisplayErr>& sink, const _com_error& error,
                             const wchar_t* filePath, int line)
{
    // The message pointer below points into this object, so it has to live until the text is
    // built. An error without a description gives a null pointer, replaced by an empty text.
    _bstr_t description = error.Description();
    const wchar_t* message = static_cast<const wchar_t*>(description);
    std::wstring text = FormatErrorMessage(message ? message : L"", L"_com_error", filePath ? filePath : L"", line);
    // The COM error code travels in the record and in the return value; the formatted text does
    // not contain it.
    Display(sink, error.Error(), text, L"Application - COM Error");
    return error.Error();
}

HRESULT ReportCaughtUnknown(const boost::shared_ptr<IDisplayErr>& sink, const wchar_t* filePath, int line)
{
    // A catch-all clause has no exception object to look at, so the text is fixed and the source
    // stays empty.
    std::wstring text = FormatErrorMessage(L"Unexpected error", L"", filePath ? filePath : L"", line);
    Display(sink, E_PANEKIT_UNEXPECTED, text, L"Application - Unexpected Error");
    return E_PANEKIT_UNEXPECTED;
}
