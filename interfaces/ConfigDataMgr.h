#pragma once
// Typed configuration values under a section and a key.
#include <cstdint>
#include <string>
#include <vector>
#include <boost/shared_ptr.hpp>

// The value of a binary setting: a growable array of bytes.
typedef std::vector<unsigned char> CT_BYTELIST;

namespace INTERNAL_IFC {

class IConfigDataMgr
{
public:
    virtual ~IConfigDataMgr() {}
    // Each getter returns its default when the value is absent or of another type.
    virtual bool GetBool(const std::wstring& section, const std::wstring& key, bool defaultValue) = 0;
    virtual int GetInt(const std::wstring& section, const std::wstring& key, int defaultValue) = 0;
    virtual int64_t GetInt64(const std::wstring& section, const std::wstring& key, int64_t defaultValue) = 0;
    virtual std::wstring GetString(const std::wstring& section, const std::wstring& key,
                                   const std::wstring& defaultValue) = 0;
    // Empty when the value is absent.
    virtual boost::shared_ptr<CT_BYTELIST> GetBinary(const std::wstring& section, const std::wstring& key) = 0;

    virtual void SetBool(const std::wstring& section, const std::wstring& key, bool value) = 0;
    virtual void SetInt(const std::wstring& section, const std::wstring& key, int value) = 0;
    virtual void SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;
    // An empty pointer removes the value.
    virtual void SetBinary(const std::wstring& section, const std::wstring& key,
                           const boost::shared_ptr<CT_BYTELIST>& value) = 0;
};

} // namespace INTERNAL_IFC
