// The result item wrapper.
#include "resultitemwrapper.h"

#include <oleauto.h>
#include <boost/make_shared.hpp>

#include "ErrorReport.h"
#include "LibraryGlobals.h"
#include "NumberFormatStruct.h"
#include "ProgressHelper.h"

namespace {

const HRESULT E_NO_RESULT_SOURCE = static_cast<HRESULT>(0x80040612);
// One below the lowest date that GetModifiedText accepts, so it fails the range test there and
// gives an empty text.
const double kInvalidDate = -657435.0;

// Sends failures caught in this class to the log instead of a message box.
boost::shared_ptr<IDisplayErr> LogSink()
{
    return boost::make_shared<CDisplayToLog>();
}

// Turns the item's UTC time into a local OLE date, or kInvalidDate as soon as one conversion
// fails.
double ModifiedOleDate(INTERNAL_IFC::IContainerItemAttributes* attributes)
{
    FILETIME utc = {};
    attributes->GetModifiedTime(&utc);
    SYSTEMTIME universal = {};
    SYSTEMTIME local = {};
    if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
        return kInvalidDate;
    // Only the fields down to seconds are copied; milliseconds and the day of the week stay zero.
    SYSTEMTIME plain = {};
    plain.wYear = local.wYear;
    plain.wMonth = local.wMonth;
    plain.wDay = local.wDay;
    plain.wHour = local.wHour;
    plain.wMinute = local.wMinute;
    plain.wSecond = local.wSecond;
    double date = 0;
    if (!SystemTimeToVariantTime(&plain, &date))
        return kInvalidDate;
    return date;
}

} // namespace

CResultItemWrapper::CResultItemWrapper(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item) : m_item(item)
{
}

CResultItemWrapper::~CResultItemWrapper() = default;

INTERNAL_IFC::IContainerItemAttributes* CResultItemWrapper::GetAttributes()
{
    // A null outcome is not remembered, so an item without this face is cast again on each call.
    // The pointer is a view into the object that m_item holds and must not outlive it.
    if (!m_attributes)
        m_attributes = dynamic_cast<INTERNAL_IFC::IContainerItemAttributes*>(m_item.get());
    return m_attributes;
}

INTERNAL_IFC::ITokenizableItem* CResultItemWrapper::GetTokenizableItem()
{
    if (!m_tokenizable)
        m_tokenizable = dynamic_cast<INTERNAL_IFC::ITokenizableItem*>(m_item.get());
    return m_tokenizable;
}

INTERNAL_IFC::IContainerFile* CResultItemWrapper::GetFile()
{
    if (!m_file)
        m_file = dynamic_cast<INTERNAL_IFC::IContainerFile*>(m_item.get());
    return m_file;
}

boost::shared_ptr<INTERNAL_IFC::IContainer> CResultItemWrapper::GetContainer()
{
    // Unlike the casts, this dereferences m_item, so the wrapper needs a real item here. An empty
    // answer is asked for again next time.
    if (!m_container)
        m_container = m_item->GetContainer();
    return m_container;
}

// An item without attributes has no name: texts built on the name stay empty rather than crash.
CString CResultItemWrapper::GetFileName()
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    return attributes ? attributes->GetName() : CString();
}

// Joins path and name with nothing between them, so the container's path has to bring its own
// separator. Without a container only the name is left.
CString CResultItemWrapper::GetFullPath()
{
    boost::shared_ptr<INTERNAL_IFC::IContainer> container = GetContainer();
    return (container ? container->GetPath() : CString()) + GetFileName();
}

CString CResultItemWrapper::GetDisplayFolder()
{
    boost::shared_ptr<INTERNAL_IFC::IContainer> container = GetContainer();
    return container ? container->GetLocationText() : CString();
}

// Built like GetFullPath, but on the container's location text instead of its path.
CString CResultItemWrapper::GetDisplayPath()
{
    return GetDisplayFolder() + GetFileName();
}

// Takes the full path that the item itself reports; the container is not consulted.
CString CResultItemWrapper::GetDisplayName()
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    return attributes ? attributes->GetFullPath() : CString();
}

