// printf-style formatting with the Windows rules, for CStringT::Format and friends.
// In a wide format %s and %c take wide text and %S, %C take narrow; in a narrow format the other way
// round; h and l force narrow and wide. %I64, %I32, %I (pointer size), ll, l (32 bits), h, hh, z, t, j.
#include <afx.h>
#include <stdio.h>
#include <string>

namespace {

// szL reads 32 bits like szNone, because long is 32 bits on Windows. szI32 is turned into szNone
// before an integer is read, and szLD matters only to floating point.
enum SizeMod { szNone, szHH, szH, szL, szLL, szPtr, szI32, szLD };

// Arguments from a C va_list: read as the format says.
struct VaSource {
    // Points at the caller's list, so each read moves that same list on. Reads must therefore come
    // in the order of the format: '*' width, '*' precision, value.
    va_list* ap;
    // Variadic calls promote char and short to int, so the small sizes are fetched as int and then
    // cut down: 300 read with hh becomes 44.
    long long Int(SizeMod s) {
        switch (s) {
        case szLL: return va_arg(*ap, long long);
        case szPtr: return (long long)va_arg(*ap, INT_PTR);
        case szHH: return (signed char)va_arg(*ap, int);
        case szH: return (short)va_arg(*ap, int);
        default: return va_arg(*ap, int);
        }
    }
    // Same fetch as Int, but the small sizes are zero-extended: -1 read with h gives 65535.
    unsigned long long UInt(SizeMod s) {
        switch (s) {
        case szLL: return va_arg(*ap, unsigned long long);
        case szPtr: return (unsigned long long)va_arg(*ap, UINT_PTR);
        case szHH: return (unsigned char)va_arg(*ap, unsigned);
        case szH: return (unsigned short)va_arg(*ap, unsigned);
        default: return va_arg(*ap, unsigned);
        }
    }
    // The fetched type must match the one passed, so a long double is taken whole and only then
    // converted to double.
    double Dbl(SizeMod s) {
        if (s == szLD) return (double)va_arg(*ap, long double);
        return va_arg(*ap, double);
    }
    // wide: what the format asks for.
    const void* Str(bool wide, bool& isWide) { isWide = wide; return va_arg(*ap, const void*); }
    const void* Ptr() { return va_arg(*ap, const void*); }
    bool Missing() const { return false; }
};

// Arguments kept with their types: read by their stored kind, converted to what the format asks.
struct ArgSource {
    // Borrowed array of n entries; i is the next one to hand out.
    const AfxFmtArg* args;
    int n;
    int i = 0;
    bool missing = false;
    // Past the end nothing is read and i stays put. The readers below turn the NULL into 0 or a
    // null pointer, so a format with too many conversions still completes.
    const AfxFmtArg* Next() {
        if (i >= n) { missing = true; return NULL; }
        return &args[i++];
    }
    // First widens the stored value to 64 bits by its kind (3.9 becomes 3, a pointer becomes its
    // address), then narrows it to the size the format names.
    long long Int(SizeMod s) {
        const AfxFmtArg* a = Next();
        if (!a) return 0;
        long long v = 0;
        switch (a->kind) {
        case AfxFmtArg::kInt: v = a->i; break;
        case AfxFmtArg::kUInt: v = (long long)a->u; break;
        case AfxFmtArg::kDouble: v = (long long)a->d; break;
        default: v = (long long)(INT_PTR)a->p; break;
        }
        // Keeps the result the same as a read from a va_list: a stored 4294967301 prints as 5 with
        // %d and in full with %lld.
        switch (s) {
        case szLL: case szPtr: return v;
        case szHH: return (signed char)v;
        case szH: return (short)v;
        default: return (int)v;
        }
    }
    // A stored -1 gives 4294967295 with %u and 18446744073709551615 with %llu, since the narrowing
    // comes after the widening.
    unsigned long long UInt(SizeMod s) {
        const AfxFmtArg* a = Next();
        if (!a) return 0;
        unsigned long long v = 0;
        switch (a->kind) {
        case AfxFmtArg::kInt: v = (unsigned long long)a->i; break;
        case AfxFmtArg::kUInt: v = a->u; break;
        case AfxFmtArg::kDouble: v = (unsigned long long)a->d; break;
        default: v = (unsigned long long)(UINT_PTR)a->p; break;
        }
        switch (s) {
        case szLL: case szPtr: return v;
        case szHH: return (unsigned char)v;
        case szH: return (unsigned short)v;
        default: return (unsigned)v;
        }
    }
    // Integers are converted, so a stored 3 prints as 3.000000 with %f. Strings and pointers have
    // no numeric reading here and give 0.
    double Dbl(SizeMod) {
        const AfxFmtArg* a = Next();
        if (!a) return 0;
        switch (a->kind) {
        case AfxFmtArg::kDouble: return a->d;
        case AfxFmtArg::kInt: return (double)a->i;
        case AfxFmtArg::kUInt: return (double)a->u;
        default: return 0;
        }
    }
    // For stored strings the kind overrides the width the format asked for, and isWide tells the
    // caller which one it got. The other kinds hand back the pointer under the requested width.
    const void* Str(bool wide, bool& isWide) {
        const AfxFmtArg* a = Next();
        isWide = wide;
        if (!a) return NULL;
        if (a->kind == AfxFmtArg::kStrW) { isWide = true; return a->sw; }
        if (a->kind == AfxFmtArg::kStrA) { isWide = false; return a->sa; }
        return a->p;
    }
    const void* Ptr() {
        const AfxFmtArg* a = Next();
        return a ? a->p : NULL;
    }
    bool Missing() const { return missing; }
};

template<typename CH> struct Out {
    std::basic_string<CH> s;
    void Put(CH c) { s.push_back(c); }
    // Ignores zero and negative counts, so callers can pass width minus length without checking it
    // first.
    void PutN(CH c, int n) { if (n > 0) s.append((size_t)n, c); }
    // The step through unsigned char stops bytes above 127 from being sign-extended when CH is
    // wide.
    void PutAscii(const char* p, int n) { for (int i = 0; i < n; ++i) s.push_back((CH)(unsigned char)p[i]); }
};

// Appends text of the other or the same width, converted to CH, padded to width.
template<typename CH>
void PutText(Out<CH>& out, const void* p, bool isWide, int prec, int width, bool left) {
    std::basic_string<CH> t;
    // A null pointer prints as text and still obeys the precision: %.3s gives "(nu".
    if (p == NULL) {
        static const char nul[] = "(null)";
        for (const char* q = nul; *q; ++q) t.push_back((CH)*q);
        if (prec >= 0 && (int)t.size() > prec) t.resize((size_t)prec);
    } else if (isWide) {
        const wchar_t* w = (const wchar_t*)p;
        // The precision is tested before the character is read, so text with a precision need not
        // be terminated. It counts source characters, not converted ones.
        int n = 0;
        while ((prec < 0 || n < prec) && w[n]) ++n;
        if constexpr (sizeof(CH) == sizeof(wchar_t)) {
            t.assign((const CH*)w, (size_t)n);
        } else {
            // The first call only measures. Because n is passed explicitly, no terminator is
            // counted or written. Empty text measures 0 and skips the second call.
            int cb = ::WideCharToMultiByte(CP_ACP, 0, w, n, NULL, 0, NULL, NULL);
            t.resize((size_t)cb);
            if (cb) ::WideCharToMultiByte(CP_ACP, 0, w, n, (char*)&t[0], cb, NULL, NULL);
        }
    } else {
        const char* a = (const char*)p;
        int n = 0;
        while ((prec < 0 || n < prec) && a[n]) ++n;
        if constexpr (sizeof(CH) == 1) {
            t.assign((const CH*)a, (size_t)n);
        } else {
            // Same two steps in the other direction: measure, resize, convert.
            int cw = ::MultiByteToWideChar(CP_ACP, 0, a, n, NULL, 0);
            t.resize((size_t)cw);
            if (cw) ::MultiByteToWideChar(CP_ACP, 0, a, n, (wchar_t*)&t[0], cw);
        }
    }
    // Measured after conversion, so the width counts output units, which can differ from the
    // number of source characters.
    int pad = width - (int)t.size();
    if (!left) out.PutN((CH)' ', pad);
    out.s += t;
    if (left) out.PutN((CH)' ', pad);
}

// Writes, in order: left spaces, sign or 0x, zeros, digits, right spaces. The caller passes the
// magnitude and sign apart. With %06d, -42 has length 3 and pad 3, giving "-00042".
template<typename CH>
void PutNumber(Out<CH>& out, unsigned long long mag, bool neg, int base, bool upper, bool plus, bool space,
               bool alt, bool zero, bool left, int width, int prec, bool isOctal) {
    // Large enough for 64 bits in the bases used; the longest case is octal with 22 digits.
    char digits[72];
    int nd = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are written backwards below. Zero yields no digits at all,
    // which the next steps rely on.
    while (mag) { digits[nd++] = set[mag % (unsigned)base]; mag /= (unsigned)base; }
    int nzeros = 0;
    // A precision is a minimum digit count and cancels the '0' flag: %08.5d of 42 gives three
    // spaces and "00042". With precision 0, the value 0 prints no digits. Without a precision it
    // gets a single zero.
    if (prec >= 0) {
        if (nd < prec) nzeros = prec - nd;
        zero = false;
    } else if (nd == 0) {
        nzeros = 1;
    }
    // The '#' flag in octal guarantees a leading zero, but adds none when the precision has
    // already supplied one: 8 prints as 010.
    if (isOctal && alt && nzeros == 0 && (nd == 0 || digits[nd - 1] != '0')) nzeros = 1;
    char prefix[3];
    int np = 0;
    if (neg) prefix[np++] = '-';
    else if (plus) prefix[np++] = '+';
    else if (space) prefix[np++] = ' ';
    // Zero has no digits here, so it gets no 0x.
    if (alt && base == 16 && nd > 0) { prefix[np++] = '0'; prefix[np++] = upper ? 'X' : 'x'; }
    int len = np + nzeros + nd;
    int pad = width - len;
    // Space padding goes before the sign, zero padding after it. With left alignment the '0' flag
    // has no effect.
    if (!left && !zero) out.PutN((CH)' ', pad);
    out.PutAscii(prefix, np);
    if (!left && zero) out.PutN((CH)'0', pad);
    out.PutN((CH)'0', nzeros);
    for (int i = nd - 1; i >= 0; --i) out.Put((CH)digits[i]);
    if (left) out.PutN((CH)' ', pad);
}

// One conversion: flags, width, precision, size and the conversion character.
struct Spec {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    // -1 means no precision was given, which differs from an explicit 0.
    int prec = -1;
    SizeMod sz = szNone;
    int forceWidth = 0;  // -1 narrow (h), +1 wide (l, w)
    // 0 means the format ended before a conversion character.
    int conv = 0;
};

// Reads a conversion after its '%'; '*' widths and precisions come from the arguments.
template<typename CH, typename Src>
const CH* ParseSpec(const CH* p, Src& src, Spec& sp) {
    // Flags may come in any order and repeat. A leading '0' is consumed here, so it never counts
    // as part of the width.
    for (;; ++p) {
        if (*p == '-') sp.left = true;
        else if (*p == '+') sp.plus = true;
        else if (*p == ' ') sp.space = true;
        else if (*p == '#') sp.alt = true;
        else if (*p == '0') sp.zero = true;
        else break;
    }
    // Taken from the arguments before the precision and the value. A negative width means left
    // alignment: -8 acts as '-' with width 8.
    if (*p == '*') {
        sp.width = (int)src.Int(szNone);
        if (sp.width < 0) { sp.left = true; sp.width = -sp.width; }
        ++p;
    } else {
        while (*p >= '0' && *p <= '9') sp.width = sp.width * 10 + (int)(*p++ - '0');
    }
    if (*p == '.') {
        ++p;
        // A '.' with no digits after it means precision 0, not the default.
        sp.prec = 0;
        if (*p == '*') {
            sp.prec = (int)src.Int(szNone);
            // A negative '*' precision counts as not given.
            if (sp.prec < 0) sp.prec = -1;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') sp.prec = sp.prec * 10 + (int)(*p++ - '0');
        }
    }
    if (*p == 'h') {
        ++p; sp.forceWidth = -1; sp.sz = szH;
        if (*p == 'h') { ++p; sp.sz = szHH; }
    } else if (*p == 'l') {
        ++p; sp.forceWidth = 1; sp.sz = szL;
        if (*p == 'l') { ++p; sp.sz = szLL; }
    } else if (*p == 'w') {
        ++p; sp.forceWidth = 1; sp.sz = szL;
    } else if (*p == 'L') {
        ++p; sp.sz = szLD;
    } else if (*p == 'z' || *p == 't' || *p == 'j') {
        // j is 64 bits; z and t follow the pointer size.
        sp.sz = (*p == 'j') ? szLL : szPtr;
        ++p;
    } else if (*p == 'q') {
        ++p; sp.sz = szLL;
    } else if (*p == 'I') {
        if (p[1] == '6' && p[2] == '4') { p += 3; sp.sz = szLL; }
        else if (p[1] == '3' && p[2] == '2') { p += 3; sp.sz = szI32; }
        else { ++p; sp.sz = szPtr; }
    }
    // The returned pointer stays on the conversion character, so the caller can notice the
    // terminator before stepping over it.
    sp.conv = (int)*p;
    return p;
}

template<typename CH, typename Src>
void PutChar(Out<CH>& out, Src& src, const Spec& sp, bool wideFormat) {
    // %c matches the width of the format and %C takes the opposite one: in a wide format %C gives
    // false, so narrow. An h, l or w prefix then overrides this.
    bool wideArg = (sp.conv == 'c') == wideFormat;
    if (sp.forceWidth) wideArg = sp.forceWidth > 0;
    unsigned long long code = src.UInt(szNone);
    // Handled apart because PutText stops at a terminator and would write nothing but padding.
    if (code == 0) {
        // A NUL character is written as one character.
        int pad = sp.width - 1;
        if (!sp.left) out.PutN((CH)' ', pad);
        out.Put(0);
        if (sp.left) out.PutN((CH)' ', pad);
        return;
    }
    // Both widths are built with a terminator so PutText stops after one character. The precision
    // is passed as -1, so it has no effect on characters.
    wchar_t wbuf[2] = {(wchar_t)code, 0};
    char abuf[2] = {(char)code, 0};
    PutText(out, wideArg ? (const void*)wbuf : (const void*)abuf, wideArg, -1, sp.width, sp.left);
}

template<typename CH, typename Src>
void PutString(Out<CH>& out, Src& src, const Spec& sp, bool wideFormat) {
    bool wideArg = (sp.conv == 's') == wideFormat;
    if (sp.forceWidth) wideArg = sp.forceWidth > 0;
    bool isWide = wideArg;
    const void* s = src.Str(wideArg, isWide);
    int prec = sp.prec;
    // A null structure pointer skips this block and prints as "(null)".
    if (sp.conv == 'Z' && s) {
        // Counted string: ANSI_STRING / UNICODE_STRING.
        const USHORT* us = (const USHORT*)s;
        // The first field is the length in bytes: 10 means 5 wide characters.
        int n = (int)us[0] / (isWide ? 2 : 1);
        // Two 16-bit lengths come before the buffer pointer, which is aligned to its own size. Its
        // offset is thus 4 in 32-bit builds and 8 in 64-bit ones.
        const void* buf = *(const void* const*)((const BYTE*)s + sizeof(void*));
        // The buffer need not be terminated, so its length becomes the precision unless the given
        // one is smaller.
        if (prec < 0 || n < prec) prec = n;
        s = buf;
    }
    PutText(out, s, isWide, prec, sp.width, sp.left);
}

// Floating point goes through the C library, one value at a time.
template<typename CH, typename Src>
void PutFloat(Out<CH>& out, Src& src, const Spec& sp) {
    double v = src.Dbl(sp.sz);
    // Rebuilds a narrow format from the parsed flags. Width and precision go in as '*' arguments,
    // which keeps the text to at most 11 characters with its terminator.
    char spec[32];
    int k = 0;
    spec[k++] = '%';
    if (sp.left) spec[k++] = '-';
    if (sp.plus) spec[k++] = '+';
    if (sp.space) spec[k++] = ' ';
    if (sp.alt) spec[k++] = '#';
    if (sp.zero) spec[k++] = '0';
    spec[k++] = '*';
    spec[k++] = '.';
    spec[k++] = '*';
    spec[k++] = (char)sp.conv;
    spec[k] = 0;
    // The '*' always needs a value, so the usual C default of 6 is filled in.
    int prec = sp.prec < 0 ? 6 : sp.prec;
    char buf[512];
    int n = snprintf(buf, sizeof(buf), spec, sp.width, prec, v);
    // snprintf returns the full length even when it had to cut the text. %.300f of 1e308 needs 610
    // characters, so it is formatted again into a buffer of 611. A negative result writes nothing.
    if (n >= (int)sizeof(buf)) {
        std::string big((size_t)n + 1, '\0');
        snprintf(&big[0], big.size(), spec, sp.width, prec, v);
        out.PutAscii(big.c_str(), n);
    } else if (n > 0) {
        out.PutAscii(buf, n);
    }
}

template<typename CH, typename Src>
void PutConversion(Out<CH>& out, Src& src, const Spec& sp, bool wideFormat, const CH* start, const CH* end) {
    SizeMod intSize = sp.sz == szI32 ? szNone : sp.sz;
    switch (sp.conv) {
    case 'd': case 'i': {
        long long v = src.Int(intSize);
        bool neg = v < 0;
        // Negating as unsigned avoids signed overflow: the lowest 64-bit value gives
        // 9223372036854775808.
        unsigned long long mag = neg ? 0ULL - (unsigned long long)v : (unsigned long long)v;
        PutNumber(out, mag, neg, 10, false, sp.plus, sp.space, sp.alt, sp.zero, sp.left, sp.width, sp.prec, false);
        break;
    }
    case 'u': case 'x': case 'X': case 'o': {
        // The '+' and space flags are not passed on, as they apply to signed conversions only.
        unsigned long long v = src.UInt(intSize);
        int base = sp.conv == 'u' ? 10 : sp.conv == 'o' ? 8 : 16;
        PutNumber(out, v, false, base, sp.conv == 'X', false, false, sp.alt, sp.zero, sp.left, sp.width, sp.prec,
                  sp.conv == 'o');
        break;
    }
    case 'p': {
        // 16 upper-case hex digits, as Windows prints a 64-bit pointer.
        UINT_PTR v = (UINT_PTR)src.Ptr();
        PutNumber(out, v, false, 16, true, false, false, false, false, sp.left, sp.width, 16, false);
        break;
    }
    case 'c': case 'C': PutChar(out, src, sp, wideFormat); break;
    case 's': case 'S': case 'Z': PutString(out, src, sp, wideFormat); break;
    case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': PutFloat(out, src, sp); break;
    // The argument is still consumed, so later conversions stay in step.
    case 'n': (void)src.Ptr(); break;  // not supported: nothing is written through the pointer
    default:
        // Unknown conversion: the text stays as it is.
        for (const CH* q = start; q < end; ++q) out.Put(*q);
        break;
    }
}

template<typename CH, typename Src>
void FormatCore(Out<CH>& out, const CH* fmt, Src& src, bool wideFormat) {
    // Checked before any output, so the target string is unchanged when this throws.
    if (fmt == NULL) AfxThrowInvalidArgException();
    for (const CH* p = fmt; *p;) {
        if (*p != '%') { out.Put(*p++); continue; }
        const CH* start = p++;
        // Only an adjacent pair is an escaped percent sign. "%5%" goes through ParseSpec and is
        // copied out as an unknown conversion.
        if (*p == '%') { out.Put('%'); ++p; continue; }
        Spec sp;
        p = ParseSpec(p, src, sp);
        // Leaves the loop here because p is on the terminator, and the step below would move past
        // the end.
        if (sp.conv == 0) {
            // A lone '%' or an unfinished spec at the end: keep it as text.
            for (const CH* q = start; q < p; ++q) out.Put(*q);
            break;
        }
        // Moves past the conversion character so that start to p covers the whole spec, which an
        // unknown conversion copies.
        ++p;
        PutConversion(out, src, sp, wideFormat, start, p);
    }
}

template<typename CH>
void Store(CStringT<CH>& str, const std::basic_string<CH>& text, bool bAppend) {
    // The length is passed explicitly, so NUL characters written by %c are kept.
    if (bAppend) str.Append(text.data(), (int)text.size());
    else str.SetString(text.data(), (int)text.size());
}

// Formats from a va_list into str, replacing or appending; the caller's list is left where it was.
template<typename CH> void FormatList(CStringT<CH>& str, const CH* pszFormat, va_list args, bool bAppend) {
    // The whole result is built here before str changes, so an argument may point into str itself.
    Out<CH> out;
    va_list ap;
    va_copy(ap, args);
    VaSource src{&ap};
    FormatCore(out, pszFormat, src, sizeof(CH) == sizeof(wchar_t));
    va_end(ap);
    Store(str, out.s, bAppend);
}

}  // namespace

