// CFile, CMemFile and CArchive (with stored objects and classes).
#include <afx.h>
#include <unordered_map>
#include <vector>

// Gives byte-stream access to disk files and memory blocks, and on top of them a buffered archive
// that stores and reloads objects. CMemFile replaces the disk operations with copies to and from a
// block, so an archive can work on either through a CFile pointer. Storing fills the archive's
// buffer and Flush passes it on; loading refills it with FillBuffer and drains it with Read.
// WriteObject and ReadObject number classes and objects in the same order, so that a repeated one
// is stored as an index. Close the archive before its file, or the buffered tail has nowhere to
// go.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

// ---- CFile ---------------------------------------------------------------------------------------------
CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}
// Wraps a handle owned by someone else: the destructor leaves it open, though an explicit Close or
// Abort does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {
    // The local exception only collects the failure details. They are copied into a heap exception
    // for the throw, because this one ends with the constructor.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    // Closes without checking the result, since a destructor must not throw. Call Close to learn
    // of a failure.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) ::CloseHandle(m_hFile);
}

CString CFile::GetFileName() const {
    CString path = GetFilePath();
    // Either slash may separate the parts, so the later one wins: in "a/b\c.txt" the backslash is
    // at 3 and Mid(4) gives "c.txt". With no slash both searches give -1 and the whole path is the
    // name.
    int i = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return i >= 0 ? path.Mid(i + 1) : path;
}
CString CFile::GetFilePath() const { return m_strFileName; }
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Reusing an open object closes its present handle first, and that Close can itself throw even
    // though Open reports its own failures by returning FALSE.
    if (m_hFile != INVALID_HANDLE_VALUE) Close();
    m_strFileName = lpszFileName;
    DWORD access = 0;
    // The access mode is a number in the low two bits, not a set of flags, so it has to be masked
    // out and compared as a whole.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    // The sharing mode is likewise one value held in bits 4 to 6. Compatibility mode is treated as
    // exclusive; values not listed share everything, including deletion.
    switch (nOpenFlags & 0x70) {
    case shareCompat: case shareExclusive: share = 0; break;
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    default: share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE; break;
    }
    DWORD create = OPEN_EXISTING;
    // Without modeCreate the file must exist, and modeNoTruncate has no effect. With modeCreate an
    // existing file is emptied unless modeNoTruncate is given too.
    if (nOpenFlags & modeCreate) create = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attrs = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osWriteThrough) attrs |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) attrs |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) attrs |= FILE_FLAG_SEQUENTIAL_SCAN;
    // Handles are inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE h = ::CreateFile(lpszFileName, access, share, &sa, create, attrs, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        if (pError) {
            // Read the code before anything else runs, as later calls may overwrite the thread's
            // last error.
            DWORD err = ::GetLastError();
            pError->m_lOsError = (LONG)err;
            pError->m_cause = CFileException::OsErrorToException((LONG)err);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    // This object opened the handle, so its destructor must close it.
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER li, out;
    li.QuadPart = lOff;
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    if (!::SetFilePointerEx(m_hFile, li, &out, method))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)out.QuadPart;
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero = {}, out;
    if (!::SetFilePointerEx(m_hFile, zero, &out, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)out.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    // SetEndOfFile cuts or extends at the current position, so the pointer has to move first. It
    // stays at the new end afterwards.
    Seek((LONGLONG)dwNewLen, begin);
    if (!::SetEndOfFile(m_hFile)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER li;
    if (!::GetFileSizeEx(m_hFile, &li)) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    return (ULONGLONG)li.QuadPart;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD got = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &got, NULL))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // May be less than nCount near the end of the file, and is 0 at the end. A short read is not
    // an error here.
    return got;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD put = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &put, NULL))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
    // A write that succeeds but stores too little is reported as a full disk. There is no system
    // code for it, hence -1.
    if (put < nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Flush() {
    if (m_hFile != INVALID_HANDLE_VALUE && !::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

// The members are reset before a possible throw, so the destructor cannot close the same handle a
// second time.
void CFile::Close() {
    BOOL ok = TRUE;
    if (m_hFile != INVALID_HANDLE_VALUE) ok = ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
    if (!ok) CFileException::ThrowOsError((LONG)::GetLastError(), m_strFileName);
}

// Like Close but ignores a failure, so it can be used while another error is being handled.
void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE) ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    memset(&rStatus, 0, sizeof(rStatus));
    // The name is filled in before the handle is checked, so a FALSE result still carries it while
    // the other fields stay zero.
    lstrcpyn(rStatus.m_szFullName, m_strFileName, MAX_PATH);
    if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(m_hFile, &info)) return FALSE;
    rStatus.m_ctime = info.ftCreationTime;
    rStatus.m_atime = info.ftLastAccessTime;
    rStatus.m_mtime = info.ftLastWriteTime;
    // The size comes in two 32-bit halves. The cast must precede the shift: high 1 and low 5 give
    // 4294967301, whereas a 32-bit shift by 32 is undefined.
    rStatus.m_size = ((ULONGLONG)info.nFileSizeHigh << 32) | info.nFileSizeLow;
    // Only the low eight attribute bits fit; higher ones are dropped.
    rStatus.m_attribute = (BYTE)info.dwFileAttributes;
    return TRUE;
}

