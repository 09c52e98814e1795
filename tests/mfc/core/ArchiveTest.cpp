// Archives: basic types and strings, objects by class with schema, shared references, errors; files.
#include <afx.h>
#include <afxtempl.h>
#include <gtest/gtest.h>
#include <vector>

// Stored like a toolbar button: id, style, text, and a flag added in schema 2.
class CStoredButton : public CObject {
    // The serial macros add a run-time class, a factory and a typed extraction operator. Loading
    // builds the object through its default constructor before calling Serialize, so the class
    // must stay default constructible.
    DECLARE_SERIAL(CStoredButton)
public:
    UINT m_nID = 0;
    UINT m_nStyle = 0;
    CString m_strText;
    BOOL m_bLabelFont = FALSE;
    // Filled only by loading; it stays 0 on an object that was never read, so a test can tell
    // which schema the archive reported.
    UINT m_nLoadedSchema = 0;
    virtual void Serialize(CArchive& ar) override {
        CObject::Serialize(ar);
        if (ar.IsStoring()) {
            // The casts fix the stored widths: 4 bytes, 4 bytes, the string, then 1 byte for the
            // flag. The stream carries no field names, so the loading branch must read the same
            // widths in the same order.
            ar << (DWORD)m_nID << (DWORD)m_nStyle << m_strText << (BYTE)m_bLabelFont;
        } else {
            // GetObjectSchema is meant to be called once per object while it is being read, so the
            // result is kept in a member.
            m_nLoadedSchema = ar.GetObjectSchema();
            DWORD id, style;
            BYTE b;
            ar >> id >> style >> m_strText >> b;
            m_nID = id;
            m_nStyle = style;
            m_bLabelFont = b;
        }
    }
};

class CDerivedButton : public CStoredButton {
    DECLARE_SERIAL(CDerivedButton)
public:
    int m_nExtra = 0;
    virtual void Serialize(CArchive& ar) override {
        // The base part goes first in both directions, so the extra int always follows the
        // complete button fields. This call also consumes the object's schema.
        CStoredButton::Serialize(ar);
        if (ar.IsStoring()) ar << m_nExtra;
        else ar >> m_nExtra;
    }
};

class CNotSerial : public CObject {
    // Gives run-time creation but no schema, which makes the class usable as the one that must be
    // refused for writing.
    DECLARE_DYNCREATE(CNotSerial)
};

namespace {
void Rewind(CMemFile& f) { f.SeekToBegin(); }

}  // namespace

// The 1 is the schema written beside the class name. It ends up in the static CRuntimeClass, where
// SchemaChecksAndUnknownClasses changes it at run time.
IMPLEMENT_SERIAL(CStoredButton, CObject, 1)
IMPLEMENT_SERIAL(CDerivedButton, CStoredButton, 1)
IMPLEMENT_DYNCREATE(CNotSerial, CObject)

