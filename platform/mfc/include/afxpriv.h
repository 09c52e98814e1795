#pragma once
// Framework-private messages and structures that views, frames and bars exchange.
#include <afxwin.h>

#ifndef WM_QUERYAFXWNDPROC
#define WM_QUERYAFXWNDPROC 0x0360
#endif
#ifndef WM_SIZEPARENT
#define WM_SIZEPARENT 0x0361
#endif
#ifndef WM_SETMESSAGESTRING
#define WM_SETMESSAGESTRING 0x0362
#endif
#ifndef WM_IDLEUPDATECMDUI
#define WM_IDLEUPDATECMDUI 0x0363
#endif
// Sent to the views of a frame (and any window that handles it) once their document is ready.
#ifndef WM_INITIALUPDATE
#define WM_INITIALUPDATE 0x0364
#endif
#ifndef WM_COMMANDHELP
#define WM_COMMANDHELP 0x0365
#endif
#ifndef WM_HELPHITTEST
#define WM_HELPHITTEST 0x0366
#endif
#ifndef WM_EXITHELPMODE
#define WM_EXITHELPMODE 0x0367
#endif
#ifndef WM_RECALCPARENT
#define WM_RECALCPARENT 0x0368
#endif
#ifndef WM_SIZECHILD
#define WM_SIZECHILD 0x0369
#endif
#ifndef WM_KICKIDLE
#define WM_KICKIDLE 0x036A
#endif
#ifndef WM_QUERYCENTERWND
#define WM_QUERYCENTERWND 0x036B
#endif
#ifndef WM_DISABLEMODAL
#define WM_DISABLEMODAL 0x036C
#endif
#ifndef WM_FLOATSTATUS
#define WM_FLOATSTATUS 0x036D
#endif
#ifndef WM_ACTIVATETOPLEVEL
#define WM_ACTIVATETOPLEVEL 0x036E
#endif
#ifndef WM_POPMESSAGESTRING
#define WM_POPMESSAGESTRING 0x0375
#endif

// WM_SIZEPARENT's lParam: each control bar takes its room out of rect (or records it in sizeTotal).
#ifndef AFX_SIZEPARENTPARAMS_DEFINED
#define AFX_SIZEPARENTPARAMS_DEFINED
struct AFX_SIZEPARENTPARAMS {
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};
#endif