// Works by path without opening the file, so it does not depend on the file's sharing mode.
BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    memset(&rStatus, 0, sizeof(rStatus));
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesEx(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
    if (!::GetFullPathName(lpszFileName, MAX_PATH, rStatus.m_szFullName, NULL))
        lstrcpyn(rStatus.m_szFullName, lpszFileName, MAX_PATH);
    rStatus.m_ctime = data.ftCreationTime;
    rStatus.m_atime = data.ftLastAccessTime;
    rStatus.m_mtime = data.ftLastWriteTime;
    rStatus.m_size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    rStatus.m_attribute = (BYTE)data.dwFileAttributes;
    return TRUE;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    // The exception names the old path, even when the new one caused the failure.
    if (!::MoveFile(lpszOldName, lpszNewName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
    if (!::DeleteFile(lpszFileName)) CFileException::ThrowOsError((LONG)::GetLastError(), lpszFileName);
}

// ---- CMemFile ------------------------------------------------------------------------------------------
CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL),
      m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(NULL), m_bAutoDelete(TRUE) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

// Calls Close, which frees the block only if this object owns it.
CMemFile::~CMemFile() {
    if (m_lpBuffer) Close();
}

// Any block owned before is freed, then the caller's block is used without taking ownership:
// m_bAutoDelete becomes FALSE, so Close leaves it to the caller.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    if (m_lpBuffer && m_bAutoDelete) free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    // A fixed buffer (no growth) holds data already; a growable one starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

// The caller receives the block and the duty to release it. The file is left empty with no buffer.
BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    m_lpBuffer = NULL;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return p;
}

// Ensures capacity for dwNewLen bytes without changing the file size. It grows by at least half to
// keep repeated small writes cheap, then rounds up to a multiple of m_nGrowBytes: with 1024 bytes
// held, 1025 needed and a step of 1024, the larger of 1536 and 1025 rounds up to 2048. A step of 0
// marks a fixed buffer and throws a memory exception.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0 || !m_bAutoDelete) {
        if (m_nGrowBytes == 0) AfxThrowMemoryException();
    }
    SIZE_T nNew = std::max<SIZE_T>(m_nBufferSize + m_nBufferSize / 2, dwNewLen);
    if (m_nGrowBytes) nNew = (nNew + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    BYTE* p;
    if (m_bAutoDelete) {
        p = (BYTE*)realloc(m_lpBuffer, nNew);
        if (p == NULL) AfxThrowMemoryException();
    } else {
        // A caller's buffer is never freed by us: copy into one of our own.
        p = (BYTE*)malloc(nNew);
        if (p == NULL) AfxThrowMemoryException();
        // Only the bytes in use are copied. From here on the file works on its own block, and the
        // caller's no longer receives writes.
        if (m_lpBuffer) memcpy(p, m_lpBuffer, m_nFileSize);
        m_bAutoDelete = TRUE;
    }
    m_lpBuffer = p;
    m_nBufferSize = nNew;
}

