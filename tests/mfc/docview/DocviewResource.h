#pragma once
// Resource ids of the document/view tests.
#define IDR_TEST_FRAME 200
#define IDD_NAME_FORM 300
#define IDC_NAME_EDIT 301
#define ID_TEST_COMMAND 40100
