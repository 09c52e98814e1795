// CException and its kinds, the AfxThrow functions.
#include <afx.h>

// Builds, throws and describes the framework's exception objects. A kind turns its state (a fixed
// text, a cause number or a system code) into words through GetErrorMessage, and ReportError shows
// the result in a message box. The AfxThrow functions allocate the object on the heap and throw
// the pointer, so the catcher ends its life through Delete, which heeds the auto-delete flag set
// at construction. File failures go from a system error code through OsErrorToException to a
// cause, and both numbers travel in the exception so that the message can fall back on the
// system's text.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

namespace {

// lstrcpyn counts the terminator in nMaxError, so a size of 5 turns "Disk full" into "Disk". A
// null or zero-sized buffer is skipped, which lets a caller ask for the return value alone.
void CopyText(LPTSTR lpszError, UINT nMaxError, LPCTSTR text) {
    if (lpszError == NULL || nMaxError == 0) return;
    lstrcpyn(lpszError, text ? text : _T(""), (int)nMaxError);
}

// The system's text for an error code, without the trailing line break.
CString SystemMessage(DWORD code) {
    // FormatMessage allocates the text itself and writes its address here, hence the cast of &buf
    // below and the LocalFree at the end.
    LPTSTR buf = NULL;
    // System texts can hold placeholders such as %1. No arguments are passed, so inserts must be
    // ignored or the call could fail.
    DWORD n = ::FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                  FORMAT_MESSAGE_IGNORE_INSERTS,
                              NULL, code, 0, (LPTSTR)&buf, 0, NULL);
    CString s;
    if (n && buf) {
        s.SetString(buf, (int)n);
        s.TrimRight(_T("\r\n"));
    }
    if (buf) ::LocalFree(buf);
    // A code without a system text gives an empty string, and the callers test for that to use
    // their own wording.
    return s;
}

}  // namespace

// ---- CException ------------------------------------------------------------------------------------------
CException::CException() : m_bAutoDelete(TRUE), m_bReadyForDelete(FALSE) {}
// Pass FALSE for an object that is not on the heap, so that Delete leaves it alone.
CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete), m_bReadyForDelete(FALSE) {}
CException::~CException() {}

// Catchers call this instead of using delete, since only the object knows whether it may be freed.
// With auto-delete set the object is gone afterwards and must not be touched.
void CException::Delete() {
    // Exceptions made on the stack or kept by their owner are not freed here.
    if (m_bAutoDelete > 0) delete this;
}

// The base class has no text. It clears both outputs and returns FALSE, which sends ReportError to
// its fallback texts.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

// Forwards to the const overload, the one the derived classes here implement, so both give the
// same text.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) {
    return const_cast<const CException*>(this)->GetErrorMessage(lpszError, nMaxError, pnHelpContext);
}

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp);

// Picks the text in order: the exception's own message, then the string resource nMessageID, then
// a fixed sentence. A zero or unloadable resource id therefore still shows something. The
// exception's own text is cut to 511 characters.
int CException::ReportError(UINT nType, UINT nMessageID) {
    TCHAR szMessage[512];
    CString text;
    if (GetErrorMessage(szMessage, _countof(szMessage))) {
        text = szMessage;
    } else if (nMessageID == 0 || !text.LoadString(nMessageID)) {
        text = _T("An unsupported operation was attempted.");
    }
    return AfxMessageBox(text, nType, 0);
}

// ---- the simple kinds ------------------------------------------------------------------------------------
CSimpleException::CSimpleException() : CException(TRUE), m_bInitialized(FALSE), m_bLoaded(FALSE) {
    m_szMessage[0] = 0;
}
CSimpleException::CSimpleException(BOOL bAutoDelete)
    : CException(bAutoDelete), m_bInitialized(FALSE), m_bLoaded(FALSE) {
    // An empty first character means "no text", which is what GetErrorMessage tests.
    m_szMessage[0] = 0;
}
CSimpleException::~CSimpleException() {}
// Only sets the flag; the text itself is put in place by the constructors.
void CSimpleException::InitString() { m_bInitialized = TRUE; }

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // A message left empty, as in a CUserException, reports FALSE with a cleared buffer.
    if (m_szMessage[0] == 0) {
        if (lpszError && nMaxError) *lpszError = 0;
        return FALSE;
    }
    CopyText(lpszError, nMaxError, m_szMessage);
    return TRUE;
}

