// The operations that the library reaches by their place in an interface stand at those places: a host or
// sibling object built against these headers answers each call in the slot the library calls.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include "ContainerItem.h"
#include "ContentView.h"
#include "ContextMenuMgr.h"
#include "CustomListColumn.h"
#include "ExternalHTMLDoc.h"
#include "FileListDocument.h"
#include "FileStream.h"
#include "FakeExternalHTMLDoc.h"
#include "FileViewerApp.h"
#include "ItemTokens.h"
#include "Notifications.h"
#include "Observer.h"
#include "OutputEncoding.h"
#include "PreviewViewerApp.h"
#include "Publisher.h"
#include "ReportViewerApp.h"
#include "Reports.h"
#include "ResultList.h"
#include "RunningTasks.h"
#include "Search.h"
#include "SearchStatistics.h"
#include "SearchTerms.h"
#include "SessionSearch.h"
#include "TextLines.h"

namespace {

// The place of a virtual operation counted after the destructor (place 0). A pointer to a virtual member
// holds 1 + the byte offset of its vtable entry, and the destructor takes two entries.
template <class Member>
int Place(Member member)
{
    // The decoding below holds only where a pointer to member is two words, the function part and
    // the adjustment of the object pointer. On a compiler with another layout the build stops here
    // instead of giving wrong places.
    static_assert(sizeof(Member) == 2 * sizeof(uintptr_t), "pointer to member layout");
    uintptr_t words[2];
    // The language has no cast from a pointer to member to an integer, so the bytes are copied
    // out.
    std::memcpy(words, &member, sizeof words);
    // An even first word is the plain address of a function that is not virtual. The -1 matches no
    // expected place, so an operation that loses its virtual keyword fails its check.
    if ((words[0] & 1) == 0)
        return -1;
    // With 8-byte pointers, the first operation after the destructor sits at byte offset 16 and
    // its first word is 17. (17 - 1) / 8 gives entry 2, and taking off 1 for the second destructor
    // entry gives place 1. The second word is ignored because it only adjusts the object pointer
    // and says nothing about the entry.
    return static_cast<int>((words[0] - 1) / sizeof(void*)) - 1;
}

} // namespace

// The member has to be a name with a single overload, since the template cannot deduce its type
// from a set of them. Overloaded operations are cast to one signature first and compared without
// this macro. The streamed name tells which operation moved.
#define EXPECT_PLACE(place, member) EXPECT_EQ(place, Place(&member)) << #member

using namespace INTERNAL_IFC;
using INTERNAL_RESULT_LIST::IResultList;

