// The catalog of GUI statements and functions: one row each, giving the
// command type (or function code), the wrapper, the bridge function, the
// arguments in source order (n number, s string; a rectangle is nnnn, a
// point nn), how the statement is carried out, and its form for messages.
//
// How: T the toolkit does it; N not compiled into this build; W stops with
// "not working yet"; Z does nothing; C computed on the interpreter side.
#pragma once

#include "engine/function_codes.h"
#include "engine/command_types.h"
#include "gui/bridge/gui_types.h"

// X is a macro that is expanded once per row; bridge.h makes declarations from the rows,
// bridge.cpp table entries and definitions. A new column must be added to every such macro. Types
// and bridge names must be unique, but forms may repeat: three rows read WINDOW SET. Numbers and
// strings are counted separately, so "nnssns" of CHECKBOX fills num[0] to num[2] and str[0] to
// str[2]. No row may exceed GUI_MAX_NUMBERS or GUI_MAX_STRINGS. Every row but the last needs its
// backslash, and a line comment inside the list would swallow the rows after it.
#define ZUV_GUI_STATEMENTS(X)                                                                   \
    X(OPENWIN, openwin, zi_OpenWindow, "nnnnss", T, "WINDOW OPEN")                              \
    X(CLOSEWIN, closewin, zi_CloseWindow, "s", T, "WINDOW CLOSE")                               \
    X(SETLAYOUT, setlayout, zi_SetLayout, "ss", T, "LAYOUT")                                    \
    X(WINSET1, winset1, zi_WindowSet1, "sss", T, "WINDOW SET")                                  \
    X(WINSET2, winset2, zi_WindowSet2, "snnns", T, "DRAW SET")                                  \
    X(WINSET3, winset3, zi_WindowSet3, "ssnn", T, "WINDOW SET")                                 \
    X(WINSET4, winset4, zi_WindowSet4, "ss", T, "WINDOW SET")                                   \
    X(CREATEBUTTON, createbutton, zi_CreateButton, "nnnnsss", T, "BUTTON")                      \
    X(CREATEALERT, createalert, zi_CreateAlert, "sss", T, "ALERT")                              \
    X(CREATEMENU, createmenu, zi_CreateMenu, "ssss", T, "MENU")                                 \
    X(CREATETEXTCONTROL, createtextcontrol, zi_CreateTextControl, "nnnnssss", T, "TEXTCONTROL") \
    X(CREATECHECKBOX, createcheckbox, zi_CreateCheckBox, "nnssns", T, "CHECKBOX")               \
    X(CREATERADIOBUTTON, createradiobutton, zi_CreateRadioButton, "nnssns", T, "RADIOBUTTON")   \
    X(WINCLEAR, winclear, zi_WindowClear, "s", T, "VIEW REMOVE")                                \
    X(CREATELISTBOX, createlistbox, zi_CreateListBox, "nnnnsns", T, "LISTBOX")                  \
    X(CREATEDROPBOX, createdropbox, zi_CreateDropBox, "nnnnsss", T, "DROPBOX")                  \
    X(CREATEITEM, createitem, zi_CreateItem, "ss", T, "DROPBOX ADD")                            \
    X(REMOVEITEM, removeitem, zi_RemoveItem, "ss", T, "LISTBOX REMOVE")                         \
    X(CLEARITEMS, clearitems, zi_ClearItems, "s", T, "LISTBOX CLEAR")                           \
    X(LOCALIZE, localize, zi_SetLocalize, "", Z, "LOCALIZE")                                    \
    X(LOCALIZE2, localize2, zi_SetLocalize2, "s", Z, "LOCALIZE")                                \
    X(CREATETEXT, createtext, zi_CreateText, "nnsss", T, "TEXT")                                \
    X(TEXT2, text2, zi_Text2, "nnnnsss", T, "TEXT")                                             \
    X(TEXTALIGN, textalign, zi_TextAlign, "ss", T, "TEXT SET")                                  \
    X(TEXTEDIT, textedit, zi_TextEdit, "nnnnsns", T, "TEXTEDIT")                                \
    X(TEXTADD, textadd, zi_TextAdd, "ss", T, "TEXTEDIT ADD")                                    \
    X(TEXTSET, textset, zi_TextSet, "ss", T, "TEXTEDIT SET")                                    \
    X(TEXTSET2, textset2, zi_TextSet2, "ssn", T, "TEXTEDIT SET")                                \
    X(TEXTCOLOR1, textcolor1, zi_TextColor1, "sss", T, "TEXTEDIT COLOUR")                       \
    X(TEXTCOLOR2, textcolor2, zi_TextColor2, "ssnnn", T, "TEXTEDIT COLOUR")                     \
    X(TEXTSET3, textset3, zi_TextSet3, "sss", T, "TEXTEDIT SET")                                \
    X(TEXTCLEAR, textclear, zi_TextClear, "s", T, "TEXTEDIT CLEAR")                             \
    X(VIEW, view, zi_View, "nnnnss", T, "VIEW")                                                 \
    X(BOXVIEW, boxview, zi_BoxView, "nnnnssns", T, "BOXVIEW")                                   \
    X(TAB, tab, zi_Tab, "nnnnsss", T, "TABVIEW")                                                \
    X(SLIDER1, slider1, zi_Slider1, "nnnnssnns", T, "SLIDER")                                   \
    X(SLIDER2, slider2, zi_Slider2, "nnnnssnnss", T, "SLIDER")                                  \
    X(SLIDER3, slider3, zi_SetSlider1, "sss", T, "SLIDER LABEL")                                \
    X(SLIDER4, slider4, zi_SetSlider2, "ssn", T, "SLIDER SET")                                  \
    X(SLIDER5, slider5, zi_SetSlider3, "ssnnn", T, "SLIDER COLOUR")                             \
    X(SLIDER6, slider6, zi_SetSlider4, "sn", T, "SLIDER SET")                                   \
    X(OPTION1, option1, zi_SetOption1, "sss", T, "OPTION SET")                                  \
    X(OPTION2, option2, zi_SetOption2, "ssnnn", T, "OPTION COLOUR")                             \
    X(OPTION3, option3, zi_SetOption3, "ssnn", T, "OPTION SET")                                 \
    X(DROPZONE, dropzone, zi_DropZone, "s", T, "VIEW DROPZONE")                                 \
    X(TEXTCONTROL2, textcontrol2, zi_TextControl2, "ss", T, "TEXTCONTROL SET")                  \
    X(TEXTCONTROL3, textcontrol3, zi_TextControl3, "sn", T, "TEXTCONTROL SET")                  \
    X(TEXTCONTROL4, textcontrol4, zi_TextControl4, "s", T, "TEXTCONTROL CLEAR")                 \
    X(COLORCONTROL1, colorcontrol1, zi_ColorControl1, "nnss", T, "COLORCONTROL")                \
    X(COLORCONTROL2, colorcontrol2, zi_ColorControl2, "snnn", T, "COLORCONTROL SET")            \
    X(TREEBOX1, treebox1, zi_TreeBox1, "nnnnsns", T, "TREEBOX")                                 \
    X(TREEBOX2, treebox2, zi_TreeBox2, "ss", T, "TREEBOX ADD")                                  \
    X(TREEBOX3, treebox3, zi_TreeBox3, "sssn", T, "TREEBOX ADD")                                \
    X(TREEBOX4, treebox4, zi_TreeBox4, "s", T, "TREEBOX CLEAR")                                 \
    X(TREEBOX5, treebox5, zi_TreeBox5, "ss", T, "TREEBOX REMOVE")                               \
    X(BUTTONIMAGE, buttonimage, zi_ButtonImage, "nnsssss", T, "BUTTON IMAGE")                   \
    X(CHECKBOXIMAGE, checkboximage, zi_CheckboxImage, "nnsssssns", T, "CHECKBOX IMAGE")         \
    X(CHECKBOXSET, checkboxset, zi_CheckboxSet, "sn", T, "CHECKBOX SET")                        \
    X(RADIOSET, radioset, zi_RadioSet, "sn", T, "RADIOBUTTON SET")                              \
    X(TOOLTIP, tooltip, zi_ToolTip, "ss", T, "TOOLTIP")                                         \
    X(TOOLTIPCOLOR, tooltipcolor, zi_ToolTipColor, "snnn", T, "TOOLTIP COLOUR")                 \
    X(TREESORT, treesort, zi_TreeSort, "s", T, "TREEBOX SORT")                                  \
    X(LISTSORT, listsort, zi_ListSort, "s", T, "LISTBOX SORT")                                  \
    X(FILEBOX, filebox, zi_FileBox, "nnnnsnss", T, "COLUMNBOX")                                 \
    X(FILEBOXADD2, fileboxadd2, zi_FileBoxAdd2, "ssnnnns", T, "COLUMNBOX COLUMN")               \
    X(FILEBOXCLEAR, fileboxclear, zi_FileBoxClear, "s", T, "COLUMNBOX CLEAR")                   \
    X(COLUMNBOXREMOVE, columnboxremove, zi_ColumnBoxRemove, "sn", T, "COLUMNBOX REMOVE")        \
    X(COLUMNBOXSELECT, columnboxselect, zi_ColumnBoxSelect, "sn", T, "COLUMNBOX SELECT")        \
    X(COLUMNBOXADD, columnboxadd, zi_ColumnBoxAdd, "snnns", T, "COLUMNBOX ADD")                 \
    X(DROPBOXSELECT, dropboxselect, zi_DropBoxSelect, "sn", T, "DROPBOX SELECT")                \
    X(MENU2, menu2, zi_Menu2, "sns", T, "MENU SET")                                             \
    X(SUBMENU1, submenu1, zi_SubMenu1, "sssss", T, "SUBMENU")                                   \
    X(SUBMENU2, submenu2, zi_SubMenu2, "ssns", T, "SUBMENU SET")                                \
    X(CLIPBOARDCOPY, clipboardcopy, zi_ClipboardCopy, "s", T, "CLIPBOARD COPY")                 \
    X(COLUMNBOXCOLOR, columnboxcolor, zi_ColumnBoxColor, "ssnnn", T, "COLUMNBOX COLOUR")        \
    X(PRINTERCONFIG, printerconfig, zi_PrinterConfig, "s", T, "PRINTER SETUP")                  \
    X(CALENDAR1, calendar1, zi_Calendar1, "nnssss", T, "CALENDAR")                              \
    X(LISTBOXSELECT, listboxselect, zi_ListboxSelect, "sn", T, "LISTBOX SELECT")                \
    X(LISTBOXADD1, listboxadd1, zi_ListboxAdd1, "ss", T, "LISTBOX ADD")                         \
    X(LISTBOXADD2, listboxadd2, zi_ListboxAdd2, "sns", T, "LISTBOX ADD")                        \
    X(LISTBOXREMOVE, listboxremove, zi_ListboxRemove, "sn", T, "LISTBOX REMOVE")                \
    X(SCROLLBAR, scrollbar, zi_Scrollbar, "sns", T, "SCROLLBAR")                                \
    X(SCROLLBARSET1, scrollbarset1, zi_ScrollbarSet1, "ssn", T, "SCROLLBAR SET")                \
    X(SCROLLBARSET2, scrollbarset2, zi_ScrollbarSet2, "ssnn", T, "SCROLLBAR SET")               \
    X(SCROLLBARSET3, scrollbarset3, zi_ScrollbarSet3, "ss", T, "SCROLLBAR SET")                 \
    X(TREEBOX7, treebox7, zi_TreeBox7, "sn", T, "TREEBOX SELECT")                               \
    X(TREEBOX8, treebox8, zi_TreeBox8, "sn", T, "TREEBOX REMOVE")                               \
    X(TREEBOX9, treebox9, zi_TreeBox9, "sss", T, "TREEBOX REMOVE")                              \
    X(TREEBOX10, treebox10, zi_TreeBox10, "ss", T, "TREEBOX EXPAND")                            \
    X(TREEBOX11, treebox11, zi_TreeBox11, "ss", T, "TREEBOX COLLAPSE")                          \
    X(SPLITVIEW1, splitview1, zi_SplitView1, "nnnnsnns", T, "SPLITVIEW")                        \
    X(SPLITVIEW2, splitview2, zi_SplitView2, "ssn", T, "SPLITVIEW SET")                         \
    X(SPLITVIEW3, splitview3, zi_SplitView3, "ssnn", T, "SPLITVIEW SET")                        \
    X(STACKVIEW1, stackview1, zi_StackView1, "nnnnsns", T, "STACKVIEW")                         \
    X(STACKVIEW2, stackview2, zi_StackView2, "sn", T, "STACKVIEW SET")                          \
    X(TEXTURL1, texturl1, zi_TextURL1, "nnssss", T, "TEXTURL")                                  \
    X(TEXTURL2, texturl2, zi_TextURL2, "ssnnn", T, "TEXTURL COLOUR")                            \
    X(DRAWSET3, drawset3, zi_DrawSet3, "sn", T, "DRAW SET")                                     \
    X(SPINCONTROL1, spincontrol1, zi_SpinControl1, "nnssnnns", T, "SPINCONTROL")                \
    X(TABSET, tabset, zi_TabSet, "sn", T, "TABVIEW SET")                                        \
    X(TABDEL, tabdel, zi_TabDel, "sn", T, "TABVIEW REMOVE")                                     \
    X(TABADD, tabadd, zi_TabAdd, "ss", T, "TABVIEW ADD")                                        \
    X(SPINCONTROL2, spincontrol2, zi_SpinControl2, "sn", T, "SPINCONTROL SET")                  \
    X(DROPBOXREMOVE, dropboxremove, zi_DropBoxRemove, "sn", T, "DROPBOX REMOVE")                \
    X(DROPBOXCLEAR, dropboxclear, zi_DropBoxClear, "s", T, "DROPBOX CLEAR")                     \
    X(SUBMENU3, submenu3, zi_SubMenu3, "sssss", T, "SUBMENU SET")                               \
    X(MENU3, menu3, zi_Menu3, "ssss", T, "MENU SET")                                            \
    X(CALENDAR3, calendar3, zi_Calendar3, "ss", T, "CALENDAR SET")                              \
    X(DRAWDOT, drawdot, zi_DrawDot, "nns", T, "DRAW DOT")                                       \
    X(DRAWLINE, drawline, zi_DrawLine, "nnnns", T, "DRAW LINE")                                 \
    X(DRAWCIRCLE, drawcircle, zi_DrawCircle, "nnns", T, "DRAW CIRCLE")                          \
    X(DRAWTEXT, drawtext, zi_DrawText, "nnss", T, "DRAW TEXT")                                  \
    X(DRAWRECT, drawrect, zi_DrawRect, "nnnns", T, "DRAW RECT")                                 \
    X(TREEBOX12, treebox12, zi_TreeBox12, "ssn", T, "TREEBOX ADD")                              \
    X(OPTION4, option4, zi_SetOption4, "ss", T, "OPTION SET")                                   \
    X(OPTION5, option5, zi_SetOption5, "ssn", T, "OPTION SET")                                  \
    X(DRAWCLEAR, drawclear, zi_DrawClear, "s", T, "DRAW FLUSH")                                 \
    X(DRAWSET1, drawset1, zi_DrawSet1, "ss", T, "DRAW SET")                                     \
    X(DRAWSET2, drawset2, zi_DrawSet2, "ns", T, "DRAW SET")                                     \
    X(DRAWELLIPSE, drawellipse, zi_DrawEllipse, "nnnns", T, "DRAW ELLIPSE")                     \
    X(DRAWCURVE, drawcurve, zi_DrawCurve, "nnnnnnnns", T, "DRAW CURVE")                         \
    X(BITMAP, bitmap, zi_Bitmap, "nns", T, "BITMAP")                                            \
    X(BITMAPDRAW, bitmapdraw, zi_BitmapDraw, "nnsss", T, "DRAW BITMAP")                         \
    X(BITMAPDRAW2, bitmapdraw2, zi_BitmapDraw2, "nnnnsss", T, "DRAW BITMAP")                    \
    X(BITMAPGET, bitmapget, zi_BitmapGet, "nnnnss", T, "BITMAP GET")                            \
    X(BITMAPGET2, bitmapget2, zi_BitmapGet2, "nss", T, "BITMAP GET")                            \
    X(BITMAPGETICON, bitmapgeticon, zi_BitmapGetIcon, "sss", T, "BITMAP GET")                   \
    X(BITMAPDRAG, bitmapdrag, zi_BitmapDrag, "s", T, "BITMAP DRAG")                             \
    X(BITMAPREMOVE, bitmapremove, zi_BitmapRemove, "s", T, "BITMAP REMOVE")                     \
    X(CANVAS, canvas, zi_Canvas, "nnnnss", T, "CANVAS")                                         \
    X(SOUNDSTOP, soundstop, zi_SoundStop, "n", T, "SOUND STOP")                                 \
    X(SOUNDWAIT, soundwait, zi_SoundWait, "n", T, "SOUND WAIT")                                 \
    X(TREEBOX13, treebox13, zi_Treebox13, "ssnnn", Z, "TREEBOX ADD")                            \
    X(DRAWSET4, drawset4, zi_DrawSet4, "sss", T, "DRAW SET")                                    \
    X(SHORTCUT, shortcut, zi_ShortCut, "sss", T, "SHORTCUT")                                    \
    X(MOUSESET, mouseset, zi_MouseSet, "s", T, "MOUSE SET")                                     \
    X(SCREENSHOT, screenshot, zi_Screenshot, "nnnns", T, "SCREENSHOT")                          \
    X(STATUSBAR, statusbar, zi_StatusBar, "nnnnssss", T, "STATUSBAR")                           \
    X(STATUSBARSET, statusbarset, zi_StatusBarSet, "sssn", T, "STATUSBAR SET")                  \
    X(STATUSBARSET2, statusbarset2, zi_StatusBarSet2, "s", T, "STATUSBAR SET")                  \
    X(STATUSBARSET3, statusbarset3, zi_StatusBarSet3, "snnn", T, "STATUSBAR SET")               \
    X(LAUNCH, launch, zi_Launch, "s", T, "LAUNCH")