// Positions beyond the end are allowed and do not enlarge the file. Read returns 0 there, and
// Write fills the gap first. Only a negative result is refused.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == begin ? 0 : nFrom == current ? (LONGLONG)m_nPosition : (LONGLONG)m_nFileSize;
    LONGLONG pos = base + lOff;
    if (pos < 0) AfxThrowFileException(CFileException::badSeek);
    m_nPosition = (SIZE_T)pos;
    return m_nPosition;
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > m_nBufferSize) GrowFile((SIZE_T)dwNewLen);
    // New bytes are zeroed because the grown block holds leftover content.
    if (dwNewLen > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
    m_nFileSize = (SIZE_T)dwNewLen;
    // Shrinking below the current position pulls the position back to the new end.
    if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return (UINT)n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    SIZE_T end = m_nPosition + nCount;
    if (end > m_nBufferSize) GrowFile(end);
    // After a seek past the end, the hole must be cleared before the data goes in. With size 10
    // and position 15, bytes 10 to 14 become zero.
    if (m_nPosition > m_nFileSize) memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (end > m_nFileSize) m_nFileSize = end;
}

void CMemFile::Close() {
    if (m_lpBuffer && m_bAutoDelete) free(m_lpBuffer);
    m_lpBuffer = NULL;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CMemFile::Abort() { Close(); }

// ---- CArchive ------------------------------------------------------------------------------------------
// Stored form of objects: a null object is tag 0; an object stored before is its index; a class
// written for the first time is 0xFFFF, its schema, its name; a class seen before is 0x8000 | index.
// Objects and classes share one index sequence, starting at 1. Larger indices follow the tag 0x7FFF
// as 32 bits, with the top bit set for a class.
namespace {
const WORD kNullTag = 0;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const WORD kBigObjectTag = 0x7FFF;
// Index 0x7FFF cannot use the short form: as an object it would equal kBigObjectTag, and as a
// class 0x8000 | 0x7FFF would equal kNewClassTag.
const DWORD kMaxSmallIndex = 0x7FFE;
}  // namespace

// Bookkeeping that replaces repeated pointers by indices. Storing uses the map and the counter,
// loading uses the vector, and both must advance at the same points of the stream or later
// references resolve wrongly.
struct CArchive::MapState {
    // Keyed by address, so stored objects must stay alive until the archive is done; a new object
    // at a reused address would be taken for the old one.
    std::unordered_map<const void*, DWORD> stored;  // object or class -> index
    struct Loaded {
        void* p;
        bool isClass;
        UINT schema;
    };
    // Slot 0 stands for null, so the first real entry gets index 1, matching nextIndex.
    std::vector<Loaded> loaded{{NULL, false, 0}};
    DWORD nextIndex = 1;
};

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL), m_nMode(nMode), m_pFile(pFile), m_lpBuf(NULL), m_nBufLen(0), m_nReadPos(0),
      m_bUserBuf(FALSE), m_nObjectSchema((UINT)-1), m_pMaps(new MapState) {
    if (pFile == NULL) AfxThrowInvalidArgException();
    if (nBufSize < 128) nBufSize = 128;
    m_nBufSize = (UINT)nBufSize;
    if (lpBuf) {
        m_lpBuf = (BYTE*)lpBuf;
        m_bUserBuf = TRUE;
    } else {
        m_lpBuf = (BYTE*)malloc(m_nBufSize);
        if (m_lpBuf == NULL) AfxThrowMemoryException();
    }
}