// Surplus arguments are ignored. Missing ones print as 0 or "(null)".
template<typename T>
void CStringT<T>::FormatArgs(PCXSTR pszFormat, const AfxFmtArg* args, int nArgs, bool bAppend) {
    Out<T> out;
    ArgSource src{args, nArgs};
    FormatCore(out, pszFormat, src, sizeof(T) == sizeof(wchar_t));
    Store(*this, out.s, bAppend);
}

template<typename T>
void CStringT<T>::FormatV(PCXSTR pszFormat, va_list args) {
    FormatList(*this, pszFormat, args, false);
}

template<typename T>
void CStringT<T>::AppendFormatV(PCXSTR pszFormat, va_list args) {
    FormatList(*this, pszFormat, args, true);
}

// Uses the system's numbered inserts such as %1, not the printf rules above. The system allocates
// the result, so the buffer parameter receives the address of pBuf, and the text must be released
// with LocalFree once copied.
template<typename T>
void CStringT<T>::FormatMessageV(PCXSTR pszFormat, va_list* pArgList) {
    LPVOID pBuf = NULL;
    DWORD n;
    if constexpr (sizeof(T) == sizeof(wchar_t))
        n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, (LPCWSTR)pszFormat, 0, 0,
                             (LPWSTR)&pBuf, 0, pArgList);
    else
        n = ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, (LPCSTR)pszFormat, 0, 0,
                             (LPSTR)&pBuf, 0, pArgList);
    // Failure throws and leaves the string as it was; FormatMessageArgs empties it instead.
    if (n == 0 || pBuf == NULL) {
        if (pBuf) ::LocalFree(pBuf);
        AfxThrowMemoryException();
    }
    SetString((PCXSTR)pBuf, (int)n);
    ::LocalFree(pBuf);
}

