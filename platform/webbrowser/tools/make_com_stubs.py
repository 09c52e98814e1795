#!/usr/bin/env python3
"""Writes src/ComStubs.h: for each large COM interface of the toolchain's headers, a class template whose
methods all answer E_NOTIMPL, so the control's objects override only what they implement.
Usage: make_com_stubs.py MINGW_INCLUDE_DIR > src/ComStubs.h"""
import re
import sys

HEADERS = ["exdisp.h", "mshtml.h", "oleidl.h"]
WANTED = ["IWebBrowser2", "IHTMLDocument2", "IHTMLDocument3", "IHTMLElement", "IHTMLElement2",
          "IHTMLEventObj", "IHTMLElementCollection", "IOleObject"]
ROOTS = {"IUnknown", "IDispatch"}


def parse(text):
    found = {}
    for m in re.finditer(r'MIDL_INTERFACE\("[^"]+"\)\s*\n(\w+) : public (\w+)\s*\{(.*?)\n\};', text, re.S):
        name, base, body = m.group(1), m.group(2), m.group(3)
        methods = []
        for mm in re.finditer(r'virtual (\w+) STDMETHODCALLTYPE (\w+)\((.*?)\) = 0;', body, re.S):
            params = " ".join(mm.group(3).split())
            params = re.sub(r'\s*=\s*[^,]+', '', params)
            methods.append((mm.group(1), mm.group(2), params))
        found[name] = (base, methods)
    return found


def main():
    ifaces = {}
    for h in HEADERS:
        with open(f"{sys.argv[1]}/{h}", encoding="latin-1") as f:
            ifaces.update(parse(f.read()))
    out = ["#pragma once",
           "// Made by tools/make_com_stubs.py from the toolchain's headers, then clang-format; tools/check-com-stubs",
           "// (the test WebBrowserComStubs) checks it is current. Every method answers E_NOTIMPL.",
           "#include <exdisp.h>", "#include <mshtml.h>", "#include <oleidl.h>", ""]
    for want in WANTED:
        chain, n = [], want
        while n not in ROOTS:
            chain.append(n)
            n = ifaces[n][0]
        out.append(f"template <class I = {want}> struct Stub{want} : I")
        out.append("{")
        for iface in reversed(chain):
            for ret, name, params in ifaces[iface][1]:
                names = [p.split()[-1].lstrip("*") for p in params.split(",") if p.strip()]
                unused = "".join(f" (void){x};" for x in names)
                result = "E_NOTIMPL" if ret == "HRESULT" else "0"
                out.append(f"    {ret} STDMETHODCALLTYPE {name}({params}) override {{{unused} return {result}; }}")
        out.append("};")
        out.append("")
    print("\n".join(out))


main()
