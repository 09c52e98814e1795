# Scintilla.dll and Lexilla.dll, built with their own win32 makefiles from the scite source package
# (which carries scintilla/ and lexilla/), and their headers.
DEP_SOURCE=scite
dep_build() {
    # The two libraries build side by side; Lexilla takes its Windows branch through windir.
    mingw_make "$SRC/scintilla/win32" > "$WORK/scintilla.log" 2>&1 & local sci=$!
    mingw_make "$SRC/lexilla/src" windir=1 SHARED_NAME=Lexilla > "$WORK/lexilla.log" 2>&1 & local lex=$!
    local rc=0
    wait $sci || { cat "$WORK/scintilla.log"; rc=1; }
    wait $lex || { cat "$WORK/lexilla.log"; rc=1; }
    [ $rc = 0 ]
    mkdir -p "$PREFIX/bin" "$PREFIX/include"
    cp "$SRC/scintilla/bin/Scintilla.dll" "$SRC/lexilla/bin/Lexilla.dll" "$PREFIX/bin/"
    cp "$SRC/scintilla/include/"*.h "$SRC/lexilla/include/"*.h "$PREFIX/include/"
    cp "$SRC/scintilla/License.txt" "$PREFIX/Scintilla-License.txt"
    cp "$SRC/lexilla/License.txt" "$PREFIX/Lexilla-License.txt"
}