// A place depends on the virtual operations declared before it. One more of them ahead of GetPath
// would turn its 4 into a 5 and shift the rest of IContainer too, while code built against the old
// order would go on calling the old entries. An addition that leaves these numbers alone has to
// come after the last place listed for its interface.
TEST(InterfacePlacesTest, ResultItems)
{
    EXPECT_PLACE(2, IContainerItem::GetContainer);
    EXPECT_PLACE(4, IContainer::GetPath);
    EXPECT_PLACE(5, IContainer::GetLocationText);
    EXPECT_PLACE(1, IContainerModifiable::CanModifyItem);
    EXPECT_PLACE(2, IContainerModifiable::RenameItem);
    EXPECT_PLACE(1, IContainerItemAttributes::GetName);
    EXPECT_PLACE(2, IContainerItemAttributes::GetSize);
    EXPECT_PLACE(3, IContainerItemAttributes::GetModifiedTime);
    // The step from 3 to 6 means that two more entries lie between these operations. They are not
    // checked by name here, but they have to stay, because the later places count them.
    EXPECT_PLACE(6, IContainerItemAttributes::IsFolder);
    EXPECT_PLACE(7, IContainerItemAttributes::GetItemKind);
    EXPECT_PLACE(8, IContainerItemAttributes::GetFullPath);
    EXPECT_PLACE(9, IContainerItemAttributes::GetLocationSuffix);
    EXPECT_PLACE(17, IContainerItemAttributes::GetSource);
    EXPECT_PLACE(2, IContainerItemAttributesModifiable::GetChangeCount);
    // For an operation that an interface inherits, the pointer has the type of the base that
    // declares it, so the place is counted in the table of that base.
    EXPECT_PLACE(3, IContainerFile::GetResultMgr);
    EXPECT_PLACE(4, IContainerFile::GetHitSource);
    EXPECT_PLACE(1, IContainerItemCache::GetCache);
    EXPECT_PLACE(4, IItemPropertyCache::SetValue);
    EXPECT_PLACE(5, IItemPropertyCache::SetObject);
    EXPECT_PLACE(9, IItemPropertyCache::GetValue);
    EXPECT_PLACE(10, IItemPropertyCache::GetObject);
    EXPECT_PLACE(2, ITokenizableItem::GetAccessToken);
    EXPECT_PLACE(3, ITokenizableItem::IsFileSystemItem);
    EXPECT_PLACE(2, IAccessToken::GetPath);
    EXPECT_PLACE(1, IResultSource::GetResultMgr);
    EXPECT_PLACE(3, ITreewalkData::OpenContainer);
    EXPECT_PLACE(1, ITreewalkData::ResolveFolder);
    EXPECT_PLACE(1, IResolvedFolder::GetFolderPath);
    // These carry on the places of IContainer from the top of the test. Each check stands alone,
    // so the order of the lines here has no effect; only the order of the declarations in the
    // header counts.
    EXPECT_PLACE(6, IContainer::GetPartCount);
    EXPECT_PLACE(7, IContainer::GetPart);
    EXPECT_PLACE(8, IContainer::IsLessThan);
    EXPECT_PLACE(1, IContainerPart::GetKind);
    EXPECT_PLACE(2, IContainerPart::GetText);
}

// The checks are of the kind that goes on after a failure, so one run lists every operation that
// moved. When one entry is added or lost, a whole run of places in one interface is off by the
// same amount, and the first line that fails shows roughly where it happened.
TEST(InterfacePlacesTest, ResultListAndHostDocuments)
{
    EXPECT_PLACE(4, IResultList::GetCount);
    EXPECT_PLACE(5, IResultList::GetItemByIndex);
    EXPECT_PLACE(6, IResultList::GetItem);
    EXPECT_PLACE(10, IResultList::Find);
    EXPECT_PLACE(16, IResultList::GetTotalCount);
    EXPECT_PLACE(23, IResultList::GetItemAt);
    EXPECT_PLACE(27, IResultList::IndexOf);
    EXPECT_PLACE(28, IResultList::IndexOfItem);
    EXPECT_PLACE(29, IResultList::FindIndices);
    EXPECT_PLACE(30, IResultList::GetItems);
    EXPECT_PLACE(38, IResultList::ForEach);

    // Counting starts again with each interface, so equal numbers in different groups have nothing
    // to do with each other.
    EXPECT_PLACE(1, IFileListDocument::GetSelectedResultList);
    EXPECT_PLACE(2, IFileListDocument::GetResultList);
    EXPECT_PLACE(7, IFileListDocument::RemoveItems);
    EXPECT_PLACE(8, IFileListDocument::OnSelectionChanged);
    EXPECT_PLACE(9, IFileListDocument::ExtractTokens);
    EXPECT_PLACE(10, IFileListDocument::GetSelectedCount);
    EXPECT_PLACE(12, IFileListDocument::SetSelectedItems);
    EXPECT_PLACE(14, IFileListDocument::PrepareSort);
    EXPECT_PLACE(19, IFileListDocument::GetAllColumns);
    EXPECT_PLACE(20, IFileListDocument::ApplyFilter);
    EXPECT_PLACE(21, IFileListDocument::IsFilterBarVisible);
    EXPECT_PLACE(22, IFileListDocument::Sort);
    EXPECT_PLACE(23, IFileListDocument::GetSortOrder);
    EXPECT_PLACE(24, IFileListDocument::CompleteItems);
    EXPECT_PLACE(25, IFileListDocument::EndCompleteItems);

    EXPECT_PLACE(1, IFileListContainer::GetConfig);
    EXPECT_PLACE(2, IFileListContainer::GetListConfig);
    EXPECT_PLACE(3, IFileListContainer::GetMenuOwner);
    EXPECT_PLACE(4, IFileListContainer::CanModifyItems);
    EXPECT_PLACE(5, IFileListContainer::GetCommandWindow);
    EXPECT_PLACE(8, IFileListContainer::GetPreviewHits);
    EXPECT_PLACE(9, IFileListContainer::OpenItemFile);
    // The row source is an interface of its own, with places 1 and 2, and does not continue the
    // numbers of the container above.
    EXPECT_PLACE(1, IFileListRowSource::IsValueReady);
    EXPECT_PLACE(2, IFileListRowSource::GetCellData);
}

