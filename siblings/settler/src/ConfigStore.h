#pragma once
#include <windows.h>
#include <map>
#include <mutex>
#include "ConfigDataMgr.h"

namespace SETTLER_IMPL {

// Typed values by section and key, in memory or backed by a file. A file-backed store writes the whole file
// atomically after every change, so a crash or a full disk leaves either the old or the new file.
class CConfigStore : public INTERNAL_IFC::IConfigDataMgr
{
public:
    // filePath empty: memory only.
    explicit CConfigStore(const std::wstring& filePath);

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

    // Reads the file; an unreadable one is moved aside (".bad" appended) with a log line and the store stays empty.
    void Load();
    // The last write's Windows error, 0 after a successful write.
    DWORD LastWriteError() const { return m_lastWriteError; }

    enum class Type { Bool, Int, Int64, String, Binary };
    struct Value {
        Type type = Type::Int;
        int64_t number = 0;
        std::wstring text;
        CT_BYTELIST bytes;
    };
    // The file's text, and its reading (false for a text that is not a whole, well-formed store).
    static std::string Serialize(const std::map<std::wstring, std::map<std::wstring, Value>>& sections);
    static bool Parse(const std::string& bytes, std::map<std::wstring, std::map<std::wstring, Value>>& sections,
                      std::wstring& reason);

private:
    const Value* Find(const std::wstring& section, const std::wstring& key) const;
    void Store(const std::wstring& section, const std::wstring& key, Value value);
    void Save();

    std::recursive_mutex m_mutex;
    std::wstring m_path;
    std::map<std::wstring, std::map<std::wstring, Value>> m_sections;
    DWORD m_lastWriteError = 0;
};

} // namespace SETTLER_IMPL
