#pragma once
// What a drag out of a result list needs around its data source in a test: a folder of the test's own with
// files, token fakes, a token provider standing for the list, and readers of the formats a drop target reads.
#include <afxole.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>
#include <boost/make_shared.hpp>
#include "FileListDataSource.h"
#include "ResultFixture.h"
#include "TempTreeUtil.h"

namespace DragDataFixture {

using ItemPtr = boost::shared_ptr<INTERNAL_IFC::IContainerItem>;

// A folder of the test's own with files in it, removed with everything the test made.
struct CScratchFolder : TempTree::CTree {
    CScratchFolder() : CTree(L"dragdata") {}
};

using ResultFixture::CAccess;
using ResultFixture::CToken;

// Stands for the list: fills the token list with the paths it was given, one per item, and counts its calls.
class CTokenProvider : public INTERNAL_IFC::ITokenProviderUI {
public:
    HRESULT GetTokenList(const std::vector<ItemPtr>* items, INTERNAL_IFC::IItemTokenList* tokens) override
    {
        ++calls;
        for (size_t i = 0; i < items->size() && i < paths.size(); ++i) {
            if (int(i) == stopAfter)
                break;
            tokens->AddToken(boost::make_shared<CToken>((*items)[i], paths[i]));
        }
        return result;
    }
    std::vector<CString> paths;
    HRESULT result = S_OK;
    int stopAfter = -1;
    int calls = 0;
};

// OLE on the test's thread for the scope; undone only when this scope started it.
struct COleScope {
    COleScope() : started(SUCCEEDED(OleInitialize(nullptr))) {}
    ~COleScope()
    {
        if (started)
            OleUninitialize();
    }
    bool started;
};

// One drag's data source, as the drag start sets it up; released at the end of the test.
struct CDrag {
    CDrag(CTokenProvider* provider, const std::vector<ItemPtr>& items, bool virtualItems)
        : source(new CFileListDataSource)
    {
        source->m_pTokenProvider = provider;
        source->m_items = items;
        source->m_tokenList->Clear();
        source->m_bPrepared = false;
        source->m_bExtract = virtualItems;
        source->DelayRenderData(CF_HDROP);
        if (!virtualItems)
            source->DelayRenderData(GetShellIdListFormat());
    }
    ~CDrag() { source->InternalRelease(); }
    IDataObject* Data() { return source->GetDataObject(); }
    CFileListDataSource* source;
};

inline FORMATETC Format(CLIPFORMAT format)
{
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The data object's answer for a format; result takes the answer's code.
inline bool GetMedium(IDataObject* data, CLIPFORMAT clip, STGMEDIUM* medium, HRESULT* result)
{
    FORMATETC format = Format(clip);
    HRESULT hr = data->GetData(&format, medium);
    if (result)
        *result = hr;
    return SUCCEEDED(hr);
}

// The paths of a CF_HDROP answer; the header is checked on the way.
inline std::vector<std::wstring> ReadDropFiles(IDataObject* data, HRESULT* result = nullptr)
{
    std::vector<std::wstring> paths;
    STGMEDIUM medium = {};
    if (!GetMedium(data, CF_HDROP, &medium, result))
        return paths;
    auto header = static_cast<const DROPFILES*>(GlobalLock(medium.hGlobal));
    EXPECT_EQ(20u, header->pFiles);
    EXPECT_EQ(0, header->pt.x);
    EXPECT_EQ(0, header->pt.y);
    EXPECT_FALSE(header->fNC);
    EXPECT_TRUE(header->fWide);
    GlobalUnlock(medium.hGlobal);
    HDROP drop = static_cast<HDROP>(medium.hGlobal);
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        wchar_t path[2048] = {};
        DragQueryFileW(drop, i, path, 2048);
        paths.push_back(path);
    }
    ReleaseStgMedium(&medium);
    return paths;
}

// The file system paths of a "Shell IDList Array" answer (parent ID list combined with each child).
inline std::vector<std::wstring> ReadShellIdList(IDataObject* data, HRESULT* result = nullptr)
{
    std::vector<std::wstring> paths;
    STGMEDIUM medium = {};
    if (!GetMedium(data, GetShellIdListFormat(), &medium, result))
        return paths;
    auto bytes = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
    auto cida = reinterpret_cast<const CIDA*>(bytes);
    auto parent = reinterpret_cast<PCIDLIST_ABSOLUTE>(bytes + cida->aoffset[0]);
    for (UINT i = 0; i < cida->cidl; ++i) {
        auto child = reinterpret_cast<PCUIDLIST_RELATIVE>(bytes + cida->aoffset[i + 1]);
        PIDLIST_ABSOLUTE full = ILCombine(parent, child);
        wchar_t path[MAX_PATH] = {};
        if (full && SHGetPathFromIDListW(full, path))
            paths.push_back(path);
        else
            paths.push_back(L"<no path>");
        ILFree(full);
    }
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    return paths;
}

inline std::vector<CLIPFORMAT> Offered(IDataObject* data)
{
    std::vector<CLIPFORMAT> formats;
    IEnumFORMATETC* list = nullptr;
    if (FAILED(data->EnumFormatEtc(DATADIR_GET, &list)) || !list)
        return formats;
    FORMATETC format;
    while (list->Next(1, &format, nullptr) == S_OK)
        formats.push_back(format.cfFormat);
    list->Release();
    return formats;
}

inline bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

inline ItemPtr FileItem(const std::wstring& path)
{
    size_t slash = path.find_last_of(L'\\');
    auto folder = boost::make_shared<ResultFixture::CContainer>(path.substr(0, slash + 1).c_str(),
                                                                path.substr(0, slash + 1).c_str());
    return boost::make_shared<ResultFixture::CItem>(folder, path.substr(slash + 1).c_str());
}

inline ItemPtr VirtualItem(const CString& archivePath, const CString& entry)
{
    auto archive =
        boost::make_shared<ResultFixture::CContainer>(archivePath, archivePath, INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    return boost::make_shared<ResultFixture::CItem>(archive, entry, 1, false, INTERNAL_IFC::ITEM_KIND_VIRTUAL);
}

} // namespace DragDataFixture
