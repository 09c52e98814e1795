// Collection templates: CArray, CList, CMap and the typed-pointer wrappers.
// No #pragma once: afx.h includes this file at its end, and this file includes afx.h first.
#ifndef AFX_TEMPL_H_INCLUDED
#include <afx.h>
#ifndef AFX_TEMPL_H_INCLUDED
#define AFX_TEMPL_H_INCLUDED
#include <new>
#include <type_traits>
#include <utility>
#include <algorithm>

// ---- element helpers -----------------------------------------------------------------------------------
template<class TYPE>
inline void AFXAPI ConstructElements(TYPE* pElements, INT_PTR nCount) {
    // Builds objects in raw storage, so the slots must not hold live objects already. TYPE()
    // value-initialises, which makes numbers and pointers zero. A count of zero or less does
    // nothing.
    for (; nCount-- > 0; ++pElements) ::new ((void*)pElements) TYPE();
}
template<class TYPE>
inline void AFXAPI DestructElements(TYPE* pElements, INT_PTR nCount) {
    // Ends the lifetime of the elements but leaves the memory to the caller.
    for (; nCount-- > 0; ++pElements) pElements->~TYPE();
}
// Works by assignment, so the destination must already hold constructed elements and nCount must
// not be negative. CArray's Append and Copy go through it, so a specialisation for an element type
// changes how both of them copy.
template<class TYPE>
inline void AFXAPI CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount) {
    while (nCount--) *pDest++ = *pSrc++;
}
// The two types may differ, so a CString key can be compared with a character pointer without
// building a temporary string. For map keys it must agree with HashKey: keys that compare equal
// have to produce the same hash, or a lookup searches the wrong chain.
template<class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    return *pElement1 == *pElement2;
}

// Declared early so that an element type can specialise it; the general version at the end of the
// file is used by the Serialize methods of all three collections.
template<class TYPE> void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount);

template<class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
    typedef typename std::decay<ARG_KEY>::type K;
    // Text is tested before other pointers so that strings are hashed by content rather than by
    // address.
    if constexpr (std::is_convertible<ARG_KEY, const wchar_t*>::value) {
        return AfxHashString((const wchar_t*)key);
    } else if constexpr (std::is_convertible<ARG_KEY, const char*>::value) {
        return AfxHashString((const char*)key);
    } else if constexpr (std::is_pointer<K>::value) {
        // The lowest four bits are dropped because alignment tends to make them equal for
        // different objects, which would crowd the entries into few buckets.
        return (UINT)(((UINT_PTR)key) >> 4);
    } else if constexpr (std::is_integral<K>::value || std::is_enum<K>::value) {
        // Folds the upper half into the lower half so that 64-bit keys differing only above bit 31
        // still spread. For 0x100000005 the result is 5 ^ 1 = 4, and a small non-negative key
        // hashes to itself. Negative values are sign-extended first, so -1 gives 0.
        unsigned long long v = (unsigned long long)key;
        return (UINT)(v ^ (v >> 32));
    } else {
        static_assert(sizeof(K) == 0, "HashKey needs a specialisation for this key type");
        return 0;
    }
}

// ---- CArray ----------------------------------------------------------------------------------------------
template<class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    // Nothing is allocated until the array first grows. From then on m_pData has m_nMaxSize slots,
    // of which only the first m_nSize hold constructed objects; the rest is raw memory.
    CArray() : m_pData(NULL), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    virtual ~CArray() { RemoveAll(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);

    void FreeExtra();
    // SetSize(0) runs the destructors first, because the raw ::operator delete that follows only
    // releases memory. The grow-by setting survives, since -1 leaves it alone.
    void RemoveAll() { SetSize(0, -1); ::operator delete(m_pData); m_pData = NULL; m_nMaxSize = 0; }

    const TYPE& GetAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
    TYPE& GetAt(INT_PTR nIndex) { CheckIndex(nIndex); return m_pData[nIndex]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { CheckIndex(nIndex); m_pData[nIndex] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { CheckIndex(nIndex); return m_pData[nIndex]; }
    TYPE& ElementAt(INT_PTR nIndex) { CheckIndex(nIndex); return m_pData[nIndex]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    INT_PTR Add(ARG_TYPE newElement) {
        // With spare room the element is copy-constructed directly into the raw slot, and the
        // count rises only afterwards, so a constructor that throws leaves the array as it was.
        // Nothing moves on this path, so newElement may refer to an element of this array.
        INT_PTR nIndex = m_nSize;
        if (m_nSize < m_nMaxSize) {
            ::new ((void*)(m_pData + m_nSize)) TYPE(newElement);
            ++m_nSize;
        } else {
            SetAtGrow(nIndex, newElement);
        }
        return nIndex;
    }
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src);

    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);

    virtual void Serialize(CArchive& ar) override;

protected:
    // Indexed access passes through here and throws for an index outside 0 to m_nSize - 1. GetData
    // hands out the bare pointer without this check.
    void CheckIndex(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= m_nSize) AfxThrowInvalidArgException();
    }
    void Reserve(INT_PTR nNewMax);

    TYPE* m_pData;
    INT_PTR m_nSize;
    INT_PTR m_nMaxSize;
    INT_PTR m_nGrowBy;
};

