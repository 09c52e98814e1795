#pragma once
#include <windows.h>
#include <map>
#include <mutex>
#include <set>
#include <boost/shared_ptr.hpp>
#include "ConfigDataMgr.h"

class IDisplayErr;

namespace SETTLER_IMPL {

// Typed values by section and key, in memory or backed by a file. A file-backed store writes the whole file
// atomically after every change, so a crash or a full disk leaves either the old or the new file. A file that
// was not read whole is never replaced: it is read again before the first write, and moved aside if that fails.
class CConfigStore : public INTERNAL_IFC::IConfigDataMgr
{
public:
    // filePath empty: memory only. A file larger than maxFileBytes counts as unreadable.
    explicit CConfigStore(const std::wstring& filePath, unsigned long long maxFileBytes = 256ULL * 1024 * 1024);

    bool GetBool(const std::wstring& section, const std::wstring& key, bool defaultValue) override;
    int GetInt(const std::wstring& section, const std::wstring& key, int defaultValue) override;
    int64_t GetInt64(const std::wstring& section, const std::wstring& key, int64_t defaultValue) override;
    std::wstring GetString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& defaultValue) override;
    boost::shared_ptr<CT_BYTELIST> GetBinary(const std::wstring& section, const std::wstring& key) override;

    void SetBool(const std::wstring& section, const std::wstring& key, bool value) override;
    void SetInt(const std::wstring& section, const std::wstring& key, int value) override;
    void SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
    void SetBinary(const std::wstring& section, const std::wstring& key,
                   const boost::shared_ptr<CT_BYTELIST>& value) override;

    // Reads the file. A damaged one is moved aside (".bad", then ".bad.2", ...) with a log line; one that cannot
    // be read is left as it is; a newer format's file is read as far as it can be and never written.
    void Load();
    // Removes the temporary files beside the store's file left by writers whose process no longer runs
    // ("name.cfg.<process>-<thread>-<n>.tmp"); returns how many went.
    static size_t RemoveDeadWritersTemporaries(const std::wstring& filePath);
    // The last write's Windows error, 0 after a successful write.
    DWORD LastWriteError() const { return m_lastWriteError; }
    // True while the store runs on values it could not save to a newer format's file.
    bool ReadOnly() const { return m_state == FileState::Newer; }

    enum class Type { Bool, Int, Int64, String, Binary };
    struct Value {
        Type type = Type::Int;
        int64_t number = 0;
        std::wstring text;
        CT_BYTELIST bytes;
    };
    typedef std::map<std::wstring, std::map<std::wstring, Value>> Sections;
    // The file's text, and its reading (false for a text that is not a whole, well-formed store; for a newer
    // format's text every well-formed value is read and newer is set).
    static std::string Serialize(const Sections& sections);
    static bool Parse(const std::string& bytes, Sections& sections, std::wstring& reason, bool* newer = nullptr);

private:
    // What is known of the file behind the store.
    enum class FileState { Current, Unread, Newer };
    enum class ReadResult { Absent, Whole, Unreadable, Damaged, Newer };

    ReadResult ReadFile(Sections& sections, std::wstring& reason);
    bool RetryUnreadFile();
    void TakeOver(Sections& fromFile);
    std::wstring MoveAside(const wchar_t* suffix);
    const Value* Find(const std::wstring& section, const std::wstring& key) const;
    void Store(const std::wstring& section, const std::wstring& key, Value value);
    void Remove(const std::wstring& section, const std::wstring& key);
    // Writes the file; returns a text to show the user when this failure is the first since the last success.
    std::wstring Save();
    void Tell(const std::wstring& notice);

    std::recursive_mutex m_mutex;
    std::wstring m_path;
    unsigned long long m_maxFileBytes;
    Sections m_sections;
    FileState m_state = FileState::Current;
    // Keys changed or removed since an unread file was left alone; they win over its values once it is read.
    std::set<std::pair<std::wstring, std::wstring>> m_removed;
    DWORD m_lastWriteError = 0;
    bool m_userTold = false;
};

// Where stores tell the user that their changes could not be saved (process-wide; empty: nobody is told).
void SetConfigFailureSink(const boost::shared_ptr<IDisplayErr>& sink);

} // namespace SETTLER_IMPL
