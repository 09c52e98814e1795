// The reports document's output: saving the finished report to a file, copying it to the clipboard as text,
// copy and select all in the shown view, print preview and the HTML form of a text report.
#include "ReportsDoc.h"
#include <afxdlgs.h>
#include <shlwapi.h>
#include <boost/make_shared.hpp>
#include "ActionProgressDlg.h"
#include "AppMessageBox.h"
#include "COMStream.h"
#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "Linecraft.h"
#include "ReportStreamFunc.h"
#include "Seekwell.h"
#include "TempFileNames.h"
#include "TextHelpers.h"
#include "inline.h"

namespace {
const int kTextClipboardTask = 4;
const int kTextDialogFailed = 56;
const int kTextAllFiles = 467;
const int kTextSaveFailed = 509;
const int kTextMakingReport = 513;

boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>(GetLogger());
}

// Gives the shared pointer a COM reference of its own, so the caller's reference stays the
// caller's to release. The deleter tests for null because a shared_ptr built with a deleter runs
// it even for a null pointer.
boost::shared_ptr<IStream> SharedStream(IStream* stream)
{
    if (stream)
        stream->AddRef();
    return boost::shared_ptr<IStream>(stream, [](IStream* s) {
        if (s)
            s->Release();
    });
}

// Writes the encoder's byte order mark, if it supplies one, and then the report. Failures leave as
// exceptions and a normal return is S_OK, so the caller has to close the file on both paths.
HRESULT WriteBomAndReport(IStream* report, IStream* file)
{
    boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(3);
    std::vector<unsigned char> bom;
    if (encoder)
        encoder->GetBOM(&bom);
    if (!bom.empty()) {
        ULONG written = 0;
        HRESULT hr = file->Write(bom.data(), static_cast<ULONG>(bom.size()), &written);
        // A stream can report success and still take fewer bytes than asked: 2 written out of 3
        // becomes STG_E_MEDIUMFULL and ends the save.
        if (SUCCEEDED(hr) && written != bom.size())
            hr = STG_E_MEDIUMFULL;
        ThrowIfFailed(hr, L"Writing BOM to stream", __LINE__);
    }
    ThrowIfFailed(CopyStream(report, file), L"Copying the report stream to file", __LINE__);
    return S_OK;
}

// A name beside the target that no other save uses.
CString SavingNameBeside(const CString& target)
{
    CString folder;
    if (!SplitPath(target, &folder, nullptr, nullptr))
        folder = L".";
    // For C:\Out\Report.txt the result is C:\Out\~Vnt_ followed by the GUID's hex digits and
    // .saving. Staying in the target's folder keeps both names on one volume, which the later
    // MoveFileExW needs because it is not given MOVEFILE_COPY_ALLOWED.
    GUID guid;
    CoCreateGuid(&guid);
    CString name;
    name.Format(L"~Vnt_%s.saving", GuidBytesToHex(guid).c_str());
    if (folder.IsEmpty() || folder.Right(1) != L"\\")
        folder += L"\\";
    return folder + name;
}
} // namespace

