// The splitter's row/column arithmetic: how the available size is shared between panes and bars.
#include <afxwin.h>
#include <afxext.h>
#include <climits>

void PASCAL CSplitterWnd::LayoutRowCol(CRowColInfo* pInfoArray, int nMax, int nSize, int nGap) {
    if (pInfoArray == NULL || nMax <= 0) return;
    if (nSize < 0) nSize = 0;

    // Every entry but the last starts at its ideal size; one too small to be seen is hidden.
    for (int i = 0; i < nMax - 1; ++i) {
        CRowColInfo& info = pInfoArray[i];
        if (info.nIdealSize < info.nMinSize) info.nIdealSize = 0;
        info.nCurSize = info.nIdealSize;
    }
    pInfoArray[nMax - 1].nCurSize = INT_MAX;   // the last one takes the rest

    for (int i = 0; i < nMax; ++i) {
        CRowColInfo& info = pInfoArray[i];
        if (nSize == 0) {
            info.nCurSize = 0;   // no room left: hidden, and no bar after it
            continue;
        }
        if (nSize < info.nMinSize && i != 0) {
            // Too little for this one: it is hidden and the previous one takes the rest.
            info.nCurSize = 0;
            pInfoArray[i - 1].nCurSize += nSize + 2;
            nSize = 0;
        } else if (info.nCurSize == 0) {
            // Hidden (its ideal size is below its minimum).
        } else if (nSize < info.nCurSize) {
            info.nCurSize = nSize;
            nSize = 0;
        } else {
            nSize -= info.nCurSize;
        }

        if (i != nMax - 1) {
            // Room for the bar after it, or the rest goes to this entry less most of a bar.
            if (nSize > nGap) {
                nSize -= nGap;
            } else {
                info.nCurSize += nSize;
                if (info.nCurSize > nGap - 2) info.nCurSize -= nGap - 2;
                nSize = 0;
            }
        }
    }
}