// Generates the constructors and destructor of one kind. The first two constructors copy a literal
// straight into the object's own array without building a CString, which matters for a memory
// exception raised when the heap is short. The third prefers the string resource and falls back to
// the literal when the id is 0 or cannot be loaded.
#define AFX_SIMPLE_EXCEPTION(name, text) \
    name::name() : CSimpleException(TRUE) { lstrcpyn(m_szMessage, _T(text), _countof(m_szMessage)); m_bLoaded = TRUE; } \
    name::name(BOOL bAutoDelete) : CSimpleException(bAutoDelete) { \
        lstrcpyn(m_szMessage, _T(text), _countof(m_szMessage)); m_bLoaded = TRUE; } \
    name::name(BOOL bAutoDelete, UINT nResourceID) : CSimpleException(bAutoDelete) { \
        CString s; \
        if (nResourceID == 0 || !s.LoadString(nResourceID)) s = _T(text); \
        lstrcpyn(m_szMessage, s, _countof(m_szMessage)); m_bLoaded = TRUE; } \
    name::~name() {}

AFX_SIMPLE_EXCEPTION(CMemoryException, "Out of memory.")
AFX_SIMPLE_EXCEPTION(CNotSupportedException, "An unsupported operation was attempted.")
AFX_SIMPLE_EXCEPTION(CInvalidArgException, "Encountered an improper argument.")
AFX_SIMPLE_EXCEPTION(CResourceException, "A required resource was unavailable.")

// A user exception carries no text: the user has been told already.
CUserException::CUserException() : CSimpleException(TRUE) {}
CUserException::CUserException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}
// The resource id is accepted to match the other kinds but ignored, so the message stays empty.
CUserException::CUserException(BOOL bAutoDelete, UINT) : CSimpleException(bAutoDelete) {}
CUserException::~CUserException() {}