// Only ever enlarges the buffer. Each element is move-constructed into the new block and its old
// copy destroyed at once, so afterwards pointers and references into the old buffer are invalid.
// The size does not change.
template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Reserve(INT_PTR nNewMax) {
    if (nNewMax <= m_nMaxSize) return;
    TYPE* pNew = static_cast<TYPE*>(AfxAllocMemory(sizeof(TYPE) * (size_t)nNewMax));
    for (INT_PTR i = 0; i < m_nSize; ++i) {
        ::new ((void*)(pNew + i)) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
    }
    ::operator delete(m_pData);
    m_pData = pNew;
    m_nMaxSize = nNewMax;
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    // A negative nGrowBy means keep the present setting, which is why internal calls pass -1.
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize > m_nMaxSize) {
        INT_PTR nGrow = m_nGrowBy;
        // Without a setting the step is an eighth of the size, held between 4 and 1024. Together
        // with the half-capacity rule below, repeated Add calls on an empty array give capacities
        // of 4, 8, 12, 18 and 27. A setting of 10 is therefore a minimum step: a full array of 100
        // grows to 150, not 110.
        if (nGrow == 0) nGrow = std::max<INT_PTR>(4, std::min<INT_PTR>(1024, m_nSize / 8));
        INT_PTR nNewMax = std::max(nNewSize, m_nMaxSize + nGrow);
        // Growth is geometric so that a run of Add calls stays linear.
        nNewMax = std::max(nNewMax, m_nMaxSize + m_nMaxSize / 2);
        Reserve(nNewMax);
    }
    // New slots are value-initialised, so numbers and pointers start at zero. Shrinking destroys
    // the tail but keeps the capacity for later growth.
    if (nNewSize > m_nSize) {
        for (INT_PTR i = m_nSize; i < nNewSize; ++i) ::new ((void*)(m_pData + i)) TYPE();
    } else {
        for (INT_PTR i = nNewSize; i < m_nSize; ++i) m_pData[i].~TYPE();
    }
    m_nSize = nNewSize;
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    // An empty array gives up its buffer entirely and returns to a null m_pData. Otherwise the
    // elements move to a block of exactly m_nSize slots, so the next Add has to grow again.
    TYPE* pNew = m_nSize ? static_cast<TYPE*>(AfxAllocMemory(sizeof(TYPE) * (size_t)m_nSize)) : NULL;
    for (INT_PTR i = 0; i < m_nSize; ++i) {
        ::new ((void*)(pNew + i)) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
    }
    ::operator delete(m_pData);
    m_pData = pNew;
    m_nMaxSize = m_nSize;
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (nIndex >= m_nSize) {
        // newElement may live inside this array: copy it before the buffer moves.
        TYPE temp(newElement);
        // Growing may create a gap. Setting index 5 in an array of 2 gives a size of 6, with slots
        // 2 to 4 value-initialised.
        SetSize(nIndex + 1, -1);
        m_pData[nIndex] = std::move(temp);
    } else {
        m_pData[nIndex] = newElement;
    }
}

