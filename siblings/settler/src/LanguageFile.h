#pragma once
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <boost/shared_ptr.hpp>
#include "LanguageMgr.h"

namespace SETTLER_IMPL {

// The texts of one language file (UTF-8, or UTF-16 with its byte-order mark; one entry a line):
//     # comment
//     539=Problem running task          a UI text by number
//     caption=Vantrel                   the caption of application message boxes
//     3539.1=Folders to search          text 1 of dialog (or menu) 3539
//     setting.3539.1=26214800           a dialog setting (1: low 16 bits width, high 16 bits height)
// In texts, \n, \r, \t and \\ stand for line feed, carriage return, tab and backslash. A line with invalid
// bytes keeps its other characters; a number given twice keeps the later text; both are logged.
class CLanguageFile : public RES::ILanguageMgr
{
public:
    // A file that cannot be read gives a manager without texts. readLater: the file is read at the first text
    // asked for, not here (for the manager made while the library loads, under the loader lock).
    explicit CLanguageFile(const std::wstring& filePath, bool readLater = false);
    // For tests: texts from the file's contents; source names them in log lines.
    static boost::shared_ptr<CLanguageFile> FromText(const std::string& bytes,
                                                     const std::wstring& source = L"(text)");

    const wchar_t* GetDialogText(int dialogId, int index, int reserved) override;
    const wchar_t* TranslateText(int context, const wchar_t* source, int reserved) override;
    const wchar_t* GetDialogSetting(int dialogId, int setting) override;
    const wchar_t* GetText(int number) override;
    const wchar_t* GetMessageCaption() override;

    // source with each "{n}" replaced by text n (ownerId -1) or by text n of that dialog or menu; a placeholder
    // whose text is missing stays as it is and its number is added to missing.
    std::wstring ReplacePlaceholders(const std::wstring& source, int ownerId = -1, std::set<int>* missing = nullptr) const;
    size_t TextCount() const { EnsureRead(); return m_texts.size(); }
    bool Loaded() const { EnsureRead(); return m_loaded; }

private:
    void EnsureRead() const;
    void Parse(const std::string& bytes) const;
    void ParseUtf16(const std::string& bytes) const;
    void ParseLine(std::wstring line, size_t number) const;
    void LogProblem(size_t line, const std::wstring& reason) const;
    const wchar_t* Lookup(const std::map<std::wstring, std::wstring>& table, const std::wstring& key) const;

    std::wstring m_path;
    std::wstring m_source;
    // Filled once, by the first reader; unchanged afterwards.
    mutable std::mutex m_readMutex;
    mutable bool m_read = false;
    mutable bool m_loaded = false;
    mutable std::map<int, std::wstring> m_texts;
    mutable std::map<std::wstring, std::wstring> m_dialogTexts; // "id.index", for dialogs and menus
    mutable std::map<std::wstring, std::wstring> m_settings;    // "id.setting"
    mutable std::wstring m_caption;
    mutable bool m_hasCaption = false;
    // Translated texts handed out stay valid while the manager lives.
    std::mutex m_mutex;
    std::set<std::wstring> m_translations;
};

} // namespace SETTLER_IMPL
