// The texts of result items (files, folders, archive entries), their traversal data, renaming and hit counts.
#include <gtest/gtest.h>
#include <windows.h>
#include "DialogTestUtil.h"
#include "LibraryGlobals.h"
#include "CStringPrinter.h"
#include "ResultFixture.h"
#include "resultitemwrapper.h"

using namespace ResultFixture;

namespace {

// A number format independent of the locale. The separators are static because the returned
// structure only points at them; local arrays would be gone once the function returns.
NUMBERFMTW GroupedFormat()
{
    static wchar_t decimal[] = L".";
    static wchar_t thousand[] = L",";
    NUMBERFMTW format = {};
    format.NumDigits = 0;
    format.LeadingZero = 1;
    format.Grouping = 3;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    format.NegativeOrder = 1;
    return format;
}

// The unit is taken from the loaded language, so the expected texts do not depend on which
// language that is.
CString Unit()
{
    return CString(L" ") + PANEKIT::GetLanguageText(416, L"<no language>");
}

// The local date and time texts of a UTC time as the user's locale writes them.
CString LocalDateTime(const FILETIME& utc)
{
    SYSTEMTIME universal, local;
    FileTimeToSystemTime(&utc, &universal);
    // A null time zone means the current one. The daylight saving rule is applied for the date
    // being converted, not for today.
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    local.wMilliseconds = 0;
    local.wDayOfWeek = 0;
    wchar_t date[100], time[100];
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, date, 100);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, time, 100);
    return CString(date) + L" " + time;
}

// A size in bytes and the number expected in front of the unit. Every started kilobyte counts:
// 1025 bytes give 2, and 5000000000 / 1024 = 4882812.5 gives 4,882,813.
struct SizeCase
{
    uint64_t bytes;
    const wchar_t* kilobytes;
};

TEST(ResultItemWrapper, SizeInKilobytesRoundedUp)
{
    auto folder = boost::make_shared<CContainer>(L"C:\\Data\\", L"C:\\Data\\");
    NUMBERFMTW format = GroupedFormat();
    const SizeCase cases[] = {{0, L"0"},       {1, L"1"},          {1024, L"1"},
                              {1025, L"2"},    {1048576, L"1,024"}, {5000000000ULL, L"4,882,813"}};
    for (const SizeCase& c : cases)
    {
        CResultItemWrapper item(boost::make_shared<CItem>(folder, L"a.txt", c.bytes));
        EXPECT_EQ(CString(c.kilobytes) + Unit(), item.GetSizeText(&format)) << c.bytes;
    }
    // A folder has no size text at all, not even a unit, although this item carries 4096 bytes.
    CResultItemWrapper sub(boost::make_shared<CItem>(folder, L"sub", 4096, true));
    EXPECT_EQ(CString(), sub.GetSizeText(&format));
}