TEST(Archive, BasicTypesAndStringsRoundTrip) {
    CMemFile file;
    // String lengths have three prefix sizes. 70000 is too long for a 16-bit length and needs the
    // 32-bit form, while 300 below is too long for one byte and needs the 16-bit form.
    CString longWide(L'w', 70000);
    CStringA longNarrow('n', 300);
    {
        // The inner scope matters: the archive's destructor flushes its buffer into the file, and
        // only then can the file be rewound and read.
        CArchive ar(&file, CArchive::store);
        ar << (BYTE)7 << (WORD)0xBEEF << (LONG)-5 << (DWORD)0xDEADBEEF << 1.5 << 2.25f << (LONGLONG)-1234567890123LL
           << (ULONGLONG)~0ULL << 42 << true << L'\u00e9';
        ar << CString(L"") << CString(L"Gr\u00fc\u00dfe") << CStringA("narrow") << longWide << longNarrow;
        ar << CPoint(3, -4) << CSize(5, 6) << CRect(1, 2, 3, 4);
        // A count below 0xFFFF is stored as a WORD; 100000 does not fit, so it is stored as the
        // marker 0xFFFF followed by a wider value. The two calls cover both forms.
        ar.WriteCount(5);
        ar.WriteCount(100000);
    }
    Rewind(file);
    CArchive ar(&file, CArchive::load);
    BYTE by; WORD w; LONG l; DWORD dw; double d; float f; LONGLONG ll; ULONGLONG ull; int i; bool b; wchar_t ch;
    // Basic values are stored without type tags. The type of each variable decides how many bytes
    // are taken, so one wrong type here would shift everything read after it.
    ar >> by >> w >> l >> dw >> d >> f >> ll >> ull >> i >> b >> ch;
    EXPECT_EQ(7, by);
    EXPECT_EQ(0xBEEF, w);
    EXPECT_EQ(-5, l);
    EXPECT_EQ(0xDEADBEEFu, dw);
    EXPECT_EQ(1.5, d);
    EXPECT_EQ(2.25f, f);
    EXPECT_EQ(-1234567890123LL, ll);
    EXPECT_EQ(~0ULL, ull);
    EXPECT_EQ(42, i);
    EXPECT_TRUE(b);
    EXPECT_EQ(L'\u00e9', ch);
    CString empty, german, wideBack;
    CString narrowIntoWide;
    CStringA narrowBack;
    ar >> empty >> german >> narrowIntoWide >> wideBack >> narrowBack;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(L"Gr\u00fc\u00dfe", german.GetString());
    EXPECT_STREQ(L"narrow", narrowIntoWide.GetString());  // narrow text read into a wide string
    EXPECT_EQ(70000, wideBack.GetLength());
    EXPECT_TRUE(wideBack == longWide);
    EXPECT_TRUE(narrowBack == longNarrow);
    CPoint pt; CSize sz; CRect rc;
    ar >> pt >> sz >> rc;
    EXPECT_EQ(CPoint(3, -4), pt);
    EXPECT_EQ(CSize(5, 6), sz);
    EXPECT_EQ(CRect(1, 2, 3, 4), rc);
    EXPECT_EQ(5u, ar.ReadCount());
    EXPECT_EQ(100000u, ar.ReadCount());
}

TEST(Archive, ObjectsAreRecreatedByClassWithSharedReferences) {
    CMemFile file;
    {
        CStoredButton* a = new CStoredButton;
        a->m_nID = 101;
        a->m_nStyle = 0x10;
        a->m_strText = L"Find";
        a->m_bLabelFont = TRUE;
        CDerivedButton* b = new CDerivedButton;
        b->m_nID = 102;
        b->m_strText = L"Stop";
        b->m_nExtra = -9;
        CObList list;
        list.AddTail(a);
        list.AddTail(b);
        list.AddTail(a);        // the same object twice
        list.AddTail((CObject*)NULL);
        CStoredButton* c = new CStoredButton;
        c->m_nID = 103;
        list.AddTail(c);        // a second object of a class already written
        CArchive ar(&file, CArchive::store);
        // Serialize writes the element count and then each pointer through the archive, which
        // numbers every class and object it meets. The second a becomes a reference to its earlier
        // number, and the NULL gets a tag of its own.
        list.Serialize(ar);
        // The archive recognises shared objects by address, so the objects are deleted only after
        // it is closed. An address reused while it was open would pass for an object already
        // stored.
        ar.Close();
        delete a;
        delete b;
        delete c;
    }
    Rewind(file);
    CObList loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    ASSERT_EQ(5, loaded.GetCount());
    POSITION pos = loaded.GetHeadPosition();
    CObject* p1 = loaded.GetNext(pos);
    CObject* p2 = loaded.GetNext(pos);
    CObject* p3 = loaded.GetNext(pos);
    CObject* p4 = loaded.GetNext(pos);
    CObject* p5 = loaded.GetNext(pos);
    ASSERT_NE(nullptr, p1);
    EXPECT_EQ(RUNTIME_CLASS(CStoredButton), p1->GetRuntimeClass());
    CStoredButton* a = (CStoredButton*)p1;
    EXPECT_EQ(101u, a->m_nID);
    EXPECT_EQ(0x10u, a->m_nStyle);
    EXPECT_STREQ(L"Find", a->m_strText.GetString());
    EXPECT_TRUE(a->m_bLabelFont);
    EXPECT_EQ(1u, a->m_nLoadedSchema);
    ASSERT_TRUE(p2->IsKindOf(RUNTIME_CLASS(CDerivedButton)));
    EXPECT_EQ(-9, ((CDerivedButton*)p2)->m_nExtra);
    EXPECT_STREQ(L"Stop", ((CDerivedButton*)p2)->m_strText.GetString());
    EXPECT_EQ(p1, p3);
    EXPECT_EQ(nullptr, p4);
    ASSERT_NE(nullptr, p5);
    EXPECT_EQ(103u, ((CStoredButton*)p5)->m_nID);
    // The list holds plain pointers and deletes nothing. p3 is the same object as p1 and p4 is
    // null, so three deletes free all five entries.
    delete p1;
    delete p2;
    delete p5;
}