// The getters and setters of a column are pinned one by one because many of them could trade
// places without any compile error in code that calls them by name. Only a caller that goes by
// place would notice, by reaching the wrong operation.
TEST(InterfacePlacesTest, ColumnsMenusAndSearch)
{
    EXPECT_PLACE(1, ICustomListColumn::GetSharedPtr);
    EXPECT_PLACE(3, ICustomListColumn::SaveSettings);
    EXPECT_PLACE(4, ICustomListColumn::GetSortAscendingDefault);
    EXPECT_PLACE(5, ICustomListColumn::GetPosition);
    EXPECT_PLACE(6, ICustomListColumn::GetWidth);
    EXPECT_PLACE(7, ICustomListColumn::GetName);
    EXPECT_PLACE(8, ICustomListColumn::GetAlignment);
    EXPECT_PLACE(9, ICustomListColumn::IsVisible);
    EXPECT_PLACE(11, ICustomListColumn::IsActive);
    EXPECT_PLACE(12, ICustomListColumn::GetType);
    EXPECT_PLACE(13, ICustomListColumn::GetFilterText);
    EXPECT_PLACE(15, ICustomListColumn::SetAutoWidth);
    EXPECT_PLACE(16, ICustomListColumn::GetAutoWidth);
    EXPECT_PLACE(17, ICustomListColumn::SetSortAscending);
    EXPECT_PLACE(18, ICustomListColumn::SetPosition);
    EXPECT_PLACE(19, ICustomListColumn::SetWidth);
    EXPECT_PLACE(20, ICustomListColumn::SetVisible);
    EXPECT_PLACE(22, ICustomListColumn::SetFilterText);

    // The cast picks the form of Initialize that takes a document, a menu, an unsigned number and
    // an int. The plain name would be ambiguous if there are several forms, and the type also pins
    // the parameters: changing one of them in the header stops the build here.
    typedef HRESULT (IContextMenuMgr::*FillPopup)(IMenuDocument*, CMenu*, UINT, int);
    EXPECT_EQ(1, Place(static_cast<FillPopup>(&IContextMenuMgr::Initialize)));
    EXPECT_PLACE(5, IContextMenuMgr::InvokeCommand);
    EXPECT_PLACE(7, IContextMenuMgr::HandleMenuMsg);
    EXPECT_PLACE(1, IMenuDocument::GetOwner);
    EXPECT_PLACE(2, IMenuDocument::CanModify);
    EXPECT_PLACE(3, IMenuDocument::ExecuteCommand);
    EXPECT_PLACE(4, IMenuDocument::GetItems);
    EXPECT_PLACE(1, ITokenExtractParms::GetOption1);
    EXPECT_PLACE(4, ITokenExtractParms::GetOption4);

    // Places this high rest on a long row of earlier entries, so a change to any operation
    // declared before these two shows up here even though the earlier ones are not listed.
    EXPECT_PLACE(22, IResultMgr::WasCancelled);
    EXPECT_PLACE(23, IResultMgr::GetTraverseData);
    EXPECT_PLACE(1, IFileStream::Close);
}