template<typename T>
void CStringT<T>::FormatMessageArgs(PCXSTR pszFormat, const AfxFmtArg* args, int nArgs) {
    // The system formatter reads an array of pointer-sized values; strings stay as pointers.
    DWORD_PTR values[100] = {};
    // Holds strings converted to the width of T. It must live until the system call returns,
    // because values keeps pointers into these entries.
    std::basic_string<T> converted[100];
    // Entries past 100 are dropped, which covers the system's highest insert, %99. Unfilled slots
    // stay zero.
    for (int i = 0; i < nArgs && i < 100; ++i) {
        const AfxFmtArg& a = args[i];
        switch (a.kind) {
        case AfxFmtArg::kInt: values[i] = (DWORD_PTR)a.i; break;
        case AfxFmtArg::kUInt: values[i] = (DWORD_PTR)a.u; break;
        case AfxFmtArg::kDouble: memcpy(&values[i], &a.d, sizeof(double)); break;
        case AfxFmtArg::kStrW:
        case AfxFmtArg::kStrA: {
            bool isWide = a.kind == AfxFmtArg::kStrW;
            // Text already in the width of T is passed by pointer without a copy.
            if (isWide == (sizeof(T) == sizeof(wchar_t))) {
                values[i] = (DWORD_PTR)a.p;
            } else {
                Out<T> o;
                PutText(o, a.p, isWide, -1, 0, false);
                // Copied into the array because o ends with this block. The pointer is taken from
                // the array entry, not from o.
                converted[i] = o.s;
                values[i] = (DWORD_PTR)converted[i].c_str();
            }
            break;
        }
        default: values[i] = (DWORD_PTR)a.p; break;
        }
    }
    LPVOID pBuf = NULL;
    DWORD n;
    // The argument-array flag makes the system read the last parameter as an array of
    // pointer-sized values, hence the cast to va_list* below.
    DWORD flags = FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY;
    if constexpr (sizeof(T) == sizeof(wchar_t))
        n = ::FormatMessageW(flags, (LPCWSTR)pszFormat, 0, 0, (LPWSTR)&pBuf, 0, (va_list*)values);
    else
        n = ::FormatMessageA(flags, (LPCSTR)pszFormat, 0, 0, (LPSTR)&pBuf, 0, (va_list*)values);
    // Does not throw: on failure the string ends up empty.
    if (n == 0 || pBuf == NULL) {
        if (pBuf) ::LocalFree(pBuf);
        Empty();
        return;
    }
    SetString((PCXSTR)pBuf, (int)n);
    ::LocalFree(pBuf);
}