TEST(Archive, SchemaChecksAndUnknownClasses) {
    CMemFile file;
    {
        CStoredButton button;
        button.m_nID = 7;
        CArchive ar(&file, CArchive::store);
        ar << &button;
    }
    CRuntimeClass* pClass = RUNTIME_CLASS(CStoredButton);
    // The schema sits in one static structure used by the whole program, so the old value is kept
    // and put back before the class check further down.
    const UINT saved = pClass->m_wSchema;

    // A newer class that does not accept old schemas rejects the stored object.
    pClass->m_wSchema = 2;
    Rewind(file);
    {
        CArchive ar(&file, CArchive::load);
        CObject* p = NULL;
        try {
            // The stored schema is 1 and the class now says 2. Without the versionable flag the
            // two must be equal, so extraction throws before the object's fields are read.
            ar >> p;
            ADD_FAILURE() << "loaded an object of the wrong schema";
            delete p;
        } catch (CArchiveException* e) {
            EXPECT_EQ(CArchiveException::badSchema, e->m_cause);
            e->Delete();
        }
    }
    // A versionable class loads it and sees the stored schema.
    pClass->m_wSchema = VERSIONABLE_SCHEMA | 2;
    Rewind(file);
    {
        CArchive ar(&file, CArchive::load);
        CObject* p = ar.ReadObject(RUNTIME_CLASS(CStoredButton));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(1u, ((CStoredButton*)p)->m_nLoadedSchema);
        EXPECT_EQ(7u, ((CStoredButton*)p)->m_nID);
        delete p;
    }
    pClass->m_wSchema = saved;

    // Asking for a class the stored object is not of.
    Rewind(file);
    {
        CArchive ar(&file, CArchive::load);
        try {
            // The stored object is a plain CStoredButton. ReadObject accepts the requested class
            // or one derived from it, and a base class object is neither.
            CObject* p = ar.ReadObject(RUNTIME_CLASS(CDerivedButton));
            ADD_FAILURE() << "wrong class accepted";
            delete p;
        } catch (CArchiveException* e) {
            EXPECT_EQ(CArchiveException::badClass, e->m_cause);
            e->Delete();
        }
    }

    // A class that is not serialisable cannot be written.
    CMemFile other;
    {
        CArchive ar(&other, CArchive::store);
        CNotSerial ns;
        EXPECT_THROW(ar << &ns, CArchiveException*);
    }
}

TEST(Archive, ManyObjectsUseLongReferences) {
    // Past 32766 stored objects and classes the references take 32 bits.
    const int kCount = 40000;
    CMemFile file;
    {
        CObArray arr;
        std::vector<CStoredButton*> made;
        for (int i = 0; i < kCount; ++i) {
            CStoredButton* p = new CStoredButton;
            p->m_nID = (UINT)i;
            made.push_back(p);
            arr.Add(p);
        }
        // The class and each new object take one index. Element 5 therefore has a low index and
        // element 39999 one beyond 32766, so these two entries exercise a short and a long
        // reference.
        arr.Add(made[5]);
        arr.Add(made[kCount - 1]);
        CDerivedButton* late = new CDerivedButton;  // a new class after the long indices start
        late->m_nExtra = 3;
        arr.Add(late);
        arr.Add(late);
        CArchive ar(&file, CArchive::store);
        arr.Serialize(ar);
        ar.Close();
        for (CStoredButton* p : made) delete p;
        delete late;
    }
    file.SeekToBegin();
    CObArray back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    // 40000 buttons, two repeated buttons and the late object twice make 40004 entries.
    ASSERT_EQ(kCount + 4, back.GetSize());
    EXPECT_EQ(39999u, ((CStoredButton*)back[kCount - 1])->m_nID);
    EXPECT_EQ(back[5], back[kCount]);
    EXPECT_EQ(back[kCount - 1], back[kCount + 1]);
    EXPECT_TRUE(back[kCount + 2]->IsKindOf(RUNTIME_CLASS(CDerivedButton)));
    EXPECT_EQ(3, ((CDerivedButton*)back[kCount + 2])->m_nExtra);
    EXPECT_EQ(back[kCount + 2], back[kCount + 3]);
    // Entries 40000 and 40001 repeat buttons 5 and 39999, and the last entry repeats the late one.
    // Deleting the first 40000 and one late entry frees each object once.
    for (int i = 0; i < kCount; ++i) delete back[i];
    delete back[kCount + 2];
}

