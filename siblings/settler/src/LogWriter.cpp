#include "LogWriter.h"
#include <boost/make_shared.hpp>
#include "Settler.h"
#include "TextUtil.h"

namespace SETTLER_IMPL {

namespace {
// A log that passes this size at opening is kept as ".old" and started anew.
const LONGLONG kRollOverBytes = 8LL * 1024 * 1024;
const size_t kPendingLines = 256;

std::wstring Timestamp()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t buffer[64];
    swprintf(buffer, 64, L"%04u-%02u-%02u %02u:%02u:%02u.%03u", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond, now.wMilliseconds);
    return buffer;
}
} // namespace

CLogWriter::CLogWriter(const std::wstring& filePath) : m_path(filePath) {}

CLogWriter::~CLogWriter()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

void CLogWriter::WriteLine(const std::wstring& text)
{
    Append(text);
}

void CLogWriter::WriteError(const CCP_Exception& record, const std::wstring& text)
{
    std::wstring line = L"Error";
    if (record.m_logDetails) {
        line += L" 0x" + FormatHex(static_cast<unsigned long>(record.m_hr), 8) + L" (last error " +
                std::to_wstring(record.m_lastError) + L")";
        if (record.m_line >= 0)
            line += L" line " + std::to_wstring(record.m_line);
    }
    Append(line + L": " + text);
}

bool CLogWriter::Open()
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(m_path.c_str(), GetFileExInfoStandard, &data) &&
        ((static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > kRollOverBytes)
        MoveFileExW(m_path.c_str(), (m_path + L".old").c_str(), MOVEFILE_REPLACE_EXISTING);
    // Appends from several processes stay whole lines: each write goes to the end of the file.
    m_file = CreateFileW(m_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE;
}

void CLogWriter::Append(const std::wstring& text)
{
    std::wstring line = Timestamp() + L" [" + std::to_wstring(GetCurrentThreadId()) + L"] " + text + L"\r\n";
    std::string bytes = ToUtf8(line);
    std::lock_guard<std::mutex> lock(m_mutex);
    // A log that cannot be opened (its folder missing or full, the file locked) is tried again at every line;
    // the latest lines wait in memory meanwhile.
    if (m_file == INVALID_HANDLE_VALUE && !Open()) {
        if (m_pending.size() >= kPendingLines)
            m_pending.pop_front();
        m_pending.push_back(std::move(bytes));
        return;
    }
    for (const std::string& waiting : m_pending) {
        DWORD written = 0;
        WriteFile(m_file, waiting.data(), static_cast<DWORD>(waiting.size()), &written, nullptr);
    }
    m_pending.clear();
    DWORD written = 0;
    WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

CLogMgr::CLogMgr(const std::wstring& folder) : m_folder(folder) {}

boost::shared_ptr<INTERNAL_IFC::ILogWriter> CLogMgr::GetLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_writer) {
        std::wstring folder = m_folder;
        if (folder.empty() && FAILED(SETTLER::GetLogFolder(folder)))
            return m_writer;
        EnsureFolder(folder);
        m_writer = boost::make_shared<CLogWriter>(folder + L"\\Vantrel.log");
    }
    return m_writer;
}

} // namespace SETTLER_IMPL