// Writes to a file beside the target and renames it over the target as the last step, so a copy
// that fails halfway leaves an existing file as it was. S_FALSE means that nothing was tried: a
// run is going on or there is no report. Errors go to the log only; telling the user is left to
// SaveReport.
HRESULT CReportsDoc::SaveReportToFile(const CString& path)
{
    if (IsRunning() || !m_reportStream)
        return S_FALSE;
    HRESULT hr = S_OK;
    CString saving = SavingNameBeside(path);
    bool made = false;
    try {
        // Replacing would pass over the read-only mark that writing over the file respects.
        DWORD attributes = GetFileAttributesW(path);
        // A path that does not exist yet gives INVALID_FILE_ATTRIBUTES, which has all bits set, so
        // it must be ruled out before the mask is tested.
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            ThrowIfFailed(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), L"Creating stream for file", __LINE__);
        IStream* file = nullptr;
        ThrowIfFailed(SHCreateStreamOnFileEx(saving, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE,
                                             FILE_ATTRIBUTE_NORMAL, TRUE, nullptr, &file),
                      L"Creating stream for file", __LINE__);
        // From here on there is a file to clean up. The flag stays true until the rename has used
        // the file up, and any failure in between leads to the DeleteFileW after the catch
        // clauses.
        made = true;
        HRESULT written = S_OK;
        // The stream is a raw pointer, so an exception would leak it without this block. It must
        // also be closed before the cleanup, since a file still open for exclusive use could not
        // be deleted.
        try {
            written = WriteBomAndReport(m_reportStream, file);
        } catch (...) {
            file->Release();
            throw;
        }
        // Release closes the file; only a complete file takes the target's place.
        file->Release();
        ThrowIfFailed(written, L"Copying the report stream to file", __LINE__);
        if (!MoveFileExW(saving, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError()), L"Replacing the file with the saved report", __LINE__);
        made = false;
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    if (made)
        DeleteFileW(saving);
    return hr;
}

// Returns IDOK, the dialog's cancel answer, or -1 when the dialog itself failed. DoModal gives the
// same answer for a cancel and for a failure, and only CommDlgExtendedError tells them apart. The
// chosen path is written on IDOK alone.
INT_PTR CReportsDoc::RunSaveDialog(const CString& extension, const CString& proposed, const CString& filter,
                                   CString* chosen)
{
    CWnd* parent = dynamic_cast<CWnd*>(GetContainerView());
    CFileDialog dialog(FALSE, extension, proposed,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_EXPLORER,
                       filter, parent, 0, TRUE);
    INT_PTR answer = dialog.DoModal();
    if (answer == IDOK)
        *chosen = dialog.GetPathName();
    // Asked at once: the thread's last dialog error may be an older dialog's (a preview's printer query).
    else if (CommDlgExtendedError() != 0)
        answer = -1;
    return answer;
}

// Asks for a path and saves there. S_FALSE covers both nothing to save and a cancelled dialog, and
// neither shows a message.
HRESULT CReportsDoc::SaveReport()
{
    if (!m_reportInUse || IsRunning() || !m_reportStream)
        return S_FALSE;
    IReportStyle* style = m_reportInUse->GetCurrentStyle();
    IReportFormat* format = style ? style->GetCurrentFormat() : nullptr;
    if (!format)
        return S_FALSE;
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
    CString proposed = m_savePath;
    if (proposed.IsEmpty()) {
        CString folder = config ? config->GetString(L"FOLDERS", L"SaveReport", L"").c_str() : L"";
        folder.TrimRight(L'\\');
        proposed = folder + L"\\Report." + format->GetExtension();
    }
    CString filter;
    // The dialog reads this as pairs of label and pattern split by bars and closed by two bars, so
    // the format's filter has to be made of whole pairs itself.
    filter.Format(L"%s|%s||", format->GetFilter().GetString(),
                  PANEKIT::GetLanguageText(kTextAllFiles, L"All files (*.*)|*.*"));
    CString chosen;
    const INT_PTR answer = RunSaveDialog(format->GetExtension(), proposed, filter, &chosen);
    if (answer != IDOK) {
        if (answer == -1) {
            ShowAppMessageBox(PANEKIT::GetLanguageText(kTextDialogFailed, L"The file dialog could not be shown."));
            return E_FAIL;
        }
        return S_FALSE;
    }
    // Kept before the save is tried, so a failed save still leaves this path as the next proposal.
    // The folder alone goes to the configuration.
    m_savePath = chosen;
    CString folder;
    if (config && SplitPath(m_savePath, &folder, nullptr, nullptr))
        config->SetString(L"FOLDERS", L"SaveReport", folder.GetString());
    HRESULT hr = SaveReportToFile(m_savePath);
    // S_FALSE counts as not saved here: a run may have begun while the dialog's modal loop was
    // handling messages, and SaveReportToFile tests for that again.
    if (hr != S_OK)
        ShowAppMessageBox(PANEKIT::GetLanguageText(kTextSaveFailed, L"The report could not be saved."));
    return hr;
}