// Several of these interfaces have operations with the same name, such as GetText, GetName or
// IsSelected, at different places. The qualified name in each check selects the table that is
// meant.
TEST(InterfacePlacesTest, TextLinesTermsAndViewerHost)
{
    EXPECT_PLACE(1, ITextLine::GetText);
    EXPECT_PLACE(2, ITextLine::GetLineNumber);
    EXPECT_PLACE(4, ITextLine::GetOffset);
    EXPECT_PLACE(5, ITextLine::GetHitSource);
    EXPECT_PLACE(6, ITextLine::IsSelected);
    EXPECT_PLACE(7, ITextLine::SetSelected);
    EXPECT_PLACE(11, ITextLine::GetTextCopy);
    EXPECT_PLACE(13, ITextLine::GetSurrounding);
    EXPECT_PLACE(14, ITextLine::GetColorSource);
    EXPECT_PLACE(1, ITextLineColorSource::GetColor);
    EXPECT_PLACE(2, ITextLineHitSource::GetHits);
    EXPECT_PLACE(1, ITextLineSurrounding::GetLinesBefore);
    EXPECT_PLACE(2, ITextLineSurrounding::GetLinesAfter);
    EXPECT_PLACE(3, ITextLineSurrounding::SetExpanded);
    EXPECT_PLACE(4, ITextLineSurrounding::IsExpanded);
    EXPECT_PLACE(5, ITextLineSurrounding::HasExpandedState);
    EXPECT_PLACE(6, ITextLineSurrounding::SetSelected);
    EXPECT_PLACE(7, ITextLineSurrounding::IsSelected);

    // The hit source's first operation gives the item it belongs to.
    EXPECT_PLACE(1, ITextLineList::GetItem);
    EXPECT_PLACE(2, ITextLineList::GetCount);
    EXPECT_PLACE(3, ITextLineList::GetAt);
    EXPECT_PLACE(4, ITextLineList::GetLinesAt);
    EXPECT_PLACE(6, ITextLineList::GetHitCount);
    EXPECT_PLACE(8, ITextLineList::Contains);
    EXPECT_PLACE(9, ITextLineList::HasLine);
    EXPECT_PLACE(10, ITextLineList::IsComplete);
    EXPECT_PLACE(11, ITextLineList::GetNext);
    EXPECT_PLACE(12, ITextLineList::GetPrevious);
    EXPECT_PLACE(13, ITextLineList::GetFirst);
    EXPECT_PLACE(14, ITextLineList::GetLast);
    // Five entries, places 15 to 19, lie between GetLast and this one. Removing one that seems
    // unneeded would move GetNameLine to 19.
    EXPECT_PLACE(20, ITextLineList::GetNameLine);

    // The first operation checked here is at place 5, so four entries after the destructor come
    // before it and have to keep their number.
    EXPECT_PLACE(5, ISearchTermMgr::GetTerms);
    EXPECT_PLACE(6, ISearchTermMgr::ApplyConfig);
    EXPECT_PLACE(1, ISearchTerm::GetText);
    EXPECT_PLACE(2, ISearchTerm::GetName);
    EXPECT_PLACE(3, ISearchTerm::GetId);
    EXPECT_PLACE(4, ISearchTerm::GetNumber);
    EXPECT_PLACE(7, ISearchTerm::GetHighlight);
    EXPECT_PLACE(1, ISearchTermHighlight::GetTextColor);
    EXPECT_PLACE(2, ISearchTermHighlight::GetColor);
    EXPECT_PLACE(5, ISearchTermHighlight::IsEnabled);
    EXPECT_PLACE(6, ISearchTermHighlight::SetEnabled);

    EXPECT_PLACE(1, IFileViewerApp::GetConfig);
    EXPECT_PLACE(3, IFileViewerApp::UpdateHitStatus);
    EXPECT_PLACE(4, IFileViewerApp::OpenAtLine);
    EXPECT_PLACE(5, IFileViewerApp::Notify);
    EXPECT_PLACE(6, IFileViewerApp::GetSearchHistory);
    EXPECT_PLACE(7, IFileViewerApp::GetCurrentItem);
    EXPECT_PLACE(8, IFileViewerApp::GetSearchTermMgr);
    EXPECT_PLACE(9, IFileViewerApp::GetWordWrap);
    EXPECT_PLACE(10, IFileViewerApp::SetWordWrap);
}

