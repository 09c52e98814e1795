// The traversal data's folder of a container: the folder parts of its location, the part after them that
// stands for the container in that folder, and the fallback for a container that gives no parts.
#include <gtest/gtest.h>
#include <vector>
#include <boost/make_shared.hpp>
#include "Treewalk.h"
#include "WorkProgress.h"

namespace {

// One part of a container's location, holding the kind and text the case table gives it. The text
// is copied into a CString, so the part does not depend on the table's string after construction.
class CPart : public INTERNAL_IFC::IContainerPart {
public:
    CPart(int kind, const wchar_t* text) : m_kind(kind), m_text(text) {}
    int GetKind() override { return m_kind; }
    CString GetText() override { return m_text; }
    int m_kind;
    CString m_text;
};

// A container whose answers come straight from its public fields, so a case describes a location
// by filling in path, archive and parts. With all three left empty it is a container that says
// nothing of where it is.
class CPartsContainer : public INTERNAL_IFC::IContainer {
public:
    boost::shared_ptr<IContainer> GetParentContainer() override { return {}; }
    // The kind follows from the archive path: 1 when one is set, 2 when it is empty. A case
    // therefore never sets the kind itself, and the two cannot disagree.
    int GetContainerKind() override { return archive.IsEmpty() ? 2 : 1; }
    CString GetArchivePath() override { return archive; }
    CString GetPath() override { return path; }
    CString GetLocationText() override { return path; }
    int GetPartCount() override { return static_cast<int>(parts.size()); }
    HRESULT GetPart(int index, boost::shared_ptr<INTERNAL_IFC::IContainerPart>* part) override
    {
        // Parts are numbered from 0 to the count less one. An index outside that range returns
        // E_BOUNDS and leaves the caller's pointer as it was.
        if (index < 0 || index >= GetPartCount())
            return E_BOUNDS;
        part->reset(new CPart(parts[size_t(index)].first, parts[size_t(index)].second));
        return S_OK;
    }
    CString path, archive;
    std::vector<std::pair<int, const wchar_t*>> parts;
};

// Reports cancellation from the first question on, so a call given this progress has no moment in
// which it may do its work.
class CCancelled : public INTERNAL_IFC::IWorkProgress {
public:
    bool IsCancelled() override { return true; }
    void SetProgress(int64_t, int64_t, const wchar_t*) override {}
    void Finish(const wchar_t*) override {}
    boost::shared_ptr<IWorkProgress> CreateItemProgress(int64_t, int64_t, const wchar_t*) override { return {}; }
    boost::shared_ptr<IWorkProgress> CreateGroupProgress(int64_t, int64_t, int64_t, const wchar_t*) override
    {
        return {};
    }
};

} // namespace

TEST(ResolveFolderTest, FolderOfEachKindOfLocation)
{
    const int folder = INTERNAL_IFC::IContainerPart::PART_FOLDER, archive = INTERNAL_IFC::IContainerPart::PART_ARCHIVE;
    struct Case {
        const wchar_t* name;
        std::vector<std::pair<int, const wchar_t*>> parts;
        const wchar_t *path, *archivePath;
        const wchar_t* expected;
        int lastPart;
    } cases[] = {
        {L"folder on disk", {{folder, L"C:\\data\\notes\\"}}, L"C:\\data\\notes\\", L"", L"C:\\data\\notes", 0},
        {L"drive root", {{folder, L"C:\\"}}, L"C:\\", L"", L"C:\\", 0},
        {L"long-path folder", {{folder, L"\\\\?\\C:\\deep\\"}}, L"\\\\?\\C:\\deep\\", L"", L"\\\\?\\C:\\deep", 0},
        {L"server share", {{folder, L"\\\\server\\share\\docs\\"}}, L"", L"", L"\\\\server\\share\\docs", 0},
        {L"archive",
         {{folder, L"C:\\data\\"}, {archive, L"pack.zip"}},
         L"C:\\data\\pack.zip\\",
         L"C:\\data\\pack.zip",
         L"C:\\data",
         0},
        {L"no parts, on disk", {}, L"D:\\plain\\", L"", L"D:\\plain", -1},
        {L"no parts, archive", {}, L"D:\\z.zip\\", L"D:\\z.zip", L"D:\\", -1},
    };
    boost::shared_ptr<INTERNAL_IFC::ITreewalkData> walk;
    ASSERT_EQ(S_OK, TREEWALK::InitTreewalkData(&walk));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = boost::make_shared<CPartsContainer>();
        container->parts = c.parts;
        container->path = c.path;
        container->archive = c.archivePath;
        boost::shared_ptr<INTERNAL_IFC::IResolvedFolder> resolved;
        int last = -1;
        ASSERT_EQ(S_OK, walk->ResolveFolder(container, nullptr, &resolved, &last));
        ASSERT_TRUE(resolved);
        CString path;
        ASSERT_EQ(S_OK, resolved->GetFolderPath(&path));
        EXPECT_EQ(CString(c.expected), path);
        EXPECT_EQ(c.lastPart, last);
    }
}

TEST(ResolveFolderTest, RefusesWhatItCannotResolve)
{
    boost::shared_ptr<INTERNAL_IFC::ITreewalkData> walk;
    ASSERT_EQ(S_OK, TREEWALK::InitTreewalkData(&walk));
    boost::shared_ptr<INTERNAL_IFC::IResolvedFolder> resolved;
    int last = -1;
    EXPECT_EQ(E_INVALIDARG, walk->ResolveFolder({}, nullptr, &resolved, &last));
    auto empty = boost::make_shared<CPartsContainer>();
    // This container has neither parts nor a path, so the fallback has nothing to work from
    // either.
    EXPECT_EQ(E_FAIL, walk->ResolveFolder(empty, nullptr, &resolved, &last));
    EXPECT_FALSE(resolved);
    auto folder = boost::make_shared<CPartsContainer>();
    folder->path = L"C:\\x\\";
    CCancelled cancelled;
    // The same folder has a usable path, so the refusal here comes from the progress object and
    // not from the location.
    EXPECT_EQ(E_ABORT, walk->ResolveFolder(folder, &cancelled, &resolved, &last));
    EXPECT_EQ(E_POINTER, walk->ResolveFolder(folder, nullptr, nullptr, &last));
}