void CReportsDoc::OnSaveReport()
{
    (void)SaveReport();
}

// Turns the UTF-8 report into UTF-16 text in a global memory block and hands that to the
// clipboard. The block is ours to free until SetClipboardText succeeds. Without a report the
// result is S_OK, during a run S_FALSE, and the clipboard is left alone in both cases.
HRESULT CReportsDoc::CopyReportToClipboard()
{
    if (IsRunning())
        return S_FALSE;
    if (!m_reportStream)
        return S_OK;
    HRESULT hr = S_OK;
    HGLOBAL block = nullptr;
    try {
        std::wstring text;
        {
            // The inner scope frees these bytes before the text is copied once more, so the three
            // copies of a large report are not held at the same time.
            std::vector<char> bytes;
            ThrowIfFailed(ReadStreamIntoData(m_reportStream, &bytes), L"Loading utf-8 report into memory", __LINE__);
            ThrowIfFailed(MultiByteToWideString(bytes.data(), static_cast<int>(bytes.size()), &text),
                          L"Converting report to Unicode", __LINE__);
        }
        IStream* memory = nullptr;
        // FALSE keeps the memory block alive when the stream is released; that is why the end of
        // the method has to free it.
        ThrowIfFailed(CreateStreamOnHGlobal(nullptr, FALSE, &memory), L"Creating stream for saving data", __LINE__);
        boost::shared_ptr<IStream> held(memory, [](IStream* s) { s->Release(); });
        ULONG written = 0;
        HRESULT wrote = memory->Write(text.data(), static_cast<ULONG>(text.size() * sizeof(wchar_t)), &written);
        if (SUCCEEDED(wrote) && written != text.size() * sizeof(wchar_t))
            wrote = STG_E_MEDIUMFULL;
        // The block belongs to us from here, whatever fails next.
        GetHGlobalFromStream(memory, &block);
        ThrowIfFailed(wrote, L"Copying the report to memory", __LINE__);
        // The string's size does not count its terminator, which clipboard text needs: "ab" is
        // written as 4 bytes, then 2 more follow here.
        const wchar_t terminator = 0;
        ThrowIfFailed(memory->Write(&terminator, sizeof(terminator), nullptr), L"Copying the report to memory",
                      __LINE__);
        // Asked again because writing the terminator may have made the block grow, and growing can
        // change its handle.
        ThrowIfFailed(GetHGlobalFromStream(memory, &block), L"Getting HGlobal from stream", __LINE__);
        held.reset();
        hr = SetClipboardText(block, nullptr);
        // After a success the block no longer belongs to us, and freeing it below would destroy
        // the clipboard's data.
        if (SUCCEEDED(hr))
            block = nullptr;
        ThrowIfFailed(hr, L"Putting the report on the clipboard", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayMsgBox>(),
                           PANEKIT::GetLanguageText(kTextClipboardTask, L"Copying to the clipboard"), hr)
    if (block)
        GlobalFree(block);
    return hr;
}

void CReportsDoc::OnCopyReport()
{
    (void)CopyReportToClipboard();
}

void CReportsDoc::OnEditCopy()
{
    if (IReportsContainer* container = GetContainerView())
        container->CopySelection();
}

void CReportsDoc::OnSelectAll()
{
    if (IReportsContainer* container = GetContainerView())
        container->SelectAll();
}

void CReportsDoc::OnPrintPreview()
{
    if (IsRunning() || !m_reportStream)
        return;
    if (IReportsContainer* container = GetContainerView())
        container->ShowPrintPreview();
}

// The dialog is owned here and the runner is the same object seen through another interface, so it
// must not be deleted separately. E_FAIL stands for a dialog that was not made or cannot run
// actions.
HRESULT CReportsDoc::RunConversion(const std::function<long(INTERNAL_IFC::IWorkProgress*)>& action)
{
    std::unique_ptr<CDialog> dialog(PANEKIT::CreateProgressDialog(nullptr));
    auto* runner = dynamic_cast<IWorkProgressDialog*>(dialog.get());
    if (!runner)
        return E_FAIL;
    return runner->DoAction(PANEKIT::GetLanguageText(kTextMakingReport, L"Making the report"), true, action);
}

// Keeps the exceptions of the steps from reaching the caller. After S_OK the caller owns a
// reference to the returned stream and has to release it; after S_FALSE nothing was handed out.
HRESULT CReportsDoc::ConvertReportToHtml(IStream** html)
{
    if (IsRunning() || !m_reportStream)
        return S_FALSE;
    HRESULT hr = S_OK;
    try {
        hr = ConvertReportToHtmlSteps(html);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// The conversion runs once and its stream is kept in m_htmlStream; later calls only rewind that
// stream and hand it out.
HRESULT CReportsDoc::ConvertReportToHtmlSteps(IStream** html)
{
    HRESULT hr = S_OK;
    if (!m_htmlStream) {
        CString path;
        ThrowIfFailed(CreateTempFileName(&path, nullptr), L"Getting temp name for html report", __LINE__);
        IStream* made = nullptr;
        ThrowIfFailed(CreateTempReportStream(path, &made), L"Creating stream for temp html file", __LINE__);
        m_htmlStream = made;
        // The action holds the streams itself: a restart during the dialog's modal loop replaces the document's.
        boost::shared_ptr<IStream> report = SharedStream(m_reportStream);
        // This reference also keeps the object behind made from being freed during the dialog, so
        // the comparison afterwards cannot take a new stream at the same address for this one.
        boost::shared_ptr<IStream> target = SharedStream(made);
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = GetConfig();
        auto action = [report, target, config](INTERNAL_IFC::IWorkProgress* progress) -> long {
            // A manager of the conversion's own: this runs on the action runner's worker.
            boost::shared_ptr<INTERNAL_IFC::IReportsMgr> mgr;
            HRESULT created = SEEKWELL::CreateReportsMgr(config, &mgr);
            if (FAILED(created))
                return created;
            LARGE_INTEGER zero;
            zero.QuadPart = 0;
            // The position belongs to the stream object, which the document uses too, so the
            // conversion would otherwise begin wherever the last reader stopped.
            HRESULT sought = report->Seek(zero, STREAM_SEEK_SET, nullptr);
            if (FAILED(sought))
                return sought;
            CCOMStream stream(target.get());
            boost::shared_ptr<INTERNAL_IFC::IOutputEncoding> encoder = LINECRAFT::CreateOutputEncoder(3);
            return mgr->ConvertToHtml(report.get(), &stream, encoder.get(), progress);
        };
        hr = RunConversion(action);
        // Only a complete conversion is kept for later previews; a restart meanwhile dropped it already.
        if (m_htmlStream != made)
            return S_FALSE;
        // A success code other than S_OK drops the stream as well. ThrowIfFailed lets such a code
        // pass, and the return below hands it to the caller.
        if (hr != S_OK) {
            m_htmlStream->Release();
            m_htmlStream = nullptr;
            ThrowIfFailed(hr, L"Converting to HTML", __LINE__);
            return hr;
        }
    }
    // Needed for a new stream, which the conversion left at its end, and for a kept one, which an
    // earlier reader has moved.
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ThrowIfFailed(m_htmlStream->Seek(zero, STREAM_SEEK_SET, nullptr), L"Moving to start", __LINE__);
    if (!html)
        ThrowIfFailed(E_POINTER, L"Copying html stream", __LINE__);
    m_htmlStream->AddRef();
    *html = m_htmlStream;
    return hr;
}