CString CResultItemWrapper::GetFolderText()
{
    boost::shared_ptr<INTERNAL_IFC::IContainer> container = GetContainer();
    CString text = container ? container->GetPath() : CString();
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    // Items of the file system kind are described by the container's path alone; other kinds add
    // their own location suffix.
    if (attributes && attributes->GetItemKind() != INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
        text += attributes->GetLocationSuffix();
    return text;
}

CString CResultItemWrapper::GetSizeText(const NUMBERFMTW* format)
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    if (!attributes || attributes->IsFolder())
        return CString();
    uint64_t bytes = attributes->GetSize();
    // Part of a kilobyte counts as a whole one: 2048 bytes give 2, 2049 give 3, and an empty file
    // gives 0.
    uint64_t kilobytes = bytes / 1024 + (bytes % 1024 ? 1 : 0);
    CString text(FormatNumber(kilobytes, format).c_str());
    text += L" ";
    text += PANEKIT::GetLanguageText(416, L"<no language>");
    return text;
}

CString CResultItemWrapper::GetModifiedText()
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    double date = attributes ? ModifiedOleDate(attributes) : kInvalidDate;
    wchar_t buffer[100] = {};
    // Outside this range, as for kInvalidDate, the buffer stays empty and so does the result.
    if (date >= -657434.0 && date <= 2958465.0)
    {
        SYSTEMTIME time = {};
        if (VariantTimeToSystemTime(date, &time))
            GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, 100);
        size_t length = wcslen(buffer);
        // The blank and the zero after it need two places. A date of 10 characters gets its blank
        // at index 10 and the zero at 11; length is then 11, and the time is written over that
        // zero with 89 characters of room.
        if (length < 99)
        {
            buffer[length++] = L' ';
            buffer[length] = 0;
        }
        if (VariantTimeToSystemTime(date, &time) && length < 99)
            GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer + length, static_cast<int>(100 - length));
    }
    return CString(buffer);
}

CString CResultItemWrapper::GetDetailsSuffix(const NUMBERFMTW* format)
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    CString text(L"   ");
    CString part;
    // A folder shows only its time. Everything else shows size and time, and an item without
    // attributes comes here too, with both parts empty.
    if (attributes && attributes->IsFolder())
        part.Format(L"(%s)", static_cast<const wchar_t*>(GetModifiedText()));
    else
        part.Format(L"(%s,  %s)", static_cast<const wchar_t*>(GetSizeText(format)),
                    static_cast<const wchar_t*>(GetModifiedText()));
    return text + part;
}

CString CResultItemWrapper::GetDescription()
{
    return GetFullPath() + GetDetailsSuffix(nullptr);
}

boost::shared_ptr<INTERNAL_IFC::IResultSource> CResultItemWrapper::GetResultSource()
{
    INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
    return attributes ? attributes->GetSource() : boost::shared_ptr<INTERNAL_IFC::IResultSource>();
}

// The result code is dropped; callers can tell a failure only by an empty manager.
boost::shared_ptr<INTERNAL_IFC::IResultMgr> CResultItemWrapper::GetResultMgr()
{
    boost::shared_ptr<INTERNAL_IFC::IResultMgr> manager;
    if (boost::shared_ptr<INTERNAL_IFC::IResultSource> source = GetResultSource())
        (void)source->GetResultMgr(&manager);
    return manager;
}