CArchive::~CArchive() {
    // With bNoFlushOnDelete set, whatever is still buffered is dropped unless Close was called
    // before.
    if (m_pFile != NULL && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (!m_bUserBuf) free(m_lpBuf);
    delete m_pMaps;
}

// Can be read once per object: the value is reset to -1, so a second call within the same
// Serialize gets -1. Keep the result in a variable.
UINT CArchive::GetObjectSchema() {
    UINT n = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1;
    return n;
}

void CArchive::FillBuffer(UINT nNeeded) {
    // Keep what is unread, then read more.
    UINT left = m_nBufLen - m_nReadPos;
    if (left && m_nReadPos) memmove(m_lpBuf, m_lpBuf + m_nReadPos, left);
    m_nBufLen = left;
    m_nReadPos = 0;
    // Asks for all the free space each time but stops once nNeeded bytes are there. At the end of
    // the file it returns with less and no error, so the caller has to check the length.
    while (m_nBufLen < nNeeded && m_nBufLen < m_nBufSize) {
        UINT got = m_pFile->Read(m_lpBuf + m_nBufLen, m_nBufSize - m_nBufLen);
        if (got == 0) break;
        m_nBufLen += got;
    }
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    BYTE* out = (BYTE*)lpBuf;
    UINT done = 0;
    while (done < nMax) {
        if (m_nReadPos >= m_nBufLen) {
            UINT want = nMax - done;
            // This is reached only with the buffer empty, so bypassing it keeps the bytes in
            // order.
            if (want >= m_nBufSize) {
                // Large reads go straight to the caller.
                UINT got = m_pFile->Read(out + done, want);
                if (got == 0) break;
                done += got;
                continue;
            }
            // The request for one byte accepts whatever the first read delivers; the outer loop
            // comes back for more.
            FillBuffer(1);
            if (m_nBufLen == 0) break;
        }
        UINT n = std::min(nMax - done, m_nBufLen - m_nReadPos);
        memcpy(out + done, m_lpBuf + m_nReadPos, n);
        m_nReadPos += n;
        done += n;
    }
    return done;
}

// For data that must be complete: a short read becomes an endOfFile exception, while Read just
// returns a smaller count.
void CArchive::EnsureRead(void* lpBuf, UINT nCount) {
    if (Read(lpBuf, nCount) != nCount) AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    const BYTE* in = (const BYTE*)lpBuf;
    while (nMax) {
        if (m_nBufLen == m_nBufSize) Flush();
        // Big blocks skip the buffer, but only when it is empty, or they would overtake earlier
        // bytes. With a 4096-byte buffer holding 10, a write of 10000 first tops it up with 4086,
        // flushes, then sends the remaining 5914 directly.
        if (m_nBufLen == 0 && nMax >= m_nBufSize) {
            m_pFile->Write(in, nMax);
            return;
        }
        UINT n = std::min(nMax, m_nBufSize - m_nBufLen);
        memcpy(m_lpBuf + m_nBufLen, in, n);
        m_nBufLen += n;
        in += n;
        nMax -= n;
    }
}

// When storing, this passes the buffer to the file but does not call the file's own Flush. When
// loading, it moves the file back to the byte the archive's reader has reached.
void CArchive::Flush() {
    if (IsStoring()) {
        if (m_nBufLen) m_pFile->Write(m_lpBuf, m_nBufLen);
        m_nBufLen = 0;
    } else if (m_nReadPos < m_nBufLen) {
        // Give back what was read ahead, where the file can seek.
        try {
            // The file is ahead by the unread part: with 4096 bytes buffered and 100 consumed, it
            // goes back 3996.
            m_pFile->Seek(-(LONGLONG)(m_nBufLen - m_nReadPos), CFile::current);
        } catch (CException* e) {
            e->Delete();
        }
        m_nBufLen = m_nReadPos = 0;
    }
}

// Flushes and lets go of the file without closing it; the file belongs to the caller. A second
// call does nothing.
void CArchive::Close() {
    if (m_pFile == NULL) return;
    Flush();
    m_pFile = NULL;
}

// Drops buffered data unwritten and lets go of the file, so the destructor will not flush either.
void CArchive::Abort() {
    m_nBufLen = m_nReadPos = 0;
    m_pFile = NULL;
}

// Small counts take one WORD and larger ones follow an escape value: 65534 is stored as a WORD,
// 65535 as 0xFFFF and then a DWORD. 0xFFFFFFFF in the DWORD announces 64 bits.
void CArchive::WriteCount(DWORD_PTR dwCount) {
    if (dwCount < 0xFFFF) {
        *this << (WORD)dwCount;
    } else {
        *this << (WORD)0xFFFF;
        if (dwCount < 0xFFFFFFFF) *this << (DWORD)dwCount;
        else { *this << (DWORD)0xFFFFFFFF; *this << (ULONGLONG)dwCount; }
    }
}

DWORD_PTR CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    if (dw != 0xFFFFFFFF) return dw;
    ULONGLONG q;
    *this >> q;
    // On a 32-bit build DWORD_PTR keeps only the low half of the value.
    return (DWORD_PTR)q;
}

