/*
 * Expands one macro list twice at compile time, first into a constant for each command and then
 * into a table that pairs each number with its name. A row is X(name, id), and the macro passed in
 * for X decides what it becomes, so both results hold the same commands in the same order. The
 * list must stay one logical line: each row but the last ends in a backslash, and notes in it must
 * be block comments, since a line comment would swallow all the rows after it. ZEL_COMMAND_IDS
 * stays defined for files that include this header.
 */
#pragma once

// The command ids of the program: what the ribbon description, the toolbar and menu
// descriptions of the language bundles and the desktop keys send, and what the views, the
// frame and the application route. The numbers are fixed by those descriptions (and by the
// settings stored with some of them, such as the look), so a name is only ever added here,
// never renumbered. Ribbon elements that send nothing but are found by id (the number labels
// beside the sliders of the local panels) are named here as well, so no id in the code is
// a bare number.
//
// Every id has one name, listed once in ZEL_COMMAND_IDS; the constants and the table
// kCommandNames are both made from that list. The measurement creation commands take their
// ids from the measurement types' table.

#include <string_view>

#include "interface/MeasureKinds.h"

// clang-format off
#define ZEL_COMMAND_IDS(X)                                                                   \
    /* window panel: windows, panes, toolbars and the layout */                              \
    X(kCmdWindows,                  131)  /* the list of open pictures */                    \
    X(kCmdFullScreen,               133)                                                     \
    X(kCmdResetWindowPlace,         134)  /* the standard places at the next start */        \
    X(kCmdShowMeasureList,          135)                                                     \
    X(kCmdShowStatisticsList,       136)                                                     \
    X(kCmdShowProperties,           137)                                                     \
    X(kCmdShowFolderTree,           138)                                                     \
    X(kCmdShowFileList,             139)                                                     \
    X(kCmdShowZoomNavi,             140)  /* the digital zoom pane */                        \
    X(kCmdShowStatusBar,            141)                                                     \
    X(kCmdMeasuringLayout,          142)                                                     \
    X(kCmdStandardLayout,           143)                                                     \
    /* the looks of the style menu (205-210, 215-219) */                                      \
    X(kCmdLookStandard,             205)                                                     \
    X(kCmdLookClassic,              206)                                                     \
    X(kCmdLookDesktop,              207)                                                     \
    X(kCmdLookLight,                208)                                                     \
    X(kCmdLookGrey,                 209)                                                     \
    X(kCmdLookSteel,                210)                                                     \
    X(kCmdLookBlue,                 215)                                                     \
    X(kCmdLookDark,                 216)                                                     \
    X(kCmdLookSilver,               217)                                                     \
    X(kCmdLookAqua,                 218)                                                     \
    X(kCmdLookModern,               219)                                                     \
    X(kCmdOpenProperties,           225)  /* context menu: brings the properties pane up */  \
    /* the file list's toolbar */                                                            \
    X(kCmdFileListDetails,          250)                                                     \
    X(kCmdFileListThumbnails,       251)                                                     \
    X(kCmdFileListRefresh,          252)                                                     \
    /* file and device */                                                                    \
    X(kCmdServerSetting,            352)                                                     \
    X(kCmdCutOutSave,               353)                                                     \
    X(kCmdConnect,                  354)  /* connects, or disconnects when connected */      \
    X(kCmdReport,                   355)                                                     \
    /* the view transform */                                                                 \
    X(kCmdZoomFit,                  357)                                                     \
    X(kCmdZoom,                     358)  /* the zoom box, in percent */                     \
    X(kCmdViewReset,                359)  /* no rotation, no flip, fitted */                 \
    X(kCmdRotateLeft,               360)                                                     \
    X(kCmdRotateRight,              362)                                                     \
    X(kCmdRotate180,                363)                                                     \
    X(kCmdFlipVertical,             364)                                                     \
    X(kCmdFlipHorizontal,           365)                                                     \
    X(kCmdRotationAngle,            366)  /* the angle box, in degrees */                    \
    /* the overlays shown (367-371 in the order of the overlay shapes) */                    \
    X(kCmdShowGrid,                 367)                                                     \
    X(kCmdShowScale,                368)                                                     \
    X(kCmdShowCalibrationInfo,      369)                                                     \
    X(kCmdShowImageInfo,            370)                                                     \
    X(kCmdShowDateStamp,            371)                                                     \
    X(kCmdShowComments,             372)                                                     \
    X(kCmdHideRestoreOverlays,      373)                                                     \
    X(kCmdGridSetting,              376)                                                     \
    X(kCmdSaveListCsv,              377)                                                     \
    /* comment creation (379, then 380-388 in the order of the comment shapes) */            \
    X(kCmdCommentText,              379)                                                     \
    X(kCmdCommentLine,              380)                                                     \
    X(kCmdCommentArrow,             381)                                                     \
    X(kCmdCommentFreeline,          382)                                                     \
    X(kCmdCommentPolyline,          383)                                                     \
    X(kCmdCommentRectangle,         384)                                                     \
    X(kCmdCommentPolygon,           385)                                                     \
    X(kCmdCommentCircle,            386)                                                     \
    X(kCmdCommentEllipse,           387)                                                     \
    X(kCmdCommentDot,               388)                                                     \
    /* measurement creation (400-416, the rows of interface/MeasureKinds.h) */               \
    X(kCmdMeasureLength, MeasureCommand(IShape::eMeasureLine))                               \
    X(kCmdMeasureCircle, MeasureCommand(IShape::eMeasureCircle))                             \
    X(kCmdMeasureArc, MeasureCommand(IShape::eMeasureArc))                                   \
    X(kCmdMeasureAngle, MeasureCommand(IShape::eMeasureAngle))                               \
    X(kCmdMeasurePolyline, MeasureCommand(IShape::eMeasurePolyline))                         \
    X(kCmdMeasureArea, MeasureCommand(IShape::eMeasureArea))                                 \
    X(kCmdMeasurePerpendicular, MeasureCommand(IShape::eMeasureVLine))                       \
    X(kCmdMeasureCircleDistance, MeasureCommand(IShape::eMeasureCircleDistance))             \
    X(kCmdMeasureAutoArea, MeasureCommand(IShape::eMeasureAutoArea))                         \
    X(kCmdMeasureAutoWidth, MeasureCommand(IShape::eMeasureAutoWidth))                       \
    X(kCmdMeasureHorizontal, MeasureCommand(IShape::eMeasureXLine))                          \
    X(kCmdMeasureVertical, MeasureCommand(IShape::eMeasureYLine))                            \
    X(kCmdMeasureDiagonal, MeasureCommand(IShape::eMeasureXYLine))                           \
    X(kCmdMeasureReferenceLines, MeasureCommand(IShape::eMeasurePLine))                      \
    X(kCmdMeasureManualCount, MeasureCommand(IShape::eMeasureMCount))                        \
    X(kCmdMeasureAutoCount, MeasureCommand(IShape::eMeasureACount))                          \
    X(kCmdMeasureColorCount, MeasureCommand(IShape::eMeasureACountPickup))                   \
    /* editing the shapes */                                                                 \
    X(kCmdDelete,                   417)                                                     \
    X(kCmdDeleteAll,                418)                                                     \
    X(kCmdBringToFront,             419)                                                     \
    X(kCmdSendToBack,               420)                                                     \
    X(kCmdSelectAllMeasurements,    421)                                                     \
    X(kCmdTextSize,                 423)  /* the frame's font size: large, normal, small */  \
    X(kCmdLookMenu,                 424)  /* its items carry the look commands */            \
    /* image processing */                                                                   \
    X(kCmdToneCurve,                425)                                                     \
    X(kCmdAdjustment,               426)                                                     \
    X(kCmdBinarization,             427)                                                     \
    X(kCmdColorExtraction,          428)                                                     \
    /* the comments' line, fill and text */                                                  \
    X(kCmdCommentLineStyle,         429)                                                     \
    X(kCmdCommentStartCap,          430)                                                     \
    X(kCmdCommentEndCap,            431)                                                     \
    X(kCmdCommentLineWidth,         432)                                                     \
    X(kCmdCommentLineColor,         433)                                                     \
    X(kCmdCommentLineTransparency,  434)                                                     \
    X(kCmdCommentFillColor,         435)                                                     \
    X(kCmdCommentFillTransparency,  436)                                                     \
    X(kCmdCommentFontName,          437)                                                     \
    X(kCmdCommentFontSize,          438)                                                     \
    X(kCmdCommentTextColor,         439)                                                     \
    X(kCmdCommentBold,              440)                                                     \
    X(kCmdCommentItalic,            441)                                                     \
    /* the measurements' lines and fill */                                                   \
    X(kCmdMeasureLineStyle,         442)                                                     \
    X(kCmdMeasureStartCap,          443)                                                     \
    X(kCmdMeasureEndCap,            444)                                                     \
    X(kCmdMeasureLineWidth,         445)                                                     \
    X(kCmdMeasureLineColor,         446)                                                     \
    X(kCmdMeasureLineTransparency,  447)                                                     \
    X(kCmdMeasureFillColor,         448)                                                     \
    X(kCmdMeasureFillTransparency,  449)                                                     \
    /* the measurements' labels */                                                           \
    X(kCmdLabelLineStyle,           450)                                                     \
    X(kCmdLabelLineWidth,           451)                                                     \
    X(kCmdLabelLineColor,           452)                                                     \
    X(kCmdLabelLineTransparency,    453)                                                     \
    X(kCmdLabelBackColor,           454)                                                     \
    X(kCmdLabelBackTransparency,    455)                                                     \
    X(kCmdLabelFontName,            456)                                                     \
    X(kCmdLabelFontSize,            457)                                                     \
    X(kCmdLabelTextColor,           458)                                                     \
    X(kCmdLabelBold,                459)                                                     \
    X(kCmdLabelItalic,              460)                                                     \
    /* the measurement settings: list items (461-471 in the order of the shown flags) */     \
    X(kCmdListLength,               461)                                                     \
    X(kCmdListPerimeter,            462)                                                     \
    X(kCmdListCircumference,        463)                                                     \
    X(kCmdListArea,                 464)                                                     \
    X(kCmdListRadius,               465)                                                     \
    X(kCmdListDiameter,             466)                                                     \
    X(kCmdListAngle,                467)                                                     \
    X(kCmdListHorizontal,           468)                                                     \
    X(kCmdListVertical,             469)                                                     \
    X(kCmdListDiagonal,             470)                                                     \
    X(kCmdListAreaRatio,            471)                                                     \
    /* the measurement settings: results, cursor and edge snap */                            \
    X(kCmdResultLabel,              472)  /* what the labels show */                         \
    X(kCmdResultLabelNames,         473)                                                     \
    X(kCmdResultLabelEveryParticle, 474)                                                     \
    X(kCmdResultDecimals,           475)                                                     \
    X(kCmdResultUnit,               476)                                                     \
    X(kCmdResultOrder,              477)                                                     \
    X(kCmdCursorShape,              478)                                                     \
    X(kCmdCursorColor,              479)                                                     \
    X(kCmdEdgeSnap,                 480)                                                     \
    X(kCmdEdgeDistance,             481)                                                     \
    X(kCmdEdgeThreshold,            482)                                                     \
    /* calibration */                                                                        \
    X(kCmdLensMenu,                 483)  /* its items carry the calibration manager's keys */\
    X(kCmdCalibration,              485)                                                     \
    X(kCmdRefillLensMenu,           486)  /* sent when the catalogue changed */              \
    /* the overlays' lines and text */                                                       \
    X(kCmdOverlayLineStyle,         500)                                                     \
    X(kCmdOverlayLineWidth,         501)                                                     \
    X(kCmdOverlayLineColor,         502)                                                     \
    X(kCmdOverlayLineTransparency,  503)                                                     \
    X(kCmdOverlayBackColor,         504)                                                     \
    X(kCmdOverlayBackTransparency,  505)                                                     \
    X(kCmdOverlayFontName,          506)                                                     \
    X(kCmdOverlayFontSize,          507)                                                     \
    X(kCmdOverlayTextColor,         508)                                                     \
    X(kCmdOverlayBold,              509)                                                     \
    X(kCmdOverlayItalic,            510)                                                     \
    /* the shapes' clipboard */                                                              \
    X(kCmdCut,                      520)                                                     \
    X(kCmdCopy,                     521)                                                     \
    X(kCmdPaste,                    522)                                                     \
    X(kCmdSelectAllComments,        523)                                                     \
    X(kCmdDeleteLargerParticles,    525)                                                     \
    X(kCmdDeleteSmallerParticles,   526)                                                     \
    X(kCmdHelpManual,               530)                                                     \
    X(kCmdBackup,                   540)                                                     \
    X(kCmdCapture,                  541)                                                     \
    /* the overlays' options */                                                              \
    X(kCmdGridStyle,                570)                                                     \
    X(kCmdGridSpacing,              571)                                                     \
    X(kCmdGridUnit,                 572)                                                     \
    X(kCmdScaleUnit,                573)                                                     \
    X(kCmdCalibrationDecimals,      574)                                                     \
    X(kCmdInfoFileName,             575)  /* 575-581 in the order of the image info items */ \
    X(kCmdInfoCameraSettings,       576)                                                     \
    X(kCmdInfoFieldOfView,          577)                                                     \
    X(kCmdInfoCaptured,             578)                                                     \
    X(kCmdInfoSaved,                579)                                                     \
    X(kCmdInfoLens,                 580)                                                     \
    X(kCmdInfoEquipment,            581)                                                     \
    X(kCmdDateStampStyle,           582)                                                     \
    /* the toolbars shown */                                                                 \
    X(kCmdToolbarMeasure,           592)                                                     \
    X(kCmdToolbarComment,           593)                                                     \
    X(kCmdToolbarFile,              594)                                                     \
    X(kCmdToolbarEdit,              595)                                                     \
    X(kCmdToolbarView,              596)                                                     \
    X(kCmdToolbarImaging,           597)                                                     \
    /* the local panels of the measure tools */                                              \
    X(kCmdCircleThreePoints,        600)                                                     \
    X(kCmdCircleCenterPoint,        601)  /* centre, then a point of the circumference */    \
    X(kCmdCircleShowCenter,         602)                                                     \
    X(kCmdArcShowCenter,            610)                                                     \
    X(kCmdArcClose,                 611)                                                     \
    X(kCmdAngleThreePoints,         620)                                                     \
    X(kCmdAngleTwoSides,            621)                                                     \
    X(kCmdAngleWide,                622)                                                     \
    X(kCmdAngleNarrow,              623)                                                     \
    X(kCmdPolylineClose,            630)                                                     \
    X(kCmdCircleDistanceCenters,    640)                                                     \
    X(kCmdCircleDistanceEdges,      641)                                                     \
    X(kCmdCircleDistanceShowCenter, 642)                                                     \
    X(kCmdAutoAreaGradation,        650)                                                     \
    X(kCmdAutoAreaGradationValue,   651)  /* a label: the slider's number */                 \
    X(kCmdAutoAreaSmoothing,        652)                                                     \
    X(kCmdAutoAreaSmoothingValue,   653)  /* a label: the slider's number */                 \
    X(kCmdAutoWidthX,               660)                                                     \
    X(kCmdAutoWidthY,               661)                                                     \
    X(kCmdAutoWidthAxis,            662)  /* along an axis the user draws */                 \
    X(kCmdAutoWidthGradation,       663)                                                     \
    X(kCmdAutoWidthGradationValue,  664)  /* a label: the slider's number */                 \
    X(kCmdManualCountGroup,         670)                                                     \
    X(kCmdManualCountStyle,         671)                                                     \
    X(kCmdManualCountShowNumber,    672)                                                     \
    /* the desktop's standard commands */                                                    \
    X(kCmdFileOpen,               57601)                                                     \
    X(kCmdFileSave,               57603)                                                     \
    X(kCmdFileSaveAs,             57604)                                                     \
    X(kCmdFilePrintSetup,         57606)                                                     \
    X(kCmdFilePrint,              57607)  /* through the print dialog */                   \
    X(kCmdFilePrintDirect,        57608)  /* on the default printer */                       \
    X(kCmdFilePrintPreview,       57609)                                                     \
    X(kCmdRecentFile,             57616)  /* the first of kRecentFileCount */              \
    X(kCmdEditCopy,               57634)  /* the picture, or the list's rows */              \
    X(kCmdAbout,                  57664)                                                     \
    X(kCmdExit,                   57665)                                                     \
    /* the print preview's own buttons */                                                    \
    X(kCmdPreviewClose,           58112)                                                     \
    X(kCmdPreviewPrint,           58116)