// Returns the index of the first appended element. The array cannot be appended to itself: SetSize
// would already have doubled src.m_nSize when the copy reads it, so an array of 3 would copy 6
// elements to start at slot 3 of 6.
template<class TYPE, class ARG_TYPE>
INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
    if (this == &src) AfxThrowInvalidArgException();
    INT_PTR nOldSize = m_nSize;
    SetSize(m_nSize + src.m_nSize);
    CopyElements<TYPE>(m_pData + nOldSize, src.m_pData, src.m_nSize);
    return nOldSize;
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
    // Copying onto itself is a no-op. Otherwise existing slots are assigned over and the buffer is
    // reused if it is large enough; the source's grow-by setting is not taken over.
    if (this == &src) return;
    SetSize(src.m_nSize);
    CopyElements<TYPE>(m_pData, src.m_pData, src.m_nSize);
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
    // A count of 0 returns quietly even with a negative index, whereas a negative count, or a
    // negative index with a positive count, throws.
    if (nIndex < 0 || nCount <= 0) {
        if (nCount == 0) return;
        AfxThrowInvalidArgException();
    }
    // newElement may refer to an element of this array, which the growth and shift below would
    // move, so the value is saved first.
    TYPE temp(newElement);
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount, -1);
    } else {
        INT_PTR nOldSize = m_nSize;
        SetSize(m_nSize + nCount, -1);
        // Shifts from the end downwards so that no element is overwritten before it has moved.
        // Inserting two X at index 1 of A B C D moves D to 5, C to 4 and B to 3, giving A X X B C
        // D. An index at or past the end needs no shift, only a larger size.
        for (INT_PTR i = nOldSize - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = temp;
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (pNewArray == NULL || nStartIndex < 0) AfxThrowInvalidArgException();
    if (pNewArray->GetSize() == 0) return;
    // Works from a private copy because pNewArray may be this very array. The gap is opened by
    // inserting the first element as many times as there are elements, and each slot then receives
    // its real value.
    CArray copy;
    copy.Copy(*pNewArray);
    InsertAt(nStartIndex, copy.GetAt(0), copy.GetSize());
    for (INT_PTR i = 0; i < copy.GetSize(); ++i) SetAt(nStartIndex + i, copy.GetAt(i));
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > m_nSize) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    // Closes the gap from the front, then destroys the slots left over at the end. Removing two at
    // index 1 from A B C D moves D to slot 1, destroys slots 2 and 3, and leaves A D. The capacity
    // stays.
    for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
    for (INT_PTR i = m_nSize - nCount; i < m_nSize; ++i) m_pData[i].~TYPE();
    m_nSize -= nCount;
}

// ---- CList -------------------------------------------------------------------------------------------------
template<class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
    // A POSITION handed to callers is the address of one of these nodes. It stays usable while
    // other nodes come and go, but not after its own node is removed.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // The block size is accepted for source compatibility and has no effect, since each node is
    // allocated on its own.
    explicit CList(INT_PTR nBlockSize = 10) : m_pNodeHead(NULL), m_pNodeTail(NULL), m_nCount(0) {
        (void)nBlockSize;
    }
    virtual ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // An empty list has a null head and tail, so Need throws here instead of a null node being
    // read.
    TYPE& GetHead() { Need(m_pNodeHead); return m_pNodeHead->data; }
    const TYPE& GetHead() const { Need(m_pNodeHead); return m_pNodeHead->data; }
    TYPE& GetTail() { Need(m_pNodeTail); return m_pNodeTail->data; }
    const TYPE& GetTail() const { Need(m_pNodeTail); return m_pNodeTail->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();
    // On an empty list the head is null, and InsertBefore reads a null position as the front of
    // the list. AddTail relies on InsertAfter in the mirrored way.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore((POSITION)m_pNodeHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter((POSITION)m_pNodeTail, newElement); }
    // Walks the source backwards because each element goes to the front: adding 1 2 to a list
    // holding 3 inserts 2, then 1, and gives 1 2 3. The source keeps its own nodes.
    void AddHead(CList* pNewList) {
        for (POSITION pos = pNewList->GetTailPosition(); pos;) AddHead(pNewList->GetPrev(pos)); }
    void AddTail(CList* pNewList) {
        for (POSITION pos = pNewList->GetHeadPosition(); pos;) AddTail(pNewList->GetNext(pos)); }
    void RemoveAll();

    POSITION GetHeadPosition() const { return (POSITION)m_pNodeHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pNodeTail; }
    // Returns the current element and moves the position on, leaving it null after the last one,
    // so a loop runs while the position is not null. Because it has already advanced, the element
    // just returned can be removed through a saved copy of the old position.
    TYPE& GetNext(POSITION& rPosition) { CNode* p = Node(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* p = Node(rPosition); rPosition = (POSITION)p->pNext; return p->data; }
    TYPE& GetPrev(POSITION& rPosition) { CNode* p = Node(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* p = Node(rPosition); rPosition = (POSITION)p->pPrev; return p->data; }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const;
    POSITION FindIndex(INT_PTR nIndex) const;
    // The value is copied into a new node and the old node is deleted, so pos is invalid
    // afterwards. SwapElements, in contrast, exchanges only the values: both positions remain
    // valid and now refer to each other's data.
    void MoveToHead(POSITION pos) { TYPE v = GetAt(pos); RemoveAt(pos); AddHead(v); }
    void MoveToTail(POSITION pos) { TYPE v = GetAt(pos); RemoveAt(pos); AddTail(v); }
    void SwapElements(POSITION pos1, POSITION pos2) { std::swap(Node(pos1)->data, Node(pos2)->data); }

    virtual void Serialize(CArchive& ar) override;

protected:
    static CNode* Node(POSITION pos) {
        if (pos == NULL) AfxThrowInvalidArgException();
        return (CNode*)pos;
    }
    static void Need(const CNode* p) { if (p == NULL) AfxThrowInvalidArgException(); }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
};

template<class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
    Need(m_pNodeHead);
    // The value is copied out first, because RemoveAt deletes the node that holds it.
    TYPE v = m_pNodeHead->data;
    RemoveAt((POSITION)m_pNodeHead);
    return v;
}

template<class TYPE, class ARG_TYPE>
TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
    Need(m_pNodeTail);
    TYPE v = m_pNodeTail->data;
    RemoveAt((POSITION)m_pNodeTail);
    return v;
}