// Strings: a length prefix (BYTE, then WORD, then DWORD escapes), preceded by 0xFF 0xFFFE for UTF-16 text.
namespace {
// Lengths up to 254 take one byte, and 255 becomes 0xFF then a WORD. 0xFFFE must not appear as
// that WORD, since it marks wide text, so 65534 already uses 0xFFFF and a DWORD.
void WriteLength(CArchive& ar, DWORD n) {
    if (n < 0xFF) { ar << (BYTE)n; return; }
    ar << (BYTE)0xFF;
    if (n < 0xFFFE) { ar << (WORD)n; return; }
    ar << (WORD)0xFFFF;
    ar << (DWORD)n;
}
}  // namespace

CArchive& CArchive::operator<<(const CStringW& str) {
    *this << (BYTE)0xFF;
    *this << (WORD)0xFFFE;
    // The length counts characters, not bytes, and no terminator is stored.
    WriteLength(*this, (DWORD)str.GetLength());
    Write(str.GetString(), (UINT)str.GetLength() * sizeof(wchar_t));
    return *this;
}

CArchive& CArchive::operator<<(const CStringA& str) {
    WriteLength(*this, (DWORD)str.GetLength());
    Write(str.GetString(), (UINT)str.GetLength());
    return *this;
}

// Reads either stored form and converts to the width the caller wants. Exactly one of the two
// pointers must be set, as the other branch is taken whenever one is null.
void CArchive::ReadStringData(CStringW* pW, CStringA* pA) {
    bool wide = false;
    DWORD n;
    BYTE b;
    *this >> b;
    if (b < 0xFF) {
        n = b;
    } else {
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            wide = true;
            *this >> b;
            // After the wide marker the length starts again from its one-byte form, as WriteLength
            // wrote it.
            if (b < 0xFF) n = b;
            else {
                *this >> w;
                if (w < 0xFFFF) n = w;
                else *this >> n;
            }
        } else if (w < 0xFFFF) {
            n = w;
        } else {
            *this >> n;
        }
    }
    // Bounds the length before allocating: 0x3FFFFFFF characters of two bytes are 0x7FFFFFFE
    // bytes, which still fits the int and UINT arithmetic below.
    if (n > 0x3FFFFFFF) AfxThrowArchiveException(CArchiveException::badIndex);
    if (wide) {
        CStringW s;
        if (n) {
            wchar_t* p = s.GetBuffer((int)n);
            EnsureRead(p, n * sizeof(wchar_t));
            s.ReleaseBuffer((int)n);
        }
        if (pW) *pW = s;
        else *pA = CStringA(s);
    } else {
        CStringA s;
        if (n) {
            char* p = s.GetBuffer((int)n);
            EnsureRead(p, n);
            s.ReleaseBuffer((int)n);
        }
        if (pA) *pA = s;
        else *pW = CStringW(s);
    }
}

CArchive& CArchive::operator>>(CStringW& str) {
    ReadStringData(&str, NULL);
    return *this;
}

CArchive& CArchive::operator>>(CStringA& str) {
    ReadStringData(NULL, &str);
    return *this;
}

// Writes bare characters with no length or terminator. ReadString finds the end by a line break,
// so the text must bring its own.
void CArchive::WriteString(LPCTSTR lpsz) {
    if (lpsz) Write(lpsz, (UINT)_tcslen(lpsz) * sizeof(TCHAR));
}