// Goes from the item's attributes to its source, on to the result manager and from there to the
// traverse data. A gap anywhere is thrown, logged by the catch clauses and returned as an error
// code.
HRESULT CResultItemWrapper::GetTraverseData(boost::shared_ptr<INTERNAL_IFC::ITreewalkData>* data)
{
    HRESULT hr = S_OK;
    try
    {
        boost::shared_ptr<INTERNAL_IFC::IResultSource> source = GetResultSource();
        if (!source)
            throw CCP_Exception(E_NO_RESULT_SOURCE, L"Getting result source from item", 0, false, __LINE__);
        boost::shared_ptr<INTERNAL_IFC::IResultMgr> manager;
        ThrowIfFailed(source->GetResultMgr(&manager), L"Getting result mgr from source", __LINE__);
        // A call that succeeds but yields no manager counts as a failure too.
        if (!manager)
            throw CCP_Exception(E_NO_RESULT_SOURCE, L"Getting result mgr from source", 0, false, __LINE__);
        hr = manager->GetTraverseData(data);
        ThrowIfFailed(hr, L"Getting traverse data from source", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

// Opens the container at the first call that brings data and keeps it; later calls get the same
// one whatever they pass. If nothing was opened the result is empty, and the next call tries
// again. The reference is to a member, so it is valid only as long as the wrapper.
const boost::shared_ptr<INTERNAL_IFC::IContainer>&
CResultItemWrapper::GetOpenedContainer(boost::shared_ptr<INTERNAL_IFC::ITreewalkData> data,
                                       INTERNAL_IFC::IWorkProgress* progress)
{
    if (data && !m_openedContainer)
        (void)data->OpenContainer(GetContainer(), progress, &m_openedContainer);
    return m_openedContainer;
}

bool CResultItemWrapper::IsModifiable()
{
    HRESULT hr = S_OK;
    bool result = false;
    try
    {
        boost::shared_ptr<INTERNAL_IFC::ITreewalkData> data;
        ThrowIfFailed(GetTraverseData(&data), L"Getting traverse data from item", __LINE__);
        INTERNAL_IFC::IContainerItemAttributes* attributes = GetAttributes();
        // Tested before the container is opened, so items of other kinds never cause an opening.
        if (!attributes || attributes->GetItemKind() != INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM)
            return false;
        CProgressHelper progress;
        // The raw pointer stays valid because m_openedContainer holds the object. If the opening
        // failed, the cast of null gives null and the answer is false.
        auto modifiable = dynamic_cast<INTERNAL_IFC::IContainerModifiable*>(GetOpenedContainer(data, &progress).get());
        result = modifiable && modifiable->CanModifyItem(m_item);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return SUCCEEDED(hr) && result;
}

// Fetches the traverse data first, so an item without a result source fails even when the name
// would not change.
HRESULT CResultItemWrapper::Rename(const CString& newName, CString* finalName)
{
    HRESULT hr = S_OK;
    try
    {
        boost::shared_ptr<INTERNAL_IFC::ITreewalkData> data;
        hr = GetTraverseData(&data);
        ThrowIfFailed(hr, L"Getting traverse data from item", __LINE__);
        // An unchanged name succeeds without opening the container. The comparison is
        // case-sensitive, so a change of case alone goes on to RenameItem.
        if (GetFileName() == newName)
        {
            if (finalName)
                *finalName = newName;
            return hr;
        }
        CProgressHelper progress;
        auto modifiable = dynamic_cast<INTERNAL_IFC::IContainerModifiable*>(GetOpenedContainer(data, &progress).get());
        // Covers both a container that could not be opened and one that does not support changes.
        if (!modifiable)
            throw CCP_Exception(E_FAIL, L"Attempting rename on non-modifiable container", 0, false, __LINE__);
        hr = modifiable->RenameItem(m_item, newName, finalName);
        ThrowIfFailed(hr, L"Renaming item", __LINE__);
    }
    STANDARD_CATCH_CLAUSES(LogSink(), L"", hr)
    return hr;
}

boost::shared_ptr<INTERNAL_IFC::IHitSource> CResultItemWrapper::GetTextLines()
{
    INTERNAL_IFC::IContainerFile* file = GetFile();
    return file ? file->GetHitSource() : boost::shared_ptr<INTERNAL_IFC::IHitSource>();
}

int CResultItemWrapper::GetTextLineCount()
{
    boost::shared_ptr<INTERNAL_IFC::IHitSource> lines = GetTextLines();
    return lines ? lines->GetLineCount() : 0;
}

// Prefers the hits of the item's own lines and falls back to the count stored in its property
// cache. Without either the result is -1, which keeps "unknown" apart from zero hits.
int CResultItemWrapper::GetItemHitCount()
{
    if (boost::shared_ptr<INTERNAL_IFC::IHitSource> lines = GetTextLines())
        return lines->GetHitCount();
    int64_t value = -1;
    // A cast across to another face of the same object; items without a cache skip the lookup.
    if (auto cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(m_item.get()))
        if (IItemPropertyCache* properties = cache->GetCache())
            properties->GetValue(ITEMPROP_HIT_COUNT, &value);
    return static_cast<int>(value);
}