template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAll() {
    CNode* p = m_pNodeHead;
    while (p) {
        // The link has to be read before the node is deleted.
        CNode* next = p->pNext;
        delete p;
        p = next;
    }
    m_pNodeHead = m_pNodeTail = NULL;
    m_nCount = 0;
}

template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
    CNode* p = Node(position);
    // A missing neighbour means the node was at that end, so the head or tail takes over the link.
    // Removing the only node sets both to null.
    if (p->pPrev) p->pPrev->pNext = p->pNext; else m_pNodeHead = p->pNext;
    if (p->pNext) p->pNext->pPrev = p->pPrev; else m_pNodeTail = p->pPrev;
    delete p;
    --m_nCount;
}

template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = (CNode*)position;
    // The node is complete before any link changes, so a failed allocation or a throwing copy
    // leaves the list untouched.
    CNode* p = new CNode{NULL, NULL, TYPE(newElement)};
    if (pOld == NULL) {
        // Empty list or insert at head.
        p->pNext = m_pNodeHead;
        if (m_pNodeHead) m_pNodeHead->pPrev = p; else m_pNodeTail = p;
        m_pNodeHead = p;
    } else {
        p->pPrev = pOld->pPrev;
        p->pNext = pOld;
        if (pOld->pPrev) pOld->pPrev->pNext = p; else m_pNodeHead = p;
        pOld->pPrev = p;
    }
    ++m_nCount;
    return (POSITION)p;
}

template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = (CNode*)position;
    CNode* p = new CNode{NULL, NULL, TYPE(newElement)};
    // A null position appends at the tail, the mirror of InsertBefore. On an empty list the new
    // node becomes the head as well.
    if (pOld == NULL) {
        p->pPrev = m_pNodeTail;
        if (m_pNodeTail) m_pNodeTail->pNext = p; else m_pNodeHead = p;
        m_pNodeTail = p;
    } else {
        p->pNext = pOld->pNext;
        p->pPrev = pOld;
        if (pOld->pNext) pOld->pNext->pPrev = p; else m_pNodeTail = p;
        pOld->pNext = p;
    }
    ++m_nCount;
    return (POSITION)p;
}

template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
    // The search begins after startAfter, so passing the previous result finds the next match. It
    // walks the nodes one by one and returns null when nothing equals the value.
    CNode* p = startAfter ? ((CNode*)startAfter)->pNext : m_pNodeHead;
    for (; p; p = p->pNext)
        if (CompareElements<TYPE, typename std::decay<ARG_TYPE>::type>(&p->data, &searchValue)) return (POSITION)p;
    return NULL;
}

