// A result item keeps its texts where it can share them (a name in its search's store, the folder in its
// container) and its rarely used parts apart: what it tells of itself must not depend on where a text lies.
#include <gtest/gtest.h>
#include "ResultItem.h"
#include <shellapi.h>
#include <boost/make_shared.hpp>

using namespace SEEKWELL;
using INTERNAL_IFC::IContainer;
using INTERNAL_IFC::IContainerItem;
using INTERNAL_IFC::IContainerItemAttributes;

namespace {

IContainerItemAttributes* Attributes(const boost::shared_ptr<IContainerItem>& item)
{
    return dynamic_cast<IContainerItemAttributes*>(item.get());
}

// A container of another kind than the search's own.
class COtherContainer : public IContainer {
public:
    boost::shared_ptr<IContainer> GetParentContainer() override { return {}; }
    int GetContainerKind() override { return INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM; }
    CString GetArchivePath() override { return CString(); }
    CString GetPath() override { return L"C:\\Other\\"; }
    CString GetLocationText() override { return L"C:\\Other"; }
};

struct TextCase {
    const wchar_t* path;
    const wchar_t* entry;
    // The container: "made" as a search makes it, "folder" one given folder, "other" of another kind.
    const char* container;
    const wchar_t* containerPath;
    const wchar_t* name;
    const wchar_t* fullPath;
    const wchar_t* suffix;
    const wchar_t* extension;
};

} // namespace

TEST(ResultItem, TellsItsTextsWhereverItKeepsThem)
{
    const TextCase cases[] = {
        {L"C:\\Docs\\report.txt", L"", "made", nullptr, L"report.txt", L"C:\\Docs\\report.txt", L"", L"txt"},
        // A drive's root: the folder has its separator.
        {L"C:\\root.md", L"", "made", nullptr, L"root.md", L"C:\\root.md", L"", L"md"},
        {L"\\\\server\\share\\a.b.c", L"", "made", nullptr, L"a.b.c", L"\\\\server\\share\\a.b.c", L"", L"c"},
        // A path that does not follow from the folder it is given: the item keeps it whole.
        {L"D:\\Elsewhere\\x.log", L"", "folder", L"C:\\Docs", L"x.log", L"D:\\Elsewhere\\x.log", L"", L"log"},
        {L"C:\\Docs\\\\twice.txt", L"", "folder", L"C:\\Docs", L"twice.txt", L"C:\\Docs\\\\twice.txt", L"", L"txt"},
        {L"C:\\Docs\\case.txt", L"", "folder", L"C:\\DOCS", L"case.txt", L"C:\\Docs\\case.txt", L"", L"txt"},
        {L"C:\\Other\\y.txt", L"", "other", nullptr, L"y.txt", L"C:\\Other\\y.txt", L"", L"txt"},
        {L"noslash", L"", "made", nullptr, L"noslash", L"noslash", L"", L""},
        {L"C:\\Docs\\.hidden", L"", "made", nullptr, L".hidden", L"C:\\Docs\\.hidden", L"", L""},
        {L"C:\\Docs\\trailing.", L"", "made", nullptr, L"trailing.", L"C:\\Docs\\trailing.", L"", L""},
        // Archive entries: the name and the folder inside the archive come from the entry.
        {L"C:\\Docs\\pack.zip", L"in\\deep\\e.txt", "made", nullptr, L"e.txt", L"C:\\Docs\\pack.zip\\in\\deep\\e.txt",
         L"in\\deep\\", L"txt"},
        {L"C:\\Docs\\pack.zip", L"top.md", "made", nullptr, L"top.md", L"C:\\Docs\\pack.zip\\top.md", L"", L"md"},
        {L"C:\\Docs\\pack.zip", L"in\\f.txt", "folder", L"C:\\Docs", L"f.txt", L"C:\\Docs\\pack.zip\\in\\f.txt",
         L"in\\", L"txt"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "path " << CStringA(c.path) << " entry " << CStringA(c.entry) << " " << c.container);
        FoundItem found;
        found.path = c.path;
        found.entry = c.entry;
        found.entryPlace = 7;
        found.size = 42;
        found.attributes = FILE_ATTRIBUTE_READONLY;
        boost::shared_ptr<IContainerItem> item;
        CResultContainers containers;
        const std::string kind = c.container;
        if (kind == "made") {
            item = MakeResultItem(found, containers, nullptr, false);
        } else {
            boost::shared_ptr<IContainer> container;
            if (kind == "other")
                container = boost::make_shared<COtherContainer>();
            else
                container = boost::make_shared<CResultContainer>(c.containerPath, false, nullptr);
            item = boost::make_shared<CResultItem>(found, container, nullptr, false);
        }
        IContainerItemAttributes* a = Attributes(item);
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(CString(c.name), a->GetName());
        EXPECT_EQ(CString(c.fullPath), a->GetFullPath());
        EXPECT_EQ(CString(c.suffix), a->GetLocationSuffix());
        EXPECT_EQ(CString(c.extension), a->GetExtension());
        EXPECT_EQ(uint64_t(42), a->GetSize());
        EXPECT_TRUE(a->IsReadOnly());
        const bool entry = *c.entry != 0;
        EXPECT_EQ(entry ? INTERNAL_IFC::ITEM_KIND_VIRTUAL : INTERNAL_IFC::ITEM_KIND_FILE_SYSTEM, a->GetItemKind());
        auto* result = static_cast<CResultItem*>(static_cast<IContainerItem*>(item.get()));
        EXPECT_EQ(std::wstring(c.name), std::wstring(result->NameChars(), result->NameLength()));
        EXPECT_EQ(0, result->NameChars()[result->NameLength()]);
        EXPECT_EQ(std::wstring(c.path), result->Path());
        EXPECT_EQ(std::wstring(c.entry), result->Entry());
        uint64_t place = 0;
        EXPECT_EQ(entry, dynamic_cast<TREEWALK::IArchiveEntryPlace*>(item.get())->GetEntryPlace(&place));
        EXPECT_EQ(entry ? 7u : 0u, place);
    }
}