// The document that a contents view asks for its state is the largest group here. Places 4, 8 and
// 11 are left out of the list but are still counted, so they cannot be dropped from the interface
// either.
TEST(InterfacePlacesTest, ContentsSummaryAndPreviewHost)
{
    EXPECT_PLACE(1, IContentViewDocument::GetChangeCount);
    EXPECT_PLACE(2, IContentViewDocument::IsLineView);
    EXPECT_PLACE(3, IContentViewDocument::GetWordWrap);
    EXPECT_PLACE(5, IContentViewDocument::GetViewOptions);
    EXPECT_PLACE(6, IContentViewDocument::Zoom);
    EXPECT_PLACE(7, IContentViewDocument::GetResultList);
    EXPECT_PLACE(9, IContentViewDocument::IsResultListReady);
    EXPECT_PLACE(10, IContentViewDocument::IsExpanded);
    EXPECT_PLACE(12, IContentViewDocument::HasMessage);
    EXPECT_PLACE(13, IContentViewDocument::GetMessageTitle);
    EXPECT_PLACE(14, IContentViewDocument::GetMessageDetails);
    EXPECT_PLACE(15, IContentViewDocument::GetConfig);
    EXPECT_PLACE(16, IContentViewDocument::GetSearchTermMgr);
    EXPECT_PLACE(17, IContentViewDocument::Notify);

    EXPECT_PLACE(5, ISearchStatistics::GetMessages);
    EXPECT_PLACE(6, ISearchStatistics::GetItemCount);
    EXPECT_PLACE(7, ISearchStatistics::GetTotals);
    EXPECT_PLACE(1, ISearchStatsDocument::GetStatistics);
    EXPECT_PLACE(2, ISearchStatsDocument::GetStatisticsContext);
    EXPECT_PLACE(3, ISearchStatsDocument::IsSummaryAvailable);
    EXPECT_PLACE(4, ISearchStatsDocument::IsSummarySuppressed);

    // The color target is a separate object that the preview host hands out at its place 4, so
    // both steps of that path are pinned: getting the target and then giving it the configuration.
    EXPECT_PLACE(1, IPreviewColorTarget::ApplyConfig);
    EXPECT_PLACE(4, IPreviewViewerApp::GetColorTarget);

    // This order is checked against the abstract interface. How an implementation behaves when
    // called through it is checked further down with the fake document.
    EXPECT_PLACE(2, IExternalHTMLDoc::ExtractPage);
    EXPECT_PLACE(3, IExternalHTMLDoc::GetPageFromUri);
    EXPECT_PLACE(4, IExternalHTMLDoc::GetPageFromId);
    EXPECT_PLACE(5, IExternalHTMLDoc::GetPageId);
    EXPECT_PLACE(6, IExternalHTMLDoc::GetPageUri);
    EXPECT_PLACE(7, IExternalHTMLDoc::GetPageCount);
    EXPECT_PLACE(8, IExternalHTMLDoc::CheckPage);
}

// ISearchSession and ISessionSearch are different interfaces in spite of their names. The first
// gives the current search, and the second gives the state and results of a search, so a swap of
// the two names would be easy to miss without the separate numbers.
TEST(InterfacePlacesTest, ReportsSessionAndEncoder)
{
    EXPECT_PLACE(1, IReportViewerApp::GetConfig);
    EXPECT_PLACE(2, IReportViewerApp::GetItemSource);
    EXPECT_PLACE(3, IReportViewerApp::GetWordWrap);

    EXPECT_PLACE(4, ISearchSession::GetCurrentSearch);
    EXPECT_PLACE(5, ISessionSearch::GetState);
    EXPECT_PLACE(6, ISessionSearch::GetResults);
    // The same number as GetResults above, but in the table of another interface.
    EXPECT_PLACE(6, ISearchState::IsComplete);
    EXPECT_PLACE(8, ISearchResults::GetResultList);

    EXPECT_PLACE(2, IOutputEncoding::GetBOM);
}