template<class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
    // An index out of range gives null instead of an exception. The walk starts at the head, so
    // the cost rises with the index.
    if (nIndex < 0 || nIndex >= m_nCount) return NULL;
    CNode* p = m_pNodeHead;
    while (nIndex--) p = p->pNext;
    return (POSITION)p;
}

// ---- CMap --------------------------------------------------------------------------------------------------
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    class CPair {
    public:
        // The key is const because it determines the chain the entry sits in; changing it in place
        // would make the entry impossible to find.
        const KEY key;
        VALUE value;
    protected:
        CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

protected:
    class CAssoc : public CPair {
    public:
        CAssoc(ARG_KEY k) : CPair(k), pNext(NULL), nHashValue(0) {}
        CAssoc* pNext;
        // Holds the bucket index, already reduced by the table size, not the full hash. AssocAfter
        // uses it to continue with the next bucket, so Rehash has to renew it.
        UINT nHashValue;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10)
        : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0) { (void)nBlockSize; }
    virtual ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // On a miss rValue keeps what it had. Unlike operator[], neither Lookup nor PLookup adds an
    // entry.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        UINT nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (p == NULL) return FALSE;
        rValue = p->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { UINT h; return GetAssocAt(key, h); }
    CPair* PLookup(ARG_KEY key) { UINT h; return GetAssocAt(key, h); }

    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // An empty map gives null, so a loop that tests the position does not start. Otherwise a
    // marker stands for "before the first entry", and NextAssoc resolves it when the first entry
    // is asked for.
    POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        CAssoc* p = NextAssoc(rNextPosition);
        rKey = p->key;
        rValue = p->value;
    }
    const CPair* PGetFirstAssoc() const { return FirstAssoc(); }
    CPair* PGetFirstAssoc() { return FirstAssoc(); }
    // The pair must have come from this map, since it is cast back to the CAssoc that contains it
    // to reach its link and bucket index.
    const CPair* PGetNextAssoc(const CPair* pAssoc) const { return AssocAfter((const CAssoc*)pAssoc); }
    CPair* PGetNextAssoc(const CPair* pAssoc) { return AssocAfter((const CAssoc*)pAssoc); }

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    virtual void Serialize(CArchive& ar) override;

protected:
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const;
    CAssoc* FirstAssoc() const {
        if (m_pHashTable == NULL) return NULL;
        for (UINT i = 0; i < m_nHashTableSize; ++i) if (m_pHashTable[i]) return m_pHashTable[i];
        return NULL;
    }
    CAssoc* AssocAfter(const CAssoc* p) const {
        // Finishes the current chain before moving to later buckets, so the order of iteration
        // follows the hash, not the order of insertion.
        if (p->pNext) return p->pNext;
        for (UINT i = p->nHashValue + 1; i < m_nHashTableSize; ++i) if (m_pHashTable[i]) return m_pHashTable[i];
        return NULL;
    }
    CAssoc* NextAssoc(POSITION& rPos) const {
        CAssoc* p = (rPos == BEFORE_START_POSITION) ? FirstAssoc() : (CAssoc*)rPos;
        if (p == NULL) AfxThrowInvalidArgException();
        // The following entry is found before this one is returned, so the caller may remove the
        // returned entry and go on. Adding entries during a walk can rehash the table and change
        // the order.
        rPos = (POSITION)AssocAfter(p);
        return p;
    }
    void Rehash(UINT nNewSize);

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
};

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow) {
    if (hashSize == 0) hashSize = 17;
    // A map with entries keeps them and is only redistributed. An empty map drops its table and,
    // when bAllocNow is false, merely remembers the size until operator[] first inserts.
    if (m_nCount != 0) { Rehash(hashSize); return; }
    delete[] m_pHashTable;
    m_pHashTable = NULL;
    m_nHashTableSize = hashSize;
    if (bAllocNow) {
        m_pHashTable = new CAssoc*[hashSize];
        memset(m_pHashTable, 0, sizeof(CAssoc*) * hashSize);
    }
}