// ---- archive and file exceptions -------------------------------------------------------------------------
CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}
CArchiveException::~CArchiveException() {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // Indexed directly by m_cause, so the order of the texts must follow the numbering of the
    // causes. A new cause needs its text at the matching place.
    static LPCTSTR const texts[] = {
        _T("No error occurred."),
        _T("An unknown error occurred while accessing %1."),
        _T("An attempt was made to write to the reading %1."),
        _T("An attempt was made to access %1 past its end."),
        _T("An attempt was made to read from the writing %1."),
        _T("%1 has a bad format."),
        _T("%1 contained an unexpected object."),
        _T("%1 contains an incorrect schema."),
        _T("The buffer of %1 is full."),
    };
    // A cause outside the table, negative or too large, is described as the generic error instead
    // of reading past the array.
    int cause = (m_cause >= 0 && m_cause < (int)_countof(texts)) ? m_cause : genericException;
    CString name = m_strFileName.IsEmpty() ? CString(_T("an unnamed file")) : m_strFileName;
    CString text(texts[cause]);
    // Texts without %1, such as the first, pass through unchanged.
    text.Replace(_T("%1"), name);
    CopyText(lpszError, nMaxError, text);
    return TRUE;
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}
CFileException::~CFileException() {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    CString name = m_strFileName.IsEmpty() ? CString(_T("an unnamed file")) : m_strFileName;
    CString text;
    switch (m_cause) {
    case none: text = _T("No error occurred."); break;
    case fileNotFound: text.Format(_T("%s was not found."), name.GetString()); break;
    case badPath: text.Format(_T("%s contains an invalid path."), name.GetString()); break;
    case tooManyOpenFiles: text.Format(_T("%s could not be opened because there are too many open files."),
                                       name.GetString()); break;
    case accessDenied: text.Format(_T("Access to %s was denied."), name.GetString()); break;
    case invalidFile: text.Format(_T("An incorrect file handle was associated with %s."), name.GetString()); break;
    case directoryFull: text.Format(_T("%s could not be created because the directory is full."),
                                    name.GetString()); break;
    case badSeek: text.Format(_T("Seek failed on %s."), name.GetString()); break;
    case hardIO: text.Format(_T("A hardware I/O error was reported while accessing %s."), name.GetString()); break;
    case sharingViolation: text.Format(_T("A sharing violation occurred while accessing %s."),
                                       name.GetString()); break;
    case lockViolation: text.Format(_T("A locking violation occurred while accessing %s."),
                                    name.GetString()); break;
    case diskFull: text.Format(_T("Disk full while accessing %s."), name.GetString()); break;
    case endOfFile: text.Format(_T("An attempt was made to access %s past its end."), name.GetString()); break;
    // Causes without a case of their own, such as genericException and removeCurrentDir, land
    // here. A positive system code gives "name: system text"; a zero or negative code, or one the
    // system has no text for, gives the general sentence.
    default: {
        CString sys = m_lOsError > 0 ? SystemMessage((DWORD)m_lOsError) : CString();
        if (sys.IsEmpty()) text.Format(_T("An unexpected file error occurred while accessing %s."), name.GetString());
        else text.Format(_T("%s: %s"), name.GetString(), sys.GetString());
        break;
    }
    }
    CopyText(lpszError, nMaxError, text);
    return TRUE;
}

// Folds many system codes into few causes: ERROR_INVALID_NAME and ERROR_INVALID_DRIVE both become
// badPath, for example. The detail is lost here, so callers keep the original code in m_lOsError
// beside the cause.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME: case ERROR_INVALID_DRIVE:
        return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK: case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
}

// A zero code means success and returns without throwing.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// ---- OLE ---------------------------------------------------------------------------------------------------
COleException::COleException() : m_sc(S_OK) {}
COleException::~COleException() {}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    CString text = SystemMessage((DWORD)m_sc);
    // For a code unknown to the system the number itself is shown, padded to eight hex digits, so
    // 0x80040200 reads "OLE error 0x80040200."
    if (text.IsEmpty()) text.Format(_T("OLE error 0x%08X."), (unsigned)m_sc);
    CopyText(lpszError, nMaxError, text);
    return TRUE;
}

// Translates a caught exception into a result code for a COM caller. IsKindOf also accepts derived
// classes. An OLE exception hands back the code it carries; file, archive, user and resource
// exceptions have no mapping and become E_UNEXPECTED, as does a null pointer.
SCODE PASCAL COleException::Process(const CException* pAnyException) {
    if (pAnyException == NULL) return E_UNEXPECTED;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException))) return ((const COleException*)pAnyException)->m_sc;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
    if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) return E_INVALIDARG;
    return E_UNEXPECTED;
}

// ---- throwing ----------------------------------------------------------------------------------------------
void AFXAPI AfxThrowMemoryException() { throw new CMemoryException(); }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException(); }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException(); }
void AFXAPI AfxThrowUserException() { throw new CUserException(); }
void AFXAPI AfxThrowResourceException() { throw new CResourceException(); }
void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}
void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}
void AFXAPI AfxThrowOleException(SCODE sc) {
    // The constructor takes no code and starts with S_OK, so the real one must be set before the
    // throw.
    COleException* e = new COleException();
    e->m_sc = sc;
    throw e;
}
// ExitProcess does not unwind the C++ stack: destructors of live locals do not run, and data still
// buffered in a CArchive is not written.
void AFXAPI AfxAbort() {
    ::OutputDebugStringA("AfxAbort called\n");
    ::ExitProcess(3);
}
