// Opening the host's current item, the viewer's colours and font, and the view state kept with the item.
#include "FileViewerDoc.h"
#include <algorithm>
#include <boost/make_shared.hpp>
#include "CharConv.h"
#include "ConfirmAction.h"
#include "ErrorReport.h"
#include "FileViewerSearchMgr.h"
#include "FontSetting.h"
#include "LibraryGlobals.h"
#include "resultitemwrapper.h"
#include "ViewerDisplayText.h"
#include "ViewerMessages.h"

namespace {
const wchar_t TEXT_TAB[] = L"TextTab Settings";
const wchar_t VIEWER_SETTINGS[] = L"ViewerSettings";
} // namespace

// The hit lists and the line lists go together, so that no line numbers of an earlier item outlive
// the hits they belong to.
void CFileViewerDoc::ClearHits()
{
    m_primaryHits.reset();
    m_secondaryHits.reset();
    m_primaryHitLines.reset();
    m_secondaryHitLines.reset();
}

// An item that carries prepared display text supplies it directly; for others the text is
// converted here on each call. The item must not be null, since the fallback calls it without a
// test.
CStringA CFileViewerDoc::DisplayText(const boost::shared_ptr<IFileViewerItem>& item)
{
    if (auto* prepared = dynamic_cast<IFileViewerItemDisplay*>(item.get()))
        return prepared->GetDisplayText();
    const CString text = item->GetText();
    return VIEWER_TEXT::MakeDisplayText(text.GetString(), size_t(text.GetLength()));
}

// Takes the host's current item, asks about a large one, then rebuilds hits, text and name.
// S_FALSE means nothing was changed because the same item, or still no item, is current; force
// skips that test and rebuilds anyway.
HRESULT CFileViewerDoc::OpenCurrentItem(bool force)
{
    HRESULT hr = S_OK;
    try {
        boost::shared_ptr<IFileViewerItem> current = m_app ? m_app->GetCurrentItem() : nullptr;
        if (current == m_item && !force)
            return S_FALSE;
        m_item = current;
        CString refusal;
        boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr;
        if (m_item) {
            CResultItemWrapper wrapper(m_item->GetResultItem());
            const int64_t warnSize = config ? config->GetInt64(L"Options", L"OpenFileWarnSize", 0) : 0;
            // Counts the characters of the loaded text, not the bytes of the file, so it can
            // differ from the size shown in the question.
            const uint64_t length = uint64_t(m_item->GetText().GetLength());
            if (length > uint64_t(warnSize)) {
                const CString name = wrapper.GetDisplayName();
                const CString size = wrapper.GetSizeText(&m_numberFormat.m_fmt);
                CString details;
                details.Format(L"%s: %s\r\n%s: %s", PANEKIT::GetLanguageText(445, L"File"), (LPCTSTR)name,
                               PANEKIT::GetLanguageText(291, L"Size"), (LPCTSTR)size);
                const long answer = PANEKIT::ConfirmAction(
                    config, ActionType::Warning, 762,
                    PANEKIT::GetLanguageText(763, L"This file may take a long time to show. Show it anyway?"), details);
                // Any answer but 0 refuses the item. Resetting m_item sends the code below into
                // its no-item branch, where the refusal becomes the text shown.
                if (answer != 0) {
                    m_item.reset();
                    const CString path = wrapper.GetFullPath();
                    refusal.Format(L"%s\r\n\r\n%s: %s\r\n%s: %s",
                                   PANEKIT::GetLanguageText(764, L"This file is too large to show."),
                                   PANEKIT::GetLanguageText(445, L"File"), (LPCTSTR)path,
                                   PANEKIT::GetLanguageText(291, L"Size"), (LPCTSTR)size);
                }
            }
        }
        // Done for every outcome, so a refused or missing item is not left with the hits of the
        // one before it. It must precede the assignment of the new primary hits.
        ClearHits();
        if (m_item) {
            CResultItemWrapper wrapper(m_item->GetResultItem());
            m_primaryHits = wrapper.GetTextLines();
            m_text = DisplayText(m_item);
            m_name = wrapper.GetDisplayName();
            (void)m_searchMgr->RepeatLastSearch();
            // The id is read after the last search has been repeated, so it is the repeated search
            // whose hits are applied to the new item.
            ApplySearchResult(m_searchMgr->GetCurrentSearchId());
            // Cleared again at the end, because both the result item and the repeated search may
            // have supplied hits, and a notice shows none.
            if (m_item->IsNotice())
                ClearHits();
        } else {
            m_name.Empty();
            m_text = ConvertToMultiByte(CP_UTF8, refusal);
            if (force && m_listDocument && m_listDocument->GetSelectedCount() > 0)
                m_text = ConvertToMultiByte(CP_UTF8, PANEKIT::GetLanguageText(154, L"No item selected"));
        }
        ReportHitStatus(false);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    return hr;
}

COLORREF CFileViewerDoc::Lighten(COLORREF color)
{
    // Moves a channel four fifths of the way to white: a fifth of its value plus 204, with the
    // fraction cut off. 0 becomes 204 and 128 becomes 229 (from 229.6), so the result stays pale
    // for any input.
    auto channel = [](BYTE b) { return BYTE(std::min(b * 0.19999999999999996 + 204.0, 255.0)); };
    return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

void CFileViewerDoc::LoadColors()
{
    // Without a configuration the colour fields keep the values they have.
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr;
    if (!config)
        return;
    m_originalLineColor = COLORREF(config->GetInt(TEXT_TAB, L"OriginalLineColor", 0));
    m_secondaryLineColor = COLORREF(config->GetInt(TEXT_TAB, L"SecondaryLineColor", 0));
    // The light shades are derived from the two colours just read, so they have to follow them.
    m_lightSecondaryColor = Lighten(m_secondaryLineColor);
    m_lightOriginalColor = Lighten(m_originalLineColor);
    m_selectedTextColor = COLORREF(config->GetInt(TEXT_TAB, L"SelectedText", 0));
    m_highlightBack = config->GetBool(L"Window Settings", L"HighlightBack", false);
    const int highlight = config->GetInt(TEXT_TAB, L"HighlightColor", 0);
    // -1 stands for the system's window text colour. It cannot clash with a stored colour, as an
    // RGB value has a zero high byte.
    m_highlightColor = highlight == -1 ? GetSysColor(COLOR_WINDOWTEXT) : COLORREF(highlight);
    m_highlightUnderline = config->GetBool(TEXT_TAB, L"HighlightUnder", false);
    m_highlightBold = config->GetBool(TEXT_TAB, L"HighlightBold", false);
}

void CFileViewerDoc::SetOriginalLineColor(COLORREF color)
{
    // An unchanged colour returns before the configuration is written and SettingsChanged is
    // called.
    if (color == m_originalLineColor)
        return;
    m_originalLineColor = color;
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr)
        config->SetInt(TEXT_TAB, L"OriginalLineColor", int(color));
    SettingsChanged();
}

void CFileViewerDoc::SetSecondaryLineColor(COLORREF color)
{
    if (color == m_secondaryLineColor)
        return;
    m_secondaryLineColor = color;
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr)
        config->SetInt(TEXT_TAB, L"SecondaryLineColor", int(color));
    SettingsChanged();
}