// Relinks the existing nodes into the new table without copying them, so pointers and references
// to pairs stay valid. A key of 40 moves from bucket 6 of 17 to bucket 40 of 69. The new table is
// allocated before anything is touched, so a failure leaves the map as it was.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT nNewSize) {
    CAssoc** pNew = new CAssoc*[nNewSize];
    memset(pNew, 0, sizeof(CAssoc*) * nNewSize);
    if (m_pHashTable) {
        for (UINT i = 0; i < m_nHashTableSize; ++i) {
            CAssoc* p = m_pHashTable[i];
            while (p) {
                // The old link is saved because pushing the node onto its new chain overwrites
                // pNext.
                CAssoc* next = p->pNext;
                UINT h = HashKey<ARG_KEY>(p->key) % nNewSize;
                p->nHashValue = h;
                p->pNext = pNew[h];
                pNew[h] = p;
                p = next;
            }
        }
        delete[] m_pHashTable;
    }
    m_pHashTable = pNew;
    m_nHashTableSize = nNewSize;
}

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetAssocAt(ARG_KEY key, UINT& nHash) const {
    // The bucket is reported even on a miss or without a table, because operator[] uses it to
    // place the new entry.
    nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
    if (m_pHashTable == NULL) return NULL;
    for (CAssoc* p = m_pHashTable[nHash]; p; p = p->pNext)
        if (CompareElements(&p->key, &key)) return p;
    return NULL;
}

// Returns a reference to the value, adding a value-initialised entry if the key is absent, so
// merely reading a missing key makes the map grow. The reference survives later insertions because
// nodes do not move.
template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    UINT nHash;
    CAssoc* p = GetAssocAt(key, nHash);
    if (p) return p->value;
    if (m_pHashTable == NULL) InitHashTable(m_nHashTableSize, TRUE);
    // Grows once there are two entries per bucket on average: 17 buckets accept 34 entries, and
    // the 35th makes the table 69. The bucket index depends on the table size, so it must be
    // computed again afterwards.
    if ((UINT_PTR)m_nCount >= (UINT_PTR)m_nHashTableSize * 2) {
        // Keep chains short as the map grows.
        Rehash(m_nHashTableSize * 4 + 1);
        nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
    }
    p = new CAssoc(key);
    p->nHashValue = nHash;
    p->pNext = m_pHashTable[nHash];
    m_pHashTable[nHash] = p;
    ++m_nCount;
    return p->value;
}

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (m_pHashTable == NULL) return FALSE;
    UINT nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
    // pp points at the link leading to the entry, either the table slot or the previous node's
    // pNext, so the first entry of a chain is unlinked in the same way as a later one. The table
    // does not shrink.
    for (CAssoc** pp = &m_pHashTable[nHash]; *pp; pp = &(*pp)->pNext) {
        if (CompareElements(&(*pp)->key, &key)) {
            CAssoc* p = *pp;
            *pp = p->pNext;
            delete p;
            --m_nCount;
            return TRUE;
        }
    }
    return FALSE;
}

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    if (m_pHashTable) {
        for (UINT i = 0; i < m_nHashTableSize; ++i) {
            CAssoc* p = m_pHashTable[i];
            while (p) { CAssoc* next = p->pNext; delete p; p = next; }
        }
        // The table goes too, but m_nHashTableSize is kept, so the next insertion allocates one of
        // the same size.
        delete[] m_pHashTable;
        m_pHashTable = NULL;
    }
    m_nCount = 0;
}

// ---- typed pointer wrappers ---------------------------------------------------------------------------
template<class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    // This wrapper adds no data and only casts the base's generic pointers. The versions returning
    // TYPE& reinterpret the stored slot itself, so TYPE must be a pointer with the same size and
    // representation as the base's element.
    TYPE GetAt(INT_PTR nIndex) const { return (TYPE)BASE_CLASS::GetAt(nIndex); }
    TYPE& ElementAt(INT_PTR nIndex) { return (TYPE&)BASE_CLASS::ElementAt(nIndex); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
    TYPE operator[](INT_PTR nIndex) const { return (TYPE)BASE_CLASS::operator[](nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return (TYPE&)BASE_CLASS::operator[](nIndex); }
};

// The same casting layer for lists: nodes and positions belong to the base, so positions pass
// through unchanged.
template<class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    // Declared again because the AddHead that takes a TYPE hides every base overload of that name.
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};