// A task and a notice are each reached in two steps, first the document that holds the list and
// then the entry, and both steps are checked. GetItem of a task is at 5 after GetElapsedMs at 3,
// so one unlisted entry lies between them.
TEST(InterfacePlacesTest, TasksAndNotices)
{
    EXPECT_PLACE(1, IRunningTasksDocument::GetTasks);
    EXPECT_PLACE(2, IRunningTasksDocument::GetRefreshInterval);
    EXPECT_PLACE(3, IRunningTasksDocument::GetEmptyListFlag);
    EXPECT_PLACE(1, IRunningTask::GetName);
    EXPECT_PLACE(2, IRunningTask::GetStatusText);
    EXPECT_PLACE(3, IRunningTask::GetElapsedMs);
    EXPECT_PLACE(5, IRunningTask::GetItem);
    EXPECT_PLACE(6, IRunningTask::Stop);
    EXPECT_PLACE(7, IRunningTask::IsHighlighted);

    EXPECT_PLACE(1, INotificationDoc::GetLastChangeTime);
    EXPECT_PLACE(2, INotificationDoc::GetCount);
    EXPECT_PLACE(3, INotificationDoc::GetItem);
    EXPECT_PLACE(4, INotificationDoc::Sort);
    EXPECT_PLACE(5, INotificationDoc::GetSortOrder);
    EXPECT_PLACE(3, INotificationItem::GetKind);
    // The four column texts have to stay next to each other and in rising order, at places 4 to 7,
    // directly after the kind.
    EXPECT_PLACE(4, INotificationItem::GetColumnText1);
    EXPECT_PLACE(5, INotificationItem::GetColumnText2);
    EXPECT_PLACE(6, INotificationItem::GetColumnText3);
    EXPECT_PLACE(7, INotificationItem::GetColumnText4);
    EXPECT_PLACE(1, IPublisher::Subscribe);

    // Both forms of Notify, in the order they are declared.
    typedef long (IObserver::*PlainNotify)(void*, unsigned int);
    // The two forms differ only in the last parameter, so each needs its own pointer type to be
    // picked out. If they traded places, a caller using place 1 would reach the form that expects
    // a third argument it never passed.
    typedef long (IObserver::*ParmsNotify)(void*, unsigned int, const boost::shared_ptr<IUnknownParms>&);
    EXPECT_EQ(1, Place(static_cast<PlainNotify>(&IObserver::Notify)));
    EXPECT_EQ(2, Place(static_cast<ParmsNotify>(&IObserver::Notify)));
}

// Runs the fake through a reference to the interface, so each call takes the virtual path that a
// user of the document takes. Page numbers, ids and addresses have to lead back to each other:
// page 2 gives an id, and that id gives page 2 again.
TEST(InterfacePlacesTest, ExternalPageDocumentFakeKeepsTheProtocol)
{
    CFakeExternalHTMLDoc pages(3);
    IExternalHTMLDoc& doc = pages;
    int count = 0, page = -1;
    // The values these calls fill in are used by later steps, so a failure ends the test instead
    // of letting it go on with stale ones.
    ASSERT_EQ(S_OK, doc.GetPageCount(&count));
    EXPECT_EQ(3, count);
    std::wstring id, uri;
    ASSERT_EQ(S_OK, doc.GetPageId(2, &id));
    EXPECT_EQ(L"page2_content", id);
    ASSERT_EQ(S_OK, doc.GetPageFromId(id, &page));
    EXPECT_EQ(2, page);
    ASSERT_EQ(S_OK, doc.GetPageUri(1, &uri));
    ASSERT_EQ(S_OK, doc.GetPageFromUri(uri, &page));
    EXPECT_EQ(1, page);
    // S_FALSE passes the SUCCEEDED macro, so a caller has to compare with S_OK before it uses the
    // page number.
    EXPECT_EQ(S_FALSE, doc.GetPageFromUri(L"about:blank", &page)) << "the placeholder is no page file";
    // The state of a page comes back in the return value itself. The casts give both sides of the
    // comparison the same type.
    EXPECT_EQ(HRESULT(IExternalHTMLDoc::PAGE_NEEDS_EXTRACT), doc.CheckPage(1));
    // The request below is null and names no page, so this field tells the fake which one the
    // extraction produces. Page 1 then goes from needing extraction to ready, which is why
    // CheckPage is called once before and once after.
    pages.nextPage = 1;
    EXPECT_EQ(S_OK, doc.ExtractPage(boost::shared_ptr<CPageRequest>(), nullptr));
    EXPECT_EQ(HRESULT(IExternalHTMLDoc::PAGE_READY), doc.CheckPage(1));
}