// Loaded on first use and then cached. The document owns the structure, and SetContentsFont frees
// it, so callers must not hold on to the pointer. lfHeight is in points.
LOGFONTW* CFileViewerDoc::GetContentsFont()
{
    if (m_font)
        return m_font.get();
    m_font.reset(new LOGFONTW());
    boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr;
    boost::shared_ptr<CT_BYTELIST> bytes = config ? config->GetBinary(VIEWER_SETTINGS, L"ContentsFont") : nullptr;
    // The stored bytes are accepted only when their size is exactly that of a LOGFONTW; anything
    // else gets the 10 point default. The structure was zeroed on creation, so the fields not set
    // there are 0.
    if (bytes && bytes->size() == sizeof(LOGFONTW)) {
        memcpy(m_font.get(), bytes->data(), sizeof(LOGFONTW));
    } else {
        m_font->lfHeight = 10;
        m_font->lfWeight = FW_NORMAL;
        m_font->lfCharSet = DEFAULT_CHARSET;
        wcscpy_s(m_font->lfFaceName, L"Courier New");
    }
    return m_font.get();
}

void CFileViewerDoc::SetContentsFont(const LOGFONTW& font)
{
    // This frees the previous font while the argument is still needed for saving, so font must not
    // refer to the structure returned by GetContentsFont. OnFont passes its own copy.
    m_font.reset(new LOGFONTW(font));
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr)
        config->SetBinary(VIEWER_SETTINGS, L"ContentsFont", LogFontToByteList(&font));
    SettingsChanged();
}

void CFileViewerDoc::SetContentsFontZoom(int zoom)
{
    // The zoom is stored apart from the font and, unlike the font, without a call to
    // SettingsChanged.
    if (boost::shared_ptr<INTERNAL_IFC::IConfigDataMgr> config = m_app ? m_app->GetConfig() : nullptr)
        config->SetInt(VIEWER_SETTINGS, L"ContentsFontZoom", zoom);
}

int CFileViewerDoc::SaveViewState()
{
    HRESULT hr = S_OK;
    try {
        IViewerTextView* face = nullptr;
        if (!m_item || !FindTextView(&face))
            return 0;
        boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> state;
        face->SaveViewState(&state);
        // The state lives in the result item's own cache, where RestoreViewState looks it up under
        // the same key. An item without a cache keeps no state.
        auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(m_item->GetResultItem().get());
        if (cache && cache->GetCache())
            cache->GetCache()->SetObject(ITEMPROP_VIEW_STATE, state);
    }
    STANDARD_CATCH_CLAUSES(boost::make_shared<CDisplayToLog>(), L"", hr)
    // A failure is only logged: the message handler that calls this has nothing to tell.
    (void)hr;
    return 0;
}

// False when there is no item, text view, cache or stored state; otherwise the text view's own
// answer.
bool CFileViewerDoc::RestoreViewState()
{
    IViewerTextView* face = nullptr;
    if (!m_item || !FindTextView(&face))
        return false;
    auto* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(m_item->GetResultItem().get());
    if (!cache || !cache->GetCache())
        return false;
    boost::shared_ptr<INTERNAL_IFC::IUnknownIfc> state;
    if (!cache->GetCache()->GetObject(ITEMPROP_VIEW_STATE, &state) || !state)
        return false;
    return face->RestoreViewState(state);
}
