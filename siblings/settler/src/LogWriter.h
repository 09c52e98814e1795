#pragma once
#include <deque>
#include <mutex>
#include "LogMgr.h" // the interface, from interfaces/

namespace SETTLER_IMPL {

// Appends timestamped lines with the writing thread's id to one file; any thread may write.
// The file is opened at the first line, so a log that is never written leaves no file.
class CLogWriter : public INTERNAL_IFC::ILogWriter
{
public:
    explicit CLogWriter(const std::wstring& filePath);
    ~CLogWriter() override;
    void WriteLine(const std::wstring& text) override;
    void WriteError(const CCP_Exception& record, const std::wstring& text) override;

private:
    void Append(const std::wstring& text);
    bool Open();

    std::mutex m_mutex;
    std::wstring m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    std::deque<std::string> m_pending;
};

class CLogMgr : public INTERNAL_IFC::ILogMgr
{
public:
    // folder empty: the profile's log folder, found at the first write.
    explicit CLogMgr(const std::wstring& folder);
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> GetLog() override;

private:
    std::mutex m_mutex;
    std::wstring m_folder;
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> m_writer;
};

} // namespace SETTLER_IMPL