// A report leads to its styles, a style to its formats and fields, and each of these four has a
// table of its own. Small operations such as GetId and GetName come at different places in them,
// for example GetId at 10 in a report but at 1 in a style.
TEST(InterfacePlacesTest, ReportObjects)
{
    EXPECT_PLACE(1, IReportsMgr::GetReportList);
    EXPECT_PLACE(2, IReportsMgr::SaveReportList);
    EXPECT_PLACE(3, IReportsMgr::Generate);
    EXPECT_PLACE(6, IReportsMgr::ConvertToHtml);

    EXPECT_PLACE(1, IReport::GetName);
    EXPECT_PLACE(3, IReport::GetStyles);
    EXPECT_PLACE(4, IReport::GetCurrentStyle);
    EXPECT_PLACE(5, IReport::SelectStyleAndFormat);
    EXPECT_PLACE(6, IReport::SetCurrentStyle);
    EXPECT_PLACE(7, IReport::SetUsesSelectedItems);
    EXPECT_PLACE(8, IReport::UsesSelectedItems);
    EXPECT_PLACE(9, IReport::NeedsCompleteSearch);
    EXPECT_PLACE(10, IReport::GetId);
    EXPECT_PLACE(11, IReport::UsesSearchResults);
    EXPECT_PLACE(12, IReport::IsGrey);

    EXPECT_PLACE(1, IReportStyle::GetId);
    EXPECT_PLACE(2, IReportStyle::GetName);
    EXPECT_PLACE(3, IReportStyle::GetFormats);
    EXPECT_PLACE(5, IReportStyle::GetFields);
    EXPECT_PLACE(6, IReportStyle::SetCurrentFormat);
    EXPECT_PLACE(7, IReportStyle::GetCurrentFormat);

    EXPECT_PLACE(1, IReportFormat::GetId);
    EXPECT_PLACE(2, IReportFormat::GetName);
    EXPECT_PLACE(3, IReportFormat::GetCaption);
    EXPECT_PLACE(4, IReportFormat::HasOption);
    EXPECT_PLACE(5, IReportFormat::SetOption);
    EXPECT_PLACE(6, IReportFormat::GetExtension);
    EXPECT_PLACE(7, IReportFormat::GetFilter);
    EXPECT_PLACE(8, IReportFormat::IsGrey);
    // This pins the value of a constant and not a place. Putting a new format ahead of it in the
    // enumeration would change the number without any error where the name is used.
    EXPECT_EQ(3, int(IReportFormat::FORMAT_HTML));

    // Fields begin with GetName at 3, unlike styles and formats, where GetName is at 2. Code for
    // one cannot be carried over to another by number.
    EXPECT_PLACE(3, IReportField::GetName);
    EXPECT_PLACE(8, IReportField::IsOrdered);
    EXPECT_PLACE(10, IReportField::IsActive);
    EXPECT_PLACE(11, IReportField::SetActive);
    EXPECT_PLACE(12, IReportField::GetPosition);
    EXPECT_PLACE(13, IReportField::SetPosition);
}