// The base class has to provide BaseKey and BaseValue, the types it really stores. Base calls that
// fill references need variables of exactly those types, so results go through temporaries and are
// then cast.
template<class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    template<class K> BOOL Lookup(const K& key, VALUE& rValue) const {
        typename BASE_CLASS::BaseValue v = typename BASE_CLASS::BaseValue();
        BOOL b = BASE_CLASS::Lookup(key, v);
        // Assigned whatever the result: v starts value-initialised, so after a miss the caller
        // must not expect rValue to hold its former content.
        rValue = (VALUE)v;
        return b;
    }
    template<class K> VALUE& operator[](const K& key) { return (VALUE&)BASE_CLASS::operator[](key); }
    template<class K> void SetAt(const K& key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
    template<class K> BOOL RemoveKey(const K& key) { return BASE_CLASS::RemoveKey(key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
        typename BASE_CLASS::BaseKey k = typename BASE_CLASS::BaseKey();
        typename BASE_CLASS::BaseValue v = typename BASE_CLASS::BaseValue();
        BASE_CLASS::GetNextAssoc(rPosition, k, v);
        rKey = (KEY)k;
        rValue = (VALUE)v;
    }
};

// ---- serialisation ---------------------------------------------------------------------------------------
template<class TYPE>
void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
    // Trivially copyable elements are written as one block of raw bytes, so their memory layout,
    // padding included, is the stored format, and changing such a struct makes older archives
    // unreadable. Pointers are kept out because an address means nothing once loaded again.
    if constexpr (std::is_trivially_copyable<TYPE>::value && !std::is_pointer<TYPE>::value) {
        if (ar.IsStoring()) ar.Write(pElements, (UINT)(sizeof(TYPE) * nCount));
        else ar.EnsureRead(pElements, (UINT)(sizeof(TYPE) * nCount));
    } else if constexpr (std::is_pointer<TYPE>::value &&
                         std::is_base_of<CObject, typename std::remove_pointer<TYPE>::type>::value) {
        // Pointers to CObject classes are stored as objects through the archive's own operators.
        // The pointed-to class must be fully defined where this is instantiated, since is_base_of
        // cannot judge a class that is only declared.
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) ar << (const CObject*)pElements[i];
            else { CObject* p; ar >> p; pElements[i] = (TYPE)p; }
        }
    } else if constexpr (std::is_pointer<TYPE>::value) {
        (void)pElements; (void)nCount;
        AfxThrowNotSupportedException();  // plain pointers have no stored form
    } else {
        // Remaining types, such as strings, need << and >> operators for CArchive and are handled
        // one at a time.
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) ar << pElements[i];
            else ar >> pElements[i];
        }
    }
}

template<class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(m_nSize);
    } else {
        // Loading replaces the contents: the array takes the stored count first, so the shared
        // call below finds constructed elements to fill.
        SetSize((INT_PTR)ar.ReadCount(), -1);
    }
    SerializeElements<TYPE>(ar, m_pData, m_nSize);
}

template<class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(m_nCount);
        // Nodes are not contiguous, so elements are passed one at a time.
        for (CNode* p = m_pNodeHead; p; p = p->pNext) SerializeElements<TYPE>(ar, &p->data, 1);
    } else {
        DWORD_PTR n = ar.ReadCount();
        while (n--) {
            TYPE v = TYPE();
            SerializeElements<TYPE>(ar, &v, 1);
            // Loaded elements are added behind those already in the list, unlike CArray, which
            // takes on the stored size.
            AddTail(v);
        }
    }
}

template<class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(m_nCount);
        for (CAssoc* p = FirstAssoc(); p; p = AssocAfter(p)) {
            // The key in the map is const and SerializeElements takes a non-const pointer, so a
            // copy is written.
            KEY k(p->key);
            SerializeElements<KEY>(ar, &k, 1);
            SerializeElements<VALUE>(ar, &p->value, 1);
        }
    } else {
        DWORD_PTR n = ar.ReadCount();
        while (n--) {
            KEY k = KEY();
            VALUE v = VALUE();
            SerializeElements<KEY>(ar, &k, 1);
            SerializeElements<VALUE>(ar, &v, 1);
            // Entries go in through SetAt, which hashes them for this map's own table size. A
            // loaded key that is already present replaces its value, and other entries stay.
            SetAt(k, v);
        }
    }
}

#endif  // AFX_TEMPL_H_INCLUDED
#endif
