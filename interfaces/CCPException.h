#pragma once
// The error record thrown by every failing step. It crosses into the log writer by reference,
// so its fields, their order and their widths are fixed.
#include <windows.h>
#include <string>

class CCP_Exception
{
public:
    // Sets the second flag to true: every record the library makes carries it.
    CCP_Exception(HRESULT hr, const wchar_t* context, DWORD lastError, bool isMessage, int line)
        : m_hr(hr), m_context(context ? context : L""), m_lastError(lastError),
          m_isMessage(isMessage), m_logDetails(true), m_line(line)
    {
    }
    CCP_Exception(const CCP_Exception&) = default;
    CCP_Exception& operator=(const CCP_Exception&) = default;

    HRESULT m_hr;
    // A failed step's short English name, a complete user text (message records) or a formatted report.
    std::wstring m_context;
    DWORD m_lastError;
    // True when m_context is a complete text meant for the user.
    bool m_isMessage;
    // Passed on unchanged to the log writer: the writer adds the code, last error and line when set.
    bool m_logDetails;
    // Source line of the test that threw; -1 when there is none.
    int m_line;
};
static_assert(sizeof(HRESULT) == 4 && sizeof(DWORD) == 4, "record field widths");