TEST(ResultItemWrapper, TextsOfAFileAFolderAndAnArchiveEntry)
{
    // The two paths of a container serve different texts. The full path is the first one plus the
    // name, the display path the second one plus the name, with no separator added. For the
    // archive entry below this gives "pack.zipinner.txt".
    auto folder = boost::make_shared<CContainer>(L"C:\\Data\\", L"C:\\Data\\");
    auto archive = boost::make_shared<CContainer>(L"C:\\Data\\pack.zip\\docs\\", L"C:\\Data\\pack.zip",
                                                  INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    const FILETIME when = UtcTime(2024, 3, 9, 14, 5, 30);
    NUMBERFMTW format = GroupedFormat();
    const CString stamp = LocalDateTime(when);

    auto file = boost::make_shared<CItem>(folder, L"report.txt", 2049);
    file->modified = when;
    CResultItemWrapper fileItem(file);
    EXPECT_EQ(L"report.txt", fileItem.GetFileName());
    EXPECT_EQ(L"C:\\Data\\report.txt", fileItem.GetFullPath());
    EXPECT_EQ(L"C:\\Data\\report.txt", fileItem.GetDisplayPath());
    EXPECT_EQ(L"C:\\Data\\report.txt", fileItem.GetDisplayName());
    EXPECT_EQ(L"C:\\Data\\", fileItem.GetFolderText());
    EXPECT_EQ(stamp, fileItem.GetModifiedText());
    // 2049 bytes are one more than two kilobytes and so are shown as 3.
    EXPECT_EQ(L"   (3" + Unit() + L",  " + stamp + L")", fileItem.GetDetailsSuffix(&format));

    auto sub = boost::make_shared<CItem>(folder, L"sub", 0, true);
    sub->modified = when;
    CResultItemWrapper subItem(sub);
    // Without a size the comma goes too, so a folder's suffix holds the time stamp alone.
    EXPECT_EQ(L"   (" + stamp + L")", subItem.GetDetailsSuffix(&format));
    EXPECT_EQ(L"C:\\Data\\sub   (" + stamp + L")", subItem.GetDescription());

    auto entry = boost::make_shared<CItem>(archive, L"inner.txt", 10, false, INTERNAL_IFC::ITEM_KIND_VIRTUAL);
    // The suffix shows up in the folder text only; the full path and the display path stay without
    // it.
    entry->suffix = L" (docs)";
    entry->modified = when;
    CResultItemWrapper entryItem(entry);
    EXPECT_EQ(L"C:\\Data\\pack.zip\\docs\\inner.txt", entryItem.GetFullPath());
    EXPECT_EQ(L"C:\\Data\\pack.zipinner.txt", entryItem.GetDisplayPath());
    EXPECT_EQ(L"C:\\Data\\pack.zip\\docs\\ (docs)", entryItem.GetFolderText());
    // Only the beginning is compared: the full path, three blanks and the opening bracket. What
    // follows in the brackets is left open.
    EXPECT_TRUE(entryItem.GetDescription().Find(L"C:\\Data\\pack.zip\\docs\\inner.txt   (") == 0);
}

TEST(ResultItemWrapper, TimesOutsideTheDateRangeGiveNoDateText)
{
    auto folder = boost::make_shared<CContainer>(L"C:\\", L"C:\\");
    NUMBERFMTW format = GroupedFormat();
    // A file time with its highest bit set cannot be converted to a calendar date. The date text
    // is then empty, but the size and the comma in the suffix stay.
    FILETIME never = {0xFFFFFFFF, 0xFFFFFFFF};
    for (FILETIME time : {never})
    {
        auto file = boost::make_shared<CItem>(folder, L"a", 1);
        file->modified = time;
        CResultItemWrapper item(file);
        EXPECT_EQ(CString(), item.GetModifiedText());
        EXPECT_EQ(L"   (1" + Unit() + L",  )", item.GetDetailsSuffix(&format));
    }
}

// The fake item counts how often it is asked for its container. Three methods that need it lead to
// one question, so the wrapper keeps the first answer.
TEST(ResultItemWrapper, ContainerIsFetchedOnce)
{
    auto file = boost::make_shared<CItem>(boost::make_shared<CContainer>(L"C:\\", L"C:\\"), L"a");
    CResultItemWrapper item(file);
    item.GetFullPath();
    item.GetDisplayPath();
    item.GetContainer();
    EXPECT_EQ(1, file->containerCalls);
}

// An item linked to a folder and a result source, as renaming needs both: the source leads to the
// traversal that opens the container, and the folder records the renames it receives.
struct CRenameFixture
{
    CRenameFixture()
        : folder(boost::make_shared<CContainer>(L"C:\\Data\\", L"C:\\Data\\")),
          source(boost::make_shared<CResultSource>()), file(boost::make_shared<CItem>(folder, L"Name.txt"))
    {
        file->source = source;
    }
    // The folder must be declared before the file. Members are initialised in the order of
    // declaration, and the file is built from the folder.
    boost::shared_ptr<CContainer> folder;
    boost::shared_ptr<CResultSource> source;
    boost::shared_ptr<CItem> file;
};

TEST(ResultItemWrapper, RenameLeavesAnUnchangedNameAlone)
{
    CRenameFixture f;
    CResultItemWrapper item(f.file);
    CString final;
    // An equal name is a success that still fills the output, but it neither opens the container
    // nor calls its rename.
    EXPECT_EQ(S_OK, item.Rename(L"Name.txt", &final));
    EXPECT_EQ(L"Name.txt", final);
    EXPECT_TRUE(f.folder->renames.empty());
    EXPECT_EQ(0, f.source->resultMgr->traverse->openCount);

    // A change of letter case goes to the container; the container names the result.
    EXPECT_EQ(S_OK, item.Rename(L"name.txt", &final));
    ASSERT_EQ(1u, f.folder->renames.size());
    EXPECT_EQ(L"name.txt", f.folder->renames[0]);
    // The container's answer differs from the requested name, which shows that the output comes
    // from the container and is not a copy of the argument.
    EXPECT_EQ(L"name.txt-final", final);

    // The opened container is kept: a second rename opens nothing.
    EXPECT_EQ(S_OK, item.Rename(L"other.txt", &final));
    EXPECT_EQ(1, f.source->resultMgr->traverse->openCount);
}

TEST(ResultItemWrapper, RenameFailures)
{
    DialogTest::CLogCapture log;
    {
        CRenameFixture f;
        // The error code of the container must reach the caller unchanged, not be replaced by a
        // general one.
        f.folder->renameResult = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        CResultItemWrapper item(f.file);
        CString final = L"kept";
        EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), item.Rename(L"b.txt", &final));
    }
    {
        CRenameFixture f;
        // The traversal now hands out a CPlainContainer. Renaming fails with E_FAIL and leaves the
        // output as it was, and the item counts as not modifiable.
        f.source->resultMgr->traverse->openedReplacement = boost::make_shared<CPlainContainer>(L"C:\\Data\\");
        CResultItemWrapper item(f.file);
        CString final = L"kept";
        EXPECT_EQ(E_FAIL, item.Rename(L"b.txt", &final));
        EXPECT_EQ(L"kept", final);
        EXPECT_FALSE(item.IsModifiable());
    }
    {
        CRenameFixture f;
        // Without a result source the container cannot be opened. The caller gets a code of its
        // own for this case, and no rename reaches the folder.
        f.file->source.reset();
        CResultItemWrapper item(f.file);
        CString final;
        EXPECT_EQ(static_cast<HRESULT>(0x80040612), item.Rename(L"b.txt", &final));
        EXPECT_TRUE(f.folder->renames.empty());
    }
}