TEST(Archive, TruncatedDataReportsEndOfFile) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << CString(L"complete text");
    }
    // The string takes 4 prefix bytes and 13 wide characters, 30 bytes in all. Cutting 4 leaves
    // the prefix still promising 13 characters with only 11 present.
    file.SetLength(file.GetLength() - 4);
    Rewind(file);
    CArchive ar(&file, CArchive::load);
    CString s;
    try {
        ar >> s;
        ADD_FAILURE() << "read past the end";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
        e->Delete();
    }
}

TEST(Archive, WorksOverARealFile) {
    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // With 0 as the number, Windows picks an unused name and creates the empty file, which
    // modeCreate then truncates.
    GetTempFileNameW(dir, L"arc", 0, path);
    {
        CFile f(path, CFile::modeCreate | CFile::modeWrite);
        // Declared after the file so that it is destroyed first and can flush its buffer while the
        // file is still open.
        CArchive ar(&f, CArchive::store);
        for (int i = 0; i < 5000; ++i) ar << i;  // more than one buffer
        ar << CString(L"end");
    }
    {
        CFile f;
        CFileException ex;
        ASSERT_TRUE(f.Open(path, CFile::modeRead | CFile::shareDenyWrite, &ex));
        // 5000 ints take 20000 bytes. The string adds a 0xFF byte, the 0xFFFE word that marks wide
        // text, a length byte of 3 and three 2-byte characters, giving 20010.
        EXPECT_EQ(5000u * 4 + 1 + 2 + 1 + 6, f.GetLength());
        CArchive ar(&f, CArchive::load);
        int v = -1;
        for (int i = 0; i < 5000; ++i) {
            ar >> v;
            if (v != i) { ADD_FAILURE() << "at " << i; break; }
        }
        CString s;
        ar >> s;
        EXPECT_STREQ(L"end", s.GetString());
    }
    // Both scopes above have closed their handles by now, so the file can be deleted. The same
    // path then serves as the missing file.
    CFile::Remove(path);
    CFile missing;
    CFileException ex;
    EXPECT_FALSE(missing.Open(path, CFile::modeRead, &ex));
    EXPECT_EQ(CFileException::fileNotFound, ex.m_cause);
}

TEST(Archive, MemFileGrowsAndAttachesBuffers) {
    // The file grows in steps of 16 bytes, so writing 100 bytes at once needs several steps, while
    // the length reports just what was written.
    CMemFile mem(16);
    BYTE data[100];
    for (int i = 0; i < 100; ++i) data[i] = (BYTE)i;
    mem.Write(data, 100);
    EXPECT_EQ(100u, mem.GetLength());
    mem.Seek(10, CFile::begin);
    BYTE back[5];
    EXPECT_EQ(5u, mem.Read(back, 5));
    EXPECT_EQ(10, back[0]);
    // This leaves the position at 99 with one byte remaining. A read past the end returns the
    // smaller count and does not throw.
    mem.Seek(-1, CFile::end);
    EXPECT_EQ(1u, mem.Read(back, 5));
    EXPECT_EQ(99, back[0]);
    BYTE fixed[4] = {1, 2, 3, 4};
    // With no growth step given, the attached 4 bytes count as existing content. The array stays
    // the caller's and must outlive the view.
    CMemFile view(fixed, 4);
    EXPECT_EQ(4u, view.GetLength());
    EXPECT_EQ(4u, view.Read(back, 5));
    EXPECT_EQ(4, back[3]);
}