// The hit count is kept in place, every other property in maps made when needed: together they behave as
// one store of numbered values, texts and objects.
TEST(ResultItem, PropertiesInPlaceAndInMapsAreOneStore)
{
    FoundItem found;
    found.path = L"C:\\Docs\\hits.txt";
    found.hits = 5;
    CResultContainers containers;
    boost::shared_ptr<IContainerItem> item = MakeResultItem(found, containers, nullptr, true);
    IItemPropertyCache* cache = dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(item.get())->GetCache();
    int64_t value = 0;
    ASSERT_TRUE(cache->GetValue(ITEMPROP_HIT_COUNT, &value));
    EXPECT_EQ(5, value);
    EXPECT_EQ(1, cache->GetCount());

    const int64_t scroll = 0x100000002ll, expanded = 1, more = 9;
    cache->SetValue(ITEMPROP_SCROLL_POS, &scroll);
    cache->SetValue(ITEMPROP_EXPANDED, &expanded);
    cache->SetText(ITEMPROP_EXPANDED, L"also a text");
    cache->SetValue(ITEMPROP_HIT_COUNT, &more);
    EXPECT_EQ(4, cache->GetCount());
    ASSERT_TRUE(cache->GetValue(ITEMPROP_HIT_COUNT, &value));
    EXPECT_EQ(9, value);
    ASSERT_TRUE(cache->GetValue(ITEMPROP_SCROLL_POS, &value));
    EXPECT_EQ(scroll, value);
    CString text;
    ASSERT_TRUE(cache->GetText(ITEMPROP_EXPANDED, &text));
    EXPECT_EQ(CString(L"also a text"), text);
    EXPECT_FALSE(cache->GetText(ITEMPROP_HIT_COUNT, &text));
    EXPECT_FALSE(cache->HasProperty(ITEMPROP_VIEW_STATE));

    // The value in place goes; the next value set takes its place and is still found once.
    cache->SetValue(ITEMPROP_HIT_COUNT, nullptr);
    EXPECT_FALSE(cache->HasProperty(ITEMPROP_HIT_COUNT));
    EXPECT_EQ(3, cache->GetCount());
    cache->SetValue(ITEMPROP_VIEW_STATE, &more);
    cache->SetValue(ITEMPROP_SCROLL_POS, &more);
    EXPECT_EQ(4, cache->GetCount());
    ASSERT_TRUE(cache->GetValue(ITEMPROP_SCROLL_POS, &value));
    EXPECT_EQ(9, value);

    cache->RemoveProperty(ITEMPROP_EXPANDED);
    EXPECT_FALSE(cache->HasProperty(ITEMPROP_EXPANDED));
    EXPECT_FALSE(cache->GetText(ITEMPROP_EXPANDED, &text));
    EXPECT_EQ(2, cache->GetCount());
    cache->Clear();
    EXPECT_EQ(0, cache->GetCount());
    EXPECT_FALSE(cache->GetValue(ITEMPROP_VIEW_STATE, &value));
    cache->SetValue(ITEMPROP_HIT_COUNT, &expanded);
    EXPECT_EQ(1, cache->GetCount());

    // An item whose contents were not searched has no hit count.
    boost::shared_ptr<IContainerItem> named = MakeResultItem(found, containers, nullptr, false);
    EXPECT_EQ(0, dynamic_cast<INTERNAL_IFC::IContainerItemCache*>(named.get())->GetCache()->GetCount());
}