TEST(ResultItemWrapper, IsModifiable)
{
    DialogTest::CLogCapture log;
    CRenameFixture f;
    // Each check uses a new wrapper, because a wrapper keeps the container it has opened and an
    // earlier check could influence a later one.
    EXPECT_TRUE(CResultItemWrapper(f.file).IsModifiable());
    f.folder->canModify = false;
    EXPECT_FALSE(CResultItemWrapper(f.file).IsModifiable());

    // An archive entry is never modifiable, and no container is opened to find that out.
    CRenameFixture virtualItem;
    // Only the kind of the item changes. Its folder would still allow changes, so the false answer
    // comes from the kind alone.
    virtualItem.file->kind = INTERNAL_IFC::ITEM_KIND_VIRTUAL;
    EXPECT_FALSE(CResultItemWrapper(virtualItem.file).IsModifiable());
    EXPECT_EQ(0, virtualItem.source->resultMgr->traverse->openCount);

    // Without a result source: false, logged by the traversal step and by the test itself.
    size_t before = log->Errors().size();
    f.file->source.reset();
    CResultItemWrapper item(f.file);
    EXPECT_FALSE(item.IsModifiable());
    // Counted against the number taken before the call, as earlier steps may have logged too. The
    // two getters below come after this check, so nothing they log could disturb the count.
    EXPECT_EQ(before + 2, log->Errors().size());
    EXPECT_FALSE(item.GetResultSource());
    EXPECT_FALSE(item.GetResultMgr());
}

// The line count is 0 here but the hit count is -1, which keeps an unknown number of hits apart
// from a real zero. A caller that adds up hits has to leave -1 out.
TEST(ResultItemWrapper, HitCountWithoutLinesOrCacheIsMinusOne)
{
    auto file = boost::make_shared<CItem>(boost::make_shared<CContainer>(L"C:\\", L"C:\\"), L"a");
    CResultItemWrapper item(file);
    EXPECT_FALSE(item.GetTextLines());
    EXPECT_EQ(0, item.GetTextLineCount());
    EXPECT_EQ(-1, item.GetItemHitCount());
}

} // namespace