// The template bodies are in this source file, so other sources can link only to the versions
// instantiated here. A changed signature must be changed here too.
template void CStringT<wchar_t>::FormatArgs(const wchar_t*, const AfxFmtArg*, int, bool);
template void CStringT<char>::FormatArgs(const char*, const AfxFmtArg*, int, bool);
template void CStringT<wchar_t>::FormatV(const wchar_t*, va_list);
template void CStringT<char>::FormatV(const char*, va_list);
template void CStringT<wchar_t>::AppendFormatV(const wchar_t*, va_list);
template void CStringT<char>::AppendFormatV(const char*, va_list);
template void CStringT<wchar_t>::FormatMessageV(const wchar_t*, va_list*);
template void CStringT<char>::FormatMessageV(const char*, va_list*);
template void CStringT<wchar_t>::FormatMessageArgs(const wchar_t*, const AfxFmtArg*, int);
template void CStringT<char>::FormatMessageArgs(const char*, const AfxFmtArg*, int);

// The trace output used by TRACE in debug builds.
void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...) {
    // FormatV reads a copy of the list, so this one still needs its own va_end. The text is
    // complete before it is sent, so it goes out in one call.
    va_list ap;
    va_start(ap, lpszFormat);
    CString s;
    s.FormatV(lpszFormat, ap);
    va_end(ap);
    ::OutputDebugString(s);
}