// Functions: code, wrapper, bridge, arguments, result (n or s), how, form.
#define ZUV_GUI_FUNCTIONS(X)                                                                    \
    X(fGETMESSAGES, getmessages, zi_CheckMessages, "", s, T, "MESSAGE$")                        \
    X(fNUMWINDOWS, numwindows, zi_NumWindows, "", n, C, "WINDOW COUNT")                         \
    X(fCLIPBOARDPASTE, clipboardpaste, zi_ClipboardPaste, "", s, T, "CLIPBOARD PASTE$")         \
    X(fISCOMPUTERON, iscomputeron, zi_IsComputerOn, "", n, C, "ISCOMPUTERON")                   \
    X(fGETMOUSEIN, getmousein, zi_GetMouseIn, "", s, T, "MOUSE MESSAGE$")                       \
    X(fGETTRANSLATION, gettranslation, zi_Translate, "s", s, C, "TRANSLATE$")                   \
    X(fGETMOUSEMESSAGES, getmousemessages, zi_GetMouseMessages, "s", s, T, "MOUSE MESSAGE$")    \
    X(fISMOUSEIN, ismousein, zi_IsMouseIn, "s", n, T, "ISMOUSEIN")                              \
    X(fTEXTCONTROLGET, textcontrolget, zi_TextControlGet, "s", s, T, "TEXTCONTROL GET$")        \
    X(fKEYBOARDMESSAGES, keyboardmessages, zi_KeyboardMessages, "s", s, T, "KEYBOARD MESSAGE$") \
    X(fCOLUMNBOXCOUNT, columnboxcount, zi_ColumnBoxCount, "s", n, T, "COLUMNBOX COUNT")         \
    X(fCALENDAR2, calendar2, zi_Calendar2, "s", s, T, "CALENDAR GET$")                          \
    X(fLISTBOXCOUNT, listboxcount, zi_ListboxCount, "s", n, T, "LISTBOX COUNT")                 \
    X(fTREEBOXCOUNT, treeboxcount, zi_TreeboxCount, "s", n, T, "TREEBOX COUNT")                 \
    X(fSTACKVIEWGET, stackviewget, zi_StackViewGet, "s", n, T, "STACKVIEW GET")                 \
    X(fSPINCONTROLGET, spincontrolget, zi_SpinControlGet, "s", n, T, "SPINCONTROL GET")         \
    X(fDROPBOXCOUNT, dropboxcount, zi_DropBoxCount, "s", n, T, "DROPBOX COUNT")                 \
    X(fSLIDERGET, sliderget, zi_SliderGet, "s", n, T, "SLIDER GET")                             \
    X(fTEXTGET, textget, zi_TextGet, "s", s, T, "TEXTEDIT GET$")                                \
    X(fDRAWGET3, drawget3, zi_DrawGet3, "s", s, T, "DRAW GET$")                                 \
    X(fTABVIEWGET, tabviewget, zi_TabViewGet, "s", n, T, "TABVIEW GET")                         \
    X(fLISTBOXGETNUM, listboxgetnum, zi_ListboxGetNum, "s", n, T, "LISTBOX GET")                \
    X(fDROPBOXGETNUM, dropboxgetnum, zi_DropboxGetNum, "s", n, T, "DROPBOX GET")                \
    X(fCOLUMNBOXGETNUM, columnboxgetnum, zi_ColumnboxGetNum, "s", n, T, "COLUMNBOX GET")        \
    X(fTREEBOXGETNUM, treeboxgetnum, zi_TreeboxGetNum, "s", n, T, "TREEBOX GET")                \
    X(fSOUND, sound, zi_Sound, "s", n, T, "SOUND PLAY")                                         \
    X(fWINDOWGETNUM, windowgetnum, zi_WindowGet, "ss", n, T, "WINDOW GET")                      \
    X(fVIEWGETNUM, viewgetnum, zi_ViewGet, "ss", n, T, "VIEW GET")                              \
    X(fLISTBOXGET, listboxget, zi_ListboxGet, "sn", s, T, "LISTBOX GET$")                       \
    X(fTREEBOXGET, treeboxget, zi_TreeboxGet, "sn", s, T, "TREEBOX GET$")                       \
    X(fSCROLLBARGET, scrollbarget, zi_ScrollbarGet, "ss", n, T, "SCROLLBAR GET")                \
    X(fSPLITVIEWGET, splitviewget, zi_SplitViewGet, "ss", n, T, "SPLITVIEW GET")                \
    X(fDROPBOXGET, dropboxget, zi_DropBoxGet, "sn", s, T, "DROPBOX GET$")                       \
    X(fCOLORCONTROLGET, colorcontrolget, zi_ColorControlGet, "ss", n, T, "COLORCONTROL GET")    \
    X(fTEXTGET2, textget2, zi_TextGet2, "ss", n, T, "TEXTEDIT GET")                             \
    X(fTEXTGET6, textget6, zi_TextGet6, "ss", s, T, "TEXTEDIT GET$")                            \
    X(fDRAWGET2, drawget2, zi_DrawGet2, "ss", n, T, "DRAW GET")                                 \
    X(fTEXTGET3, textget3, zi_TextGet3, "sn", s, T, "TEXTEDIT GET$")                            \
    X(fMESSAGESEND, messagesend, zi_MessageSend, "ss", n, C, "MESSAGE SEND")                    \
    X(fTHREADKILL, threadkill, zi_ThreadKill, "sn", n, T, "THREAD REMOVE")                      \
    X(fTHREADGET, threadget, zi_ThreadGet, "ss", n, T, "THREAD GET")                            \
    X(fBITMAPGETNUM, bitmapgetnum, zi_BitmapGetNum, "ss", n, T, "BITMAP GET")                   \
    X(fBITMAPLOAD, bitmapload, zi_BitmapLoad, "ss", n, T, "BITMAP IMAGE")                       \
    X(fCOLUMNBOXGET, columnboxget, zi_ColumnBoxGet, "snn", s, T, "COLUMNBOX GET$")              \
    X(fDRAWGET1, drawget1, zi_DrawGet1, "sss", n, T, "DRAW GET")                                \
    X(fTEXTGET4, textget4, zi_TextGet4, "ssn", n, T, "TEXTEDIT GET")                            \
    X(fTEXTGET5, textget5, zi_TextGet5, "sss", n, T, "TEXTEDIT GET")                            \
    X(fPRINTER, printer, zi_Printer, "sss", n, T, "PRINTER")                                    \
    X(fGETLOADFILEPANEL, getloadfilepanel, zi_LoadFilePanel, "sss", s, T, "FILEPANEL")          \
    X(fTREEBOXGETOPT, treeboxgetopt, zi_TreeboxGetOpt, "ssn", n, Z, "TREEBOX GET")              \
    X(fBITMAPSAVE, bitmapsave, zi_BitmapSave, "sss", n, T, "BITMAP SAVE")                       \
    X(fCREATEIMAGE, createimage, zi_CreateImage, "nnss", n, T, "DRAW IMAGE")                    \
    X(fPOPUPMENU, popupmenu, zi_PopUpMenu, "nnss", s, T, "POPUPMENU")                           \
    X(fGETSAVEFILEPANEL, getsavefilepanel, zi_SaveFilePanel, "ssss", s, T, "FILEPANEL")         \
    X(fDRAWGET4, drawget4, zi_DrawGet4, "nnss", n, Z, "DRAW GET")                               \
    X(fBITMAPCOLOR, bitmapcolor, zi_BitmapColor, "nnss", n, T, "BITMAP COLOUR")                 \
    X(fNEWALERT, newalert, zi_NewAlert, "sssss", n, T, "ALERT")                                 \
    X(fCREATESVG, createsvg, zi_CreateSVG, "nnnnss", n, C, "SVG")                               \
    X(fCREATEIMAGE2, createimage2, zi_CreateImage2, "nnnnss", n, T, "DRAW IMAGE")
