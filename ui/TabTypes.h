// The tab strip's vocabulary: style bits, tab shapes, button ids and states,
// layout requests, operation results and the notification record.
#pragma once

#include <windows.h>

#include <cstdint>

// Low bits of the strip's window style.
namespace TabStyle {
constexpr DWORD EqualWidth = 0x001;       // every tab as wide as the widest label
constexpr DWORD FourButtons = 0x002;      // first, previous, next, last
constexpr DWORD AutoHideButtons = 0x004;  // scroll buttons only while tabs do not fit
constexpr DWORD ToolTips = 0x008;
constexpr DWORD MultiHighlight = 0x010;
constexpr DWORD EditLabels = 0x020;
constexpr DWORD DragMove = 0x040;
constexpr DWORD DragCopy = 0x080;
constexpr DWORD CloseButton = 0x100;
constexpr DWORD ButtonsRight = 0x200;
constexpr DWORD TopSide = 0x400;  // tabs rise from a base line at the bottom
constexpr DWORD Vertical = 0x800;
}  // namespace TabStyle

enum class TabShape : std::uint8_t {
    Hidden = 0,        // scrolled out of view
    EdgeSelected = 1,  // slice of the tab before the first visible one, selected
    Edge = 2,          // that slice, not selected
    Whole = 3,         // both slanted sides drawn: the selected and the last tab
    Tucked = 4,        // lower right part under its right-hand neighbour
};

// Buttons, also the negative results of a hit test.
enum ButtonId : int {
    BtnFirst = -1,
    BtnPrev = -2,
    BtnNext = -3,
    BtnLast = -4,
    BtnClose = -5,
    HitNowhere = -6,
};

enum ButtonState : int { BtnAbsent = 0, BtnNormal = 1, BtnHot = 2, BtnPressed = 3, BtnDisabled = 4 };

enum class LayoutRequest : int {
    ScrollPrev = 0,
    ScrollNext = 1,
    EnsureVisible = 2,
    Refit = 3,
    ScrollFirst = 4,
    ScrollLast = 5,
    PlaceEditor = 6,
    Recompute = 7,
};

// Results of the strip's operations.
enum TabResult : int {
    TabOk = 0,
    TabOutOfMemory = -1,
    TabBadIndex = -2,
    TabNoEditLabels = -3,
    TabNoMultiHighlight = -4,
    TabNotSelected = -5,
    TabAlreadyEditing = -6,
    TabLabelTooLong = -7,
    TabVerticalEdit = -10,
};

// Notification codes besides the common NM_ ones (NM_CLICK and friends).
// NM_CLICK comes before the press selects anything; a nonzero answer from
// the parent refuses the press.
enum TabNotification : int {
    TabSelChanged = 0,
    TabHighlightChanged = 1,
    TabMoved = 2,
    TabCopied = 3,
    TabLabelEditEnd = 4,
};

constexpr int kMaxInsertedLabel = 29;  // InsertItem refuses longer labels
constexpr int kMaxEditedLabel = 30;    // the label editor's limit

// Sent with WM_NOTIFY to the parent. `text` holds at most 31 characters and
// its terminator; labels never exceed 30, so nothing is cut in practice.
struct TabNotifyRecord {
    NMHDR hdr;
    int item;
    char text[32];
    LPARAM data;
    RECT itemRect;
    POINT point;
    int selected;
    int highlighted;
};

#ifndef _WIN64
static_assert(sizeof(TabNotifyRecord) == 84, "the record's layout is part of the interface");
#endif
