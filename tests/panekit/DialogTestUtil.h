#pragma once
// Fixtures of the dialog tests: a log that keeps its lines, scoped swaps of the library's language manager and
// log, a language file written for one test, and dialog templates built in memory.
#include <windows.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>
#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>
#include "LibraryGlobals.h"
#include "LogMgr.h"
#include "Settler.h"

namespace DialogTest {

// Keeps every line and error written to it, from any thread.
class CCapturedLog : public INTERNAL_IFC::ILogMgr, public INTERNAL_IFC::ILogWriter,
                     public boost::enable_shared_from_this<CCapturedLog>
{
public:
    boost::shared_ptr<INTERNAL_IFC::ILogWriter> GetLog() override { return shared_from_this(); }
    void WriteLine(const std::wstring& text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(text);
    }
    void WriteError(const CCP_Exception& record, const std::wstring& text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_errors.push_back(record);
        m_lines.push_back(L"ERROR " + text);
    }
    std::vector<std::wstring> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    std::vector<CCP_Exception> Errors()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_errors;
    }
    // The lines that begin with prefix, in order.
    std::vector<std::wstring> LinesStartingWith(const std::wstring& prefix)
    {
        std::vector<std::wstring> found;
        for (const std::wstring& line : Lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

private:
    std::mutex m_lock;
    std::vector<std::wstring> m_lines;
    std::vector<CCP_Exception> m_errors;
};

// Puts a captured log under the log manager's number of the library's global manager for one test.
class CLogCapture
{
public:
    CLogCapture() : m_log(boost::make_shared<CCapturedLog>())
    {
        m_saved = PANEKIT::Globals().globalMgr->GetMgr(INTERNAL_IFC::GLOBALMGR_LOG);
        PANEKIT::Globals().globalMgr->SetMgr(INTERNAL_IFC::GLOBALMGR_LOG, m_log);
    }
    ~CLogCapture() { PANEKIT::Globals().globalMgr->SetMgr(INTERNAL_IFC::GLOBALMGR_LOG, m_saved); }
    CCapturedLog& operator*() { return *m_log; }
    CCapturedLog* operator->() { return m_log.get(); }

private:
    boost::shared_ptr<CCapturedLog> m_log;
    boost::shared_ptr<INTERNAL_IFC::IUnknownMgr> m_saved;
};

// Puts another language manager (or none) in the library's slot for one test.
class CLanguageOverride
{
public:
    explicit CLanguageOverride(const boost::shared_ptr<RES::ILanguageMgr>& replacement)
        : m_saved(PANEKIT::Globals().languageMgr)
    {
        PANEKIT::Globals().languageMgr = replacement;
    }
    ~CLanguageOverride() { PANEKIT::Globals().languageMgr = m_saved; }

private:
    boost::shared_ptr<RES::ILanguageMgr> m_saved;
};

// A language file with the given lines, in the temporary folder, and a language manager over it.
inline boost::shared_ptr<RES::ILanguageMgr> LanguageFromLines(const std::wstring& name,
                                                             const std::vector<std::string>& lines)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    for (const std::string& line : lines) {
        std::string withEnd = line + "\n";
        DWORD written = 0;
        WriteFile(file, withEnd.data(), static_cast<DWORD>(withEnd.size()), &written, nullptr);
    }
    CloseHandle(file);
    boost::shared_ptr<RES::ILanguageMgr> language;
    EXPECT_EQ(S_OK, SETTLER::CreateLanguageMgr(path, language));
    return language;
}

// One control of an in-memory dialog template (dialog units).
struct TemplateItem
{
    UINT id;
    std::wstring className;
    std::wstring text;
    DWORD style;
    short x, y, cx, cy;
};

// A DLGTEMPLATEEX with "MS Shell Dlg" 8 and the items in order; DWORD aligned, kept in a vector of WORDs.
class CDialogTemplate
{
public:
    CDialogTemplate(DWORD style, const std::wstring& caption, short cx, short cy, const std::vector<TemplateItem>& items)
    {
        Add(1);
        Add(0xFFFF);
        AddDword(0);                                 // help id
        AddDword(0);                                 // extended style
        AddDword(style | DS_SETFONT | DS_FIXEDSYS);
        Add(static_cast<WORD>(items.size()));
        Add(0), Add(0), Add(static_cast<WORD>(cx)), Add(static_cast<WORD>(cy));
        Add(0);                                      // no menu
        Add(0);                                      // default class
        AddText(caption);
        Add(8), Add(FW_NORMAL), Add(0);              // point size, weight, italic and charset
        AddText(L"MS Shell Dlg");
        for (const TemplateItem& item : items) {
            Align();
            AddDword(0);                             // help id
            AddDword(0);                             // extended style
            AddDword(item.style);
            Add(static_cast<WORD>(item.x)), Add(static_cast<WORD>(item.y));
            Add(static_cast<WORD>(item.cx)), Add(static_cast<WORD>(item.cy));
            AddDword(item.id);
            AddText(item.className);
            AddText(item.text);
            Add(0);                                  // no creation data
        }
    }
    LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

private:
    void Add(WORD word) { m_words.push_back(word); }
    void AddDword(DWORD value) { Add(LOWORD(value)), Add(HIWORD(value)); }
    void AddText(const std::wstring& text)
    {
        for (wchar_t c : text)
            Add(static_cast<WORD>(c));
        Add(0);
    }
    void Align()
    {
        if (m_words.size() % 2)
            Add(0);
    }
    std::vector<WORD> m_words;
};

} // namespace DialogTest
