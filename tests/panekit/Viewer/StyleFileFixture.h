#pragma once
// Style files written for one test, and an editor stand-in that keeps every request it is given.
#include <windows.h>
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include <Scintilla.h>
#include "ViewerStyleFile.h"

namespace StyleFileTest {

struct CRequest {
    unsigned int message;
    uintptr_t wParam;
    intptr_t lParam;
    std::string text; // the keyword text of SCI_SETKEYWORDS
};

class CRecordingEditor {
public:
    CEditorRequest Request()
    {
        return [this](unsigned int message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            CRequest r{message, wParam, lParam, ""};
            if (message == SCI_SETKEYWORDS)
                r.text = reinterpret_cast<const char*>(lParam);
            requests.push_back(r);
            return 0;
        };
    }
    std::vector<CRequest> Of(unsigned int message) const
    {
        std::vector<CRequest> found;
        for (const CRequest& r : requests)
            if (r.message == message)
                found.push_back(r);
        return found;
    }
    // The lParam of the message for the style; -1 when it was not sent.
    intptr_t StyleValue(unsigned int message, int style) const
    {
        intptr_t value = -1;
        for (const CRequest& r : requests)
            if (r.message == message && static_cast<int>(r.wParam) == style)
                value = r.lParam;
        return value;
    }
    std::vector<CRequest> requests;
};

// A folder of the temporary folder for one test, removed with its files afterwards.
class CStyleFolder {
public:
    CStyleFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"panekit-style-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++Counter());
        CreateDirectoryW(m_folder.c_str(), nullptr);
    }
    ~CStyleFolder()
    {
        for (const std::wstring& file : m_files)
            DeleteFileW(file.c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    std::wstring Write(const std::string& bytes)
    {
        std::wstring path = m_folder + L"\\style" + std::to_wstring(m_files.size()) + L".xml";
        std::ofstream(path.c_str(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        m_files.push_back(path);
        return path;
    }
    std::wstring Missing() const { return m_folder + L"\\absent.xml"; }

private:
    static int& Counter()
    {
        static int counter = 0;
        return counter;
    }
    std::wstring m_folder;
    std::vector<std::wstring> m_files;
};

// A style file with one mapping of "cpp" to a language whose body is given.
inline std::string CppStyleFile(const std::string& languageBody, const std::string& languages = "")
{
    return "<CodeHighlighting><ExtensionMap><map ext=\"cpp\" lang=\"C\"/></ExtensionMap><Language>" + languages +
           "<lang name=\"C\" lexer=\"cpp\">" + languageBody + "</lang></Language></CodeHighlighting>";
}

} // namespace StyleFileTest
