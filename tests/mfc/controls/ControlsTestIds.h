#pragma once
// Resource ids of the controls test program.
#define IDR_CTL_TEST_MENU 4701
#define IDM_CTL_FIRST 34043
#define IDM_CTL_SECOND 34044
#define IDM_CTL_THIRD 34045
#define IDS_CTL_COMMAND_FIRST 4710
#define IDS_CTL_COMMAND_SECOND 4711
