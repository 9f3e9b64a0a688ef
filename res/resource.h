// Resource and control ids of the setup library, shared by the resource scripts, the code,
// the tests and the launcher.
#pragma once

// Templates
#define IDD_BACKDROP            102
#define IDD_WELCOME_PAGE        130
#define IDD_SETUP_TYPE_PAGE     132
#define IDD_DESTINATION_PAGE    133
#define IDD_PROGRAM_FOLDER_PAGE 134
#define IDD_READY_PAGE          135
#define IDD_FINISH_PAGE         136
#define IDD_EXIT_CONFIRM        137
#define IDD_LANGUAGE_PAGE       140
#define IDD_WIZARD_FRAME        142
#define IDD_PROGRESS            1001

// Pictures and the clip
#define IDI_PROGRESS            128
#define IDB_SIDE_PICTURE        129
#define IDR_PROGRESS_CLIP       131

// Wizard frame
#define IDC_FRAME_PICTURE       300
#define IDC_FRAME_BACK          1001
#define IDC_FRAME_NEXT          1002
#define IDC_FRAME_CANCEL        1010
#define IDC_FRAME_LINE          1011

// Exit confirmation: three lines of text above OK and Cancel
#define IDC_EXIT_LINE1          1000
#define IDC_EXIT_LINE2          1001
#define IDC_EXIT_LINE3          1002

// Language page
#define IDC_LANGUAGE_TITLE      1000
#define IDC_LANGUAGE_LIST       1014

// Welcome page
#define IDC_WELCOME_TITLE       1000
#define IDC_WELCOME_FIRST_LINE  1003
#define IDC_WELCOME_PRODUCT     1004
#define IDC_WELCOME_TEXT        1005
#define IDC_WELCOME_BLOCK1      1006
#define IDC_WELCOME_BLOCK2      1007
#define IDC_WELCOME_HIGHLIGHT   1008
#define IDC_WELCOME_LAST        1009

// Setup type page
#define IDC_SETUP_TYPE_TITLE          1000
#define IDC_SETUP_TYPE_FIRST_OPTION   1001
#define IDC_SETUP_TYPE_SECOND_OPTION  1002
#define IDC_SETUP_TYPE_TEXT           1003
#define IDC_SETUP_TYPE_FIRST_CAPTION  1004
#define IDC_SETUP_TYPE_SECOND_CAPTION 1005

// Destination page
#define IDC_DESTINATION_TITLE         1000
#define IDC_DESTINATION_TEXT          1003
#define IDC_DESTINATION_INSTRUCTION   1005
#define IDC_DESTINATION_SPACE_CAPTION 1008
#define IDC_DESTINATION_SPACE         1009
#define IDC_DESTINATION_PATH          1018
#define IDC_DESTINATION_BROWSE        1019

// Program folder page
#define IDC_PROGRAM_FOLDER_TITLE        1000
#define IDC_PROGRAM_FOLDER_TEXT         1003
#define IDC_PROGRAM_FOLDER_CAPTION      1005
#define IDC_PROGRAM_FOLDER_LIST_CAPTION 1006
#define IDC_PROGRAM_FOLDER_LIST         1014
#define IDC_PROGRAM_FOLDER_EDIT         1018

// Ready page
#define IDC_READY_TITLE         1000
#define IDC_READY_TEXT          1003

// Finish page
#define IDC_FINISH_TITLE        1000
#define IDC_FINISH_TEXT         1003
#define IDC_FINISH_REASON       1006
#define IDC_FINISH_RESTART_YES  1016
#define IDC_FINISH_RESTART_NO   1020

// Progress window
#define IDC_PROGRESS_STATUS     1000
#define IDC_PROGRESS_BAR        1022
#define IDC_PROGRESS_ANIMATE    1024