// The items of a search share their folder and its texts; a rename gives the item a new name while the
// characters of the old one stay readable for whoever holds them.
TEST(ResultItem, ItemsOfAFolderShareItAndARenameKeepsTheOldCharacters)
{
    CResultContainers containers;
    FoundItem a, b;
    a.path = L"C:\\Shared\\first.txt";
    b.path = L"C:\\Shared\\second.txt";
    boost::shared_ptr<IContainerItem> first = MakeResultItem(a, containers, nullptr, false);
    boost::shared_ptr<IContainerItem> second = MakeResultItem(b, containers, nullptr, false);
    EXPECT_EQ(first->GetContainer(), second->GetContainer());
    EXPECT_EQ(CString(L"C:\\Shared"), first->GetContainer()->GetLocationText());

    for (const wchar_t* path : {L"C:\\Shared\\renamed.md", L"D:\\Moved\\away.txt"}) {
        auto* result = static_cast<CResultItem*>(first.get());
        const wchar_t* before = result->NameChars();
        const std::wstring old(before, result->NameLength());
        const uint64_t changes = result->GetChangeCount();
        result->Renamed(path);
        const std::wstring expected(path);
        EXPECT_EQ(CString(expected.substr(expected.find_last_of(L'\\') + 1).c_str()), Attributes(first)->GetName());
        EXPECT_EQ(CString(path), Attributes(first)->GetFullPath());
        EXPECT_EQ(old, std::wstring(before));
        EXPECT_GT(result->GetChangeCount(), changes);
    }
    EXPECT_EQ(CString(L"C:\\Shared\\second.txt"), Attributes(second)->GetFullPath());
}

TEST(ResultItem, EveryItemHasANumberOfItsOwnThatStays)
{
    CResultContainers containers;
    FoundItem found;
    found.path = L"C:\\Numbered\\a.txt";
    boost::shared_ptr<IContainerItem> first = MakeResultItem(found, containers, nullptr, false);
    boost::shared_ptr<IContainerItem> second = MakeResultItem(found, containers, nullptr, false);
    const uint64_t id = second->GetId();
    EXPECT_NE(0u, id);
    EXPECT_NE(id, first->GetId());
    EXPECT_EQ(id, second->GetId());
}

// The type text is the shell's for the name, asked once for each extension: the same as asking the shell for
// every item, whatever the case of the extension, for names without one, with only a leading dot or with a blank.
TEST(ResultItem, TypeTextIsTheShellsForTheName)
{
    CResultContainers containers;
    for (const wchar_t* name : {L"a.txt", L"b.TXT", L"c.txt", L"noext", L"other", L".hidden", L"odd.ex t", L"odd.ex t",
                                L"trailing.", L"multi.part.md"}) {
        SCOPED_TRACE(CStringA(name).GetString());
        FoundItem found;
        found.path = std::wstring(L"C:\\Types\\") + name;
        boost::shared_ptr<IContainerItem> item = MakeResultItem(found, containers, nullptr, false);
        SHFILEINFOW info{};
        ASSERT_NE(0u, SHGetFileInfoW(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                                     SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES));
        EXPECT_EQ(CString(info.szTypeName), Attributes(item)->GetTypeName());
        EXPECT_EQ(CString(info.szTypeName), Attributes(item)->GetTypeName());
    }
}
