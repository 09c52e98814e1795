// Out of memory, the framework throws its one preallocated CMemoryException*: from AfxThrowMemoryException and
// from a failing allocation of its own objects and collections, so MFC-style catch clauses see it and Delete
// leaves it for the next time.
#include <afx.h>
#include <afxtempl.h>
#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

class CHugeObject : public CObject {
public:
    BYTE data[64];
};

CMemoryException* Caught(const std::function<void()>& fn) {
    try {
        fn();
    } catch (CMemoryException* e) {
        e->Delete();
        return e;
    } catch (...) {
        return nullptr;
    }
    return nullptr;
}

TEST(MemoryException, EveryOutOfMemoryPathThrowsTheSamePreallocatedObject) {
    // Beyond any address space, so no system can hand it out (64 TiB could be reserved, then filled, under
    // an overcommitting kernel).
    const size_t kTooMuch = (size_t)1 << 62;
    std::vector<std::function<void()>> paths = {
        [] { AfxThrowMemoryException(); },
        [=] { (void)CHugeObject::operator new(kTooMuch); },
        [=] {
            CArray<BYTE> a;
            a.SetSize((INT_PTR)kTooMuch);
        },
    };
    CMemoryException* pFirst = Caught(paths[0]);
    ASSERT_NE(pFirst, nullptr);
    for (size_t i = 0; i < paths.size(); ++i) {
        CMemoryException* e = Caught(paths[i]);
        EXPECT_EQ(e, pFirst) << "path " << i;
    }
    // still the same live object after every Delete
    EXPECT_TRUE(pFirst->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    TCHAR text[64] = _T("");
    EXPECT_TRUE(pFirst->GetErrorMessage(text, 64));
    EXPECT_STRNE(text, _T(""));
}

}  // namespace