// The line break is removed and every carriage return is skipped. An empty line gives TRUE with an
// empty string; FALSE means nothing was left to read.
BOOL CArchive::ReadString(CString& rString) {
    rString.Empty();
    TCHAR ch;
    bool any = false;
    while (Read(&ch, sizeof(ch)) == sizeof(ch)) {
        any = true;
        if (ch == '\n') return TRUE;
        if (ch == '\r') continue;
        rString.AppendChar(ch);
    }
    return any ? TRUE : FALSE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
    if (lpsz == NULL || nMax == 0) return NULL;
    UINT n = 0;
    TCHAR ch;
    bool any = false;
    // One place is kept for the terminator, so a longer line arrives in pieces over several calls.
    // Unlike the CString form, this keeps the line break and carriage returns.
    while (n + 1 < nMax && Read(&ch, sizeof(ch)) == sizeof(ch)) {
        any = true;
        lpsz[n++] = ch;
        if (ch == '\n') break;
    }
    lpsz[n] = 0;
    return any ? lpsz : NULL;
}

// Takes an index without writing or reading anything, for an object that exists outside the
// stream. The loading side must register its counterpart at the same point of the sequence.
void CArchive::MapObject(const CObject* pOb) {
    if (IsStoring()) {
        if (pOb && m_pMaps->stored.find(pOb) == m_pMaps->stored.end()) m_pMaps->stored[pOb] = m_pMaps->nextIndex++;
    } else {
        m_pMaps->loaded.push_back({(void*)pOb, false, 0});
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    if (pClassRef == NULL) AfxThrowInvalidArgException();
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    // Schema 0xFFFF marks a class that cannot be stored.
    if (pClassRef->m_wSchema == 0xFFFF) AfxThrowArchiveException(CArchiveException::badClass);
    auto it = m_pMaps->stored.find(pClassRef);
    if (it != m_pMaps->stored.end()) {
        DWORD idx = it->second;
        if (idx <= kMaxSmallIndex) {
            *this << (WORD)(kClassTag | idx);
        } else {
            *this << kBigObjectTag;
            *this << (DWORD)(0x80000000u | idx);
        }
        return;
    }
    *this << kNewClassTag;
    pClassRef->Store(*this);
    // The class takes its index right after its description, where ReadClass adds its own entry.
    m_pMaps->stored[pClassRef] = m_pMaps->nextIndex++;
}

// Returns a class when an object's data follows. Otherwise it returns NULL with the object index
// in pObTag, 0 for a null object, and a schema of -1.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    WORD tag;
    *this >> tag;
    DWORD obTag;
    if (tag == kBigObjectTag) {
        *this >> obTag;  // its top bit tells a class from an object
    } else if (tag == kNewClassTag) {
        obTag = 0;
    } else {
        // Widens a short tag to the 32-bit form so one test serves both: 0x8003 becomes
        // 0x80000003, class 3, while 0x0003 stays object 3.
        obTag = (tag & kClassTag) ? (0x80000000u | (tag & 0x7FFF)) : tag;
    }
    if (tag == kNewClassTag) {
        UINT schema;
        CRuntimeClass* pClass = CRuntimeClass::Load(*this, &schema);
        if (pClass == NULL) AfxThrowArchiveException(CArchiveException::badClass);
        UINT nowSchema = pClass->m_wSchema & 0xFFFF;
        // Only the low 16 bits hold the version; the versionable flag lies outside them. A class
        // with that flag accepts any stored version and tells them apart through GetObjectSchema.
        if (schema != nowSchema && !(pClass->m_wSchema & VERSIONABLE_SCHEMA))
            AfxThrowArchiveException(CArchiveException::badSchema);
        m_pMaps->loaded.push_back({pClass, true, schema});
        if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass);
        if (pSchema) *pSchema = schema;
        if (pObTag) *pObTag = 0;
        return pClass;
    }
    if (obTag & 0x80000000) {
        DWORD idx = obTag & 0x7FFFFFFF;
        // The index comes from the stream, so it must name an existing entry that is a class and
        // not an object.
        if (idx == 0 || idx >= m_pMaps->loaded.size() || !m_pMaps->loaded[idx].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CRuntimeClass* pClass = (CRuntimeClass*)m_pMaps->loaded[idx].p;
        if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
            AfxThrowArchiveException(CArchiveException::badClass);
        // Uses the version recorded when the class was first read, not the one the program has
        // now.
        if (pSchema) *pSchema = m_pMaps->loaded[idx].schema;
        if (pObTag) *pObTag = 0;
        return pClass;
    }
    // An object reference (or null): no class follows.
    if (pObTag) *pObTag = obTag;
    if (pSchema) *pSchema = (UINT)-1;
    return NULL;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring()) WriteClass(pClassRef);
    else ReadClass(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb) {
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    if (pOb == NULL) {
        *this << kNullTag;
        return;
    }
    auto it = m_pMaps->stored.find(pOb);
    if (it != m_pMaps->stored.end()) {
        DWORD idx = it->second;
        if (idx <= kMaxSmallIndex) {
            *this << (WORD)idx;
        } else {
            *this << kBigObjectTag;
            *this << idx;
        }
        return;
    }
    // Order matters: the class is written, and numbered if new, before the object. The first
    // object thus gets 2 after its class at 1, and a second of the same class writes 0x8001 and
    // gets 3.
    WriteClass(pOb->GetRuntimeClass());
    // Numbered before Serialize, so an object that refers back to itself, directly or through
    // others, finds its index instead of recursing without end.
    m_pMaps->stored[pOb] = m_pMaps->nextIndex++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    UINT schema;
    DWORD obTag;
    CRuntimeClass* pClass = ReadClass(pClassRefRequested, &schema, &obTag);
    if (pClass == NULL) {
        if (obTag == 0) return NULL;
        // A reference must point to an entry already loaded, and to an object rather than a class.
        if (obTag >= m_pMaps->loaded.size() || m_pMaps->loaded[obTag].isClass)
            AfxThrowArchiveException(CArchiveException::badIndex);
        CObject* pOb = (CObject*)m_pMaps->loaded[obTag].p;
        if (pClassRefRequested && (pOb == NULL || !pOb->IsKindOf(pClassRefRequested)))
            AfxThrowArchiveException(CArchiveException::badClass);
        return pOb;
    }
    CObject* pOb = pClass->CreateObject();
    if (pOb == NULL) AfxThrowMemoryException();
    // Entered before Serialize, as WriteObject does, so nested objects get matching indices and
    // references back to this object resolve while it is still being filled.
    m_pMaps->loaded.push_back({pOb, false, 0});
    // Serialize may read nested objects with versions of their own, so the outer value is put back
    // afterwards.
    UINT saved = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_nObjectSchema = saved;
        m_pMaps->loaded.back().p = NULL;
        delete pOb;
        throw;
    }
    m_nObjectSchema = saved;
    return pOb;
}

// ---- runtime classes in archives -------------------------------------------------------------------------
void CRuntimeClass::Store(CArchive& ar) const {
    // The name goes out as a length and its bytes with no terminator, after the version; Load
    // reads the fields in the same order.
    WORD nLen = (WORD)strlen(m_lpszClassName);
    ar << (WORD)(m_wSchema & 0xFFFF);
    ar << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
    WORD schema, nLen;
    ar >> schema;
    ar >> nLen;
    char name[256];
    // At most 255 characters fit with the terminator added below; a longer length is rejected
    // before any of the name is read.
    if (nLen >= sizeof(name)) AfxThrowArchiveException(CArchiveException::badClass);
    ar.EnsureRead(name, nLen);
    name[nLen] = 0;
    if (pwSchemaNum) *pwSchemaNum = schema;
    // Looks the class up by its stored name, so renaming a class makes older archives unreadable.
    // ReadClass turns a null result into a badClass exception.
    return CRuntimeClass::FromName(name);
}
