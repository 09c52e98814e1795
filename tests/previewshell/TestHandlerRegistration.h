#pragma once
// Registers the test preview handler for the test extensions, and its proxy/stub DLL for the handler's
// interfaces, for the lifetime of the object; removes every key it made afterwards (keys that were there
// before are left alone). The server appends what it is asked to do to a log file of its own.
#include <windows.h>
#include <string>
#include <vector>

namespace PreviewShellTest {

class TestHandlerRegistration {
public:
    TestHandlerRegistration();
    ~TestHandlerRegistration();
    TestHandlerRegistration(const TestHandlerRegistration&) = delete;
    TestHandlerRegistration& operator=(const TestHandlerRegistration&) = delete;

    // Empty when everything is registered; else what failed.
    const std::string& Error() const { return m_error; }
    const std::wstring& LogPath() const { return m_log; }
    // The log's lines, each "<process id> <step>".
    std::vector<std::string> LogLines() const;
    void ClearLog() const;
    // The folder of this program, where the server and the DLL are built.
    static std::wstring ProgramFolder();

private:
    bool Set(const std::wstring& key, const wchar_t* name, const std::wstring& value);
    void Remove();

    std::string m_error;
    std::wstring m_log;
    std::vector<std::wstring> m_made; // keys made by us, removed in reverse order
};

} // namespace PreviewShellTest