// clang-format on

namespace zel::control::command {

// Turns a row into a definition: X(kCmdZoomFit, 357) becomes "inline constexpr unsigned
// kCmdZoomFit = 357;". The semicolon belongs to this macro because the list has no separators
// between its rows. constexpr lets the names serve as case labels, and inline gives all source
// files that include the header one shared constant. It also means that the id of a row must be a
// constant expression, so MeasureCommand has to be computable at compile time for the measurement
// rows.
#define ZEL_COMMAND_ID_CONSTANT(name, id) inline constexpr unsigned name = id;
// Defines all the constants in this namespace. The list names MeasureCommand and IShape without a
// namespace, and a macro body is looked up where it is expanded, so both must be visible from here
// and from anywhere else that expands the list. A name listed twice stops the build as a
// redefinition, but a number used twice does not: both constants would compile with the same
// value, and the clash would show only where both are used, for example as two equal case labels
// in one switch. So look through the list for the number before adding a row.
ZEL_COMMAND_IDS(ZEL_COMMAND_ID_CONSTANT)
#undef ZEL_COMMAND_ID_CONSTANT

// The recent files take the ids from kCmdRecentFile on, newest first; no other command
// falls among them.
inline constexpr unsigned kRecentFileCount = 10;

// One row of kCommandNames, for going from a number to its name or back. It is an aggregate
// without constructors, so the order of its fields must match the order of the values in
// ZEL_COMMAND_ID_ENTRY.
struct CommandName {
    // The same value as the constant of that name. Nothing here forces it to be unique, so a
    // search by id that stops at the first match would hide a second command with the same number.
    unsigned id;
    // Views a string literal, which lives as long as the program, so it can be kept or passed on
    // without a copy. It holds the full constant name with its prefix, such as "kCmdZoomFit", so a
    // search by name has to use that spelling.
    std::string_view name;
};

// The # operator turns the name into text exactly as the row spells it, so X(kCmdZoomFit, 357)
// becomes CommandName{357, "kCmdZoomFit"}, and renaming a constant also changes its text in the
// table. The comma at the end separates the rows, and the one left after the last row is allowed
// in an initializer list. Braces refuse a narrowing conversion, so a negative id would stop the
// build here, although the constant above would accept it.
#define ZEL_COMMAND_ID_ENTRY(name, id) CommandName{id, #name},
// The size follows from the number of rows, so nothing else needs changing when a command is
// added. The entries stand in the order of the list, and the measurement ids come from another
// table, so a lookup should scan the entries instead of relying on sorted ids. The recent files
// have one entry between them: 57616 is found as kCmdRecentFile, while 57617 to 57625, the other
// nine of the ten, have none. Code that looks up a name must therefore expect an id without an
// entry.
inline constexpr CommandName kCommandNames[] = {ZEL_COMMAND_IDS(ZEL_COMMAND_ID_ENTRY)};
#undef ZEL_COMMAND_ID_ENTRY

}  // namespace zel::control::command
