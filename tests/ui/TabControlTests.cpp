// The strip as a window: operations, and the notification sequences it
// sends to a host window of ours for presses, held buttons, drags and label
// editing. Mouse messages arrive as the system would send them, with the
// pointer placed at the same spot.
#include "TabHost.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace TabStyle;
using Sequence = std::vector<std::pair<int, int>>;

// Appends each label at the current end, so the tabs keep the order of the list; the third
// argument is 0 every time.
void AddTabs(CCustomTabCtrl& strip, const std::vector<std::string>& labels) {
    for (const std::string& label : labels) strip.InsertItem(strip.GetItemCount(), label, 0);
}

std::vector<std::string> Labels(CCustomTabCtrl& strip) {
    std::vector<std::string> labels;
    for (int i = 0; i < strip.GetItemCount(); ++i) labels.push_back(strip.GetItem(i)->m_text);
    return labels;
}

TEST(TabControl, InsertItemChecksIndexAndLengthAndKeepsTheSelection) {
    TabHost host(AutoHideButtons | TopSide, 300);
    CCustomTabCtrl& strip = host.Strip();
    // A 29-character label is accepted and a 30-character one refused, so the limit lies between
    // them; the refused insert leaves the count at 1.
    EXPECT_EQ(strip.InsertItem(0, std::string(29, 'x'), 7), 0);
    EXPECT_EQ(strip.InsertItem(0, std::string(30, 'x'), 0), TabLabelTooLong);
    EXPECT_EQ(strip.GetItemCount(), 1);
    // Valid indexes run from 0 to the item count inclusive, so 2 is out of range while the count
    // is 1.
    EXPECT_EQ(strip.InsertItem(2, "B", 0), TabBadIndex);
    EXPECT_EQ(strip.InsertItem(-1, "B", 0), TabBadIndex);
    EXPECT_EQ(strip.InsertItem(1, "B", 0), 1);  // at the count: appended

    // The first selection starts from none (-1).
    EXPECT_EQ(strip.GetCurSel(), -1);
    EXPECT_EQ(strip.SetCurSel(1), TabOk);
    EXPECT_EQ(strip.GetCurSel(), 1);
    // SetCurSel also marks the item itself through its m_selected field.
    EXPECT_EQ(strip.GetItem(1)->m_selected, 1);
    EXPECT_EQ(strip.SetCurSel(2), TabBadIndex);
    EXPECT_EQ(strip.SetCurSel(-1), TabBadIndex);
    EXPECT_EQ(strip.GetCurSel(), 1);

    // Inserting at or before the selection keeps the same tab selected.
    EXPECT_EQ(strip.InsertItem(1, "C", 0), 1);
    // B moved from index 1 to 2 when C went in before it, and the selection index followed it.
    EXPECT_EQ(strip.GetCurSel(), 2);
    EXPECT_EQ(strip.GetItem(2)->m_text, "B");
    EXPECT_EQ(strip.InsertItem(3, "D", 0), 3);
    EXPECT_EQ(strip.GetCurSel(), 2);
    // No insert or selection change made through these calls sent the host a notification.
    EXPECT_TRUE(host.notices.empty());
}

TEST(TabControl, PressesNotifyClickFirstThenTheSelection) {
    // At 400 pixels the three labels fit, so AutoHideButtons leaves no scroll buttons in the way.
    TabHost host(AutoHideButtons | TopSide | EqualWidth, 400);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"Optimization", "Description", "Security"});
    strip.SetCurSel(0);

    host.Click(host.TabCentre(1));
    EXPECT_EQ(host.notices.size(), 2u);
    ASSERT_FALSE(host.notices.empty());
    // NM_CLICK comes before the selection moves.
    EXPECT_EQ(host.notices[0].selected, 0);
    // The notice carries the pressed tab's label, while its selected field still shows the old
    // selection.
    EXPECT_EQ(host.notices[0].text, "Description");
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}, {TabSelChanged, 1}}));
    EXPECT_EQ(strip.GetCurSel(), 1);

    // The selected tab again: no selection change.
    host.Click(host.TabCentre(1));
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}}));

    // Empty strip space: hit -6, the mouse is captured until the release.
    const POINT empty{390, 10};
    host.Press(empty);
    EXPECT_EQ(::GetCapture(), strip.GetSafeHwnd());
    host.Release(empty);
    EXPECT_EQ(::GetCapture(), nullptr);
    // A click on empty space is still reported, with the no-hit code as its item, and it leaves
    // the selection alone.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, HitNowhere}}));
    EXPECT_EQ(strip.GetCurSel(), 1);

    // Right button: reported, nothing else.
    ::SendMessageA(strip.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(host.TabCentre(2).x, 10));
    // Only NM_RCLICK: a right press neither selects nor sends NM_CLICK.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_RCLICK, 2}}));
    EXPECT_EQ(strip.GetCurSel(), 1);
}

TEST(TabControl, DoubleClickOnAnotherTabSelectsWithoutASecondClick) {
    TabHost host(AutoHideButtons | TopSide, 400);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"One", "Two", "Three"});
    strip.SetCurSel(0);
    // First press on tab 1, the second (the double click) on tab 2.
    host.Click(host.TabCentre(1));
    ::SendMessageA(strip.GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                   MAKELPARAM(host.TabCentre(2).x, host.TabCentre(2).y));
    host.Release(host.TabCentre(2));
    // The double-click message alone moves the selection to tab 2, reported before NM_DBLCLK; the
    // press on tab 2 never gets an NM_CLICK of its own.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}, {TabSelChanged, 1}, {TabSelChanged, 2}, {NM_DBLCLK, 2}}));
    EXPECT_EQ(strip.GetCurSel(), 2);
}

TEST(TabControl, HeldScrollButtonRepeatsAndPausesOffTheButton) {
    // 150 pixels cannot hold fourteen tabs, so the scroll buttons appear and next starts enabled.
    TabHost host(AutoHideButtons | TopSide, 150);
    CCustomTabCtrl& strip = host.Strip();
    std::vector<std::string> labels;
    for (int i = 1; i <= 14; ++i) labels.push_back("Tab " + std::to_string(i));
    AddTabs(strip, labels);
    strip.SetCurSel(0);
    ASSERT_EQ(strip.Buttons().next, BtnNormal);
    // Drops the notices from the set-up, so that the last sequence holds only what the hold
    // produced.
    host.TakeSequence();

    const POINT next{27, 10};  // previous is [0, 18), next [18, 37)
    host.Press(next);
    EXPECT_EQ(strip.FirstVisible(), 1);  // the first step at the press
    EXPECT_EQ(strip.Buttons().next, BtnPressed);
    // The repeat runs on a timer, so the thread's messages must be pumped while the button is
    // held.
    Pump(1200);
    // Then one step about every 300 ms, never two within 250 ms.
    const int held = strip.FirstVisible();
    // With one step at the press and repeats at least 250 ms apart, 1200 ms gives an index of at
    // least 3 and at most 1 + 1200 / 250 = 5.
    EXPECT_GE(held, 3);
    EXPECT_LE(held, 1 + 1200 / 250);

    // Moving off the button with the left button still down shows it normal and stops the stepping
    // without ending the hold.
    host.Move(POINT{120, 10}, MK_LBUTTON);
    EXPECT_EQ(strip.Buttons().next, BtnNormal);
    Pump(700);
    EXPECT_EQ(strip.FirstVisible(), held);

    // Back over the button, the same hold resumes without a new press.
    host.Move(next, MK_LBUTTON);
    EXPECT_EQ(strip.Buttons().next, BtnPressed);
    Pump(700);
    const int resumed = strip.FirstVisible();
    EXPECT_GT(resumed, held);

    host.Release(next);
    EXPECT_EQ(strip.Buttons().next, BtnNormal);
    Pump(500);
    EXPECT_EQ(strip.FirstVisible(), resumed);
    // The whole hold reports a single NM_CLICK naming the next button, and scrolling never changes
    // the selection.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, BtnNext}}));
    EXPECT_EQ(strip.GetCurSel(), 0);
}

TEST(TabControl, CloseButtonOnlyShowsPressedUntilTheRelease) {
    // CloseButton puts the close cell at the left edge, [0, 18), so x 8 lands on it.
    TabHost host(AutoHideButtons | TopSide | CloseButton, 300);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"One", "Two"});
    strip.SetCurSel(1);
    ASSERT_EQ(strip.Buttons().close, BtnNormal);
    host.Press(POINT{8, 10});
    EXPECT_EQ(strip.Buttons().close, BtnPressed);
    host.Release(POINT{8, 10});
    EXPECT_EQ(strip.Buttons().close, BtnNormal);
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, BtnClose}}));
    // The strip only reports the close click; the count and the selection stay as they were.
    EXPECT_EQ(strip.GetItemCount(), 2);
    EXPECT_EQ(strip.GetCurSel(), 1);
}

TEST(TabControl, CtrlClickTogglesHighlightWithoutSelecting) {
    TabHost host(AutoHideButtons | TopSide | MultiHighlight, 400);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"One", "Two", "Three"});
    strip.SetCurSel(0);
    // MK_CONTROL with MultiHighlight toggles only tab 2's highlight; NM_CLICK still comes first.
    host.Click(host.TabCentre(2), MK_CONTROL);
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 2}, {TabHighlightChanged, 2}}));
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(strip.GetItem(2)->m_highlighted, 1);
    // A plain click selects and leaves the new selection the only highlight.
    host.Click(host.TabCentre(1));
    // The highlight notices come in tab order: 0 loses its highlight, 1 gains one, 2 loses its
    // highlight.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}, {TabSelChanged, 1}, {TabHighlightChanged, 0},
                                             {TabHighlightChanged, 1}, {TabHighlightChanged, 2}}));
    EXPECT_EQ(strip.GetItem(2)->m_highlighted, 0);
    EXPECT_EQ(strip.GetItem(1)->m_highlighted, 1);
    // Only a strip created with MultiHighlight accepts this call; the plain strip below refuses it
    // with its own code.
    EXPECT_EQ(strip.SetItemHighlight(0, FALSE, TRUE), TabOk);
    TabHost plain(TopSide, 200);
    AddTabs(plain.Strip(), {"One"});
    EXPECT_EQ(plain.Strip().SetItemHighlight(0, FALSE, TRUE), TabNoMultiHighlight);
}

// Marks a key as down in the thread's keyboard state for the life of the object, for code that
// reads the key state instead of the message flags.
class KeyHeld {
public:
    // 0x80, the high bit, is how the keyboard state marks a key that is down.
    explicit KeyHeld(int key) : m_key(key) { Set(0x80); }
    // Leaves the key up, whatever its state was before.
    ~KeyHeld() { Set(0); }

private:
    void Set(BYTE value) {
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[m_key] = value;
        ::SetKeyboardState(keys);
    }
    int m_key;
};

// A copy made with CopyIcon, so the handle passed on is a cursor of its own and not the shared
// system cursor that LoadCursor returns.
HCURSOR OwnCursor(LPCSTR id) { return reinterpret_cast<HCURSOR>(::CopyIcon(::LoadCursorA(nullptr, id))); }

TEST(TabControl, DraggingMovesATabToWhereItIsDropped) {
    TabHost host(AutoHideButtons | TopSide | DragMove | DragCopy, 500);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"Alpha", "Beta", "Gamma", "Delta"});
    strip.SetCurSel(1);
    strip.SetDragCursors(OwnCursor(IDC_SIZEALL), OwnCursor(IDC_CROSS));
    host.TakeSequence();

    // Released before the drag starts: a plain click.
    host.Click(host.TabCentre(0));
    // Waiting past the drag delay after the release shows that a finished click never turns into a
    // drag.
    Pump(400);
    EXPECT_EQ(Labels(strip), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 0}, {TabSelChanged, 0}}));

    host.Press(host.TabCentre(0));
    Pump(1000);  // the drag starts after 300 ms; the rest is room for a busy machine
    const POINT delta = host.TabCentre(3);
    // Several moves with pumping between them, so that after the drag has begun the strip sees the
    // pointer over Delta.
    for (int i = 0; i < 4; ++i) {
        host.Move(delta, MK_LBUTTON);
        Pump(30);
    }
    host.Release(delta);
    // Dropped before Delta: Alpha goes between Gamma and Delta.
    EXPECT_EQ(Labels(strip), (std::vector<std::string>{"Beta", "Gamma", "Alpha", "Delta"}));
    // The click above selected Alpha, and the selection went with it to index 2; the move sends
    // TabMoved but no TabSelChanged.
    EXPECT_EQ(strip.GetCurSel(), 2);
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 0}, {TabMoved, 2}}));

    // With Ctrl held the drag copies.
    {
        // Ctrl is reported both in the key state and in the MK_CONTROL flags, and the scope lets
        // the key up again before the checks.
        KeyHeld ctrl(VK_CONTROL);
        host.Press(host.TabCentre(0), MK_CONTROL);
        Pump(1000);
        const POINT gamma = host.TabCentre(1);
        for (int i = 0; i < 3; ++i) {
            // After the move Gamma is at index 1, and the drop lies 40 pixels right of its label
            // centre.
            host.Move(POINT{gamma.x + 40, gamma.y}, MK_LBUTTON | MK_CONTROL);
            Pump(30);
        }
        host.Release(POINT{gamma.x + 40, gamma.y}, MK_CONTROL);
    }
    // The copy of Beta goes in after Gamma, at index 2, named with the first free number.
    EXPECT_EQ(Labels(strip), (std::vector<std::string>{"Beta", "Gamma", "Beta (2)", "Alpha", "Delta"}));
    EXPECT_EQ(strip.GetCurSel(), 2);
    // Without MultiHighlight the Ctrl press still selects Beta; the copy is then reported at index
    // 2 and becomes the selection.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 0}, {TabSelChanged, 0}, {TabCopied, 2}}));
}

TEST(TabControl, MoveItemAndCopyItemOperations) {
    TabHost host(AutoHideButtons | TopSide, 500);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"A", "B", "C", "D"});
    strip.SetCurSel(2);
    // Moving a tab to its own index, or to the one just after it, leaves the order unchanged and
    // returns the index.
    EXPECT_EQ(strip.MoveItem(2, 3), 2);
    EXPECT_EQ(strip.MoveItem(2, 2), 2);
    // The source must be a tab index; the destination may equal the count, as 4 does below, but
    // not go past it.
    EXPECT_EQ(strip.MoveItem(4, 0), TabBadIndex);
    EXPECT_EQ(strip.MoveItem(0, 5), TabBadIndex);
    EXPECT_TRUE(host.notices.empty());
    // The destination 4 counts positions before the removal, so A ends at index 3.
    EXPECT_EQ(strip.MoveItem(0, 4), 3);
    EXPECT_EQ(Labels(strip), (std::vector<std::string>{"B", "C", "D", "A"}));
    EXPECT_EQ(strip.GetCurSel(), 1);  // C stays selected
    // The copy takes the destination index, becomes the selection and is named from the existing
    // labels.
    EXPECT_EQ(strip.CopyItem(1, 4), 4);
    EXPECT_EQ(Labels(strip).back(), "C (2)");
    EXPECT_EQ(strip.GetCurSel(), 4);
    EXPECT_EQ(host.TakeSequence(), (Sequence{{TabMoved, 3}, {TabCopied, 4}}));
    strip.InsertItem(0, std::string(26, 'x'), 0);
    EXPECT_EQ(strip.CopyItem(0, 0), TabLabelTooLong);  // "xxx (2)" has 30 characters
    EXPECT_TRUE(host.notices.empty());
}

// Steps run by a thread timer while the label editor's own loop runs.
std::vector<std::function<void()>> g_script;
size_t g_step = 0;

// Runs one step per tick; the tick after the last step kills the timer, so no step ever runs
// twice.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_step < g_script.size()) {
        g_script[g_step++]();
    } else {
        ::KillTimer(nullptr, id);
    }
}

// Must be called before the call that opens the editor: the editor's own loop dispatches this
// thread timer's WM_TIMER messages, which run the steps 40 ms apart while that call has not
// returned.
void RunScript(std::vector<std::function<void()>> steps) {
    g_script = std::move(steps);
    g_step = 0;
    ::SetTimer(nullptr, 0, 40, &ScriptTick);
}

// Sent straight to the editor, one message per character, each with a repeat count of 1.
void Type(HWND editor, const std::string& text) {
    for (char c : text) ::SendMessageA(editor, WM_CHAR, static_cast<BYTE>(c), 1);
}

// Posted rather than sent, so the key arrives through the queue that the editor's loop reads.
void Key(HWND window, UINT key) { ::PostMessageA(window, WM_KEYDOWN, key, 1); }

TEST(TabControl, LabelEditingAcceptsWithEnterAndRestoresWithEscape) {
    TabHost host(AutoHideButtons | TopSide | EditLabels, 500);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"One", "Two", "Three"});
    strip.SetCurSel(1);
    host.TakeSequence();

    std::string shownWhileEditing;
    RunScript({[&] { Type(strip.EditorWindow(), "Renamed"); },
               [&] { shownWhileEditing = strip.GetItem(1)->m_text; },
               [&] { Key(strip.EditorWindow(), VK_RETURN); }});
    // Double-clicking the selected tab opens the editor; the call returns only once editing has
    // ended, so every script step has run by the next line.
    host.DoubleClick(host.TabCentre(1));
    EXPECT_EQ(shownWhileEditing, "Renamed");
    EXPECT_EQ(strip.GetItem(1)->m_text, "Renamed");
    EXPECT_EQ(strip.EditorWindow(), nullptr);
    // Editing happens inside the double-click handling, so TabLabelEditEnd comes before NM_DBLCLK.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}, {TabLabelEditEnd, 1}, {NM_DBLCLK, 1}}));

    RunScript({[&] { Type(strip.EditorWindow(), "Other"); },
               [&] { shownWhileEditing = strip.GetItem(1)->m_text; },
               [&] { Key(strip.EditorWindow(), VK_ESCAPE); }});
    host.DoubleClick(host.TabCentre(1));
    EXPECT_EQ(shownWhileEditing, "Other");
    // Escape brings back the label from before the editing and sends no TabLabelEditEnd.
    EXPECT_EQ(strip.GetItem(1)->m_text, "Renamed");
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}, {NM_DBLCLK, 1}}));

    // A parent that answers non-zero keeps the editor open; the editor takes
    // 30 characters, one more than InsertItem.
    host.labelEditEndReply = 1;
    bool openAfterEnter = false;
    // All these steps run while the editor is open; setting the reply to 0 between the two Enters
    // lets the second one close it.
    RunScript({[&] { Type(strip.EditorWindow(), std::string(35, 'z')); },
               [&] { Key(strip.EditorWindow(), VK_RETURN); },
               [&] { openAfterEnter = strip.EditorWindow() != nullptr; },
               [&] { host.labelEditEndReply = 0; },
               [&] { Key(strip.EditorWindow(), VK_RETURN); }});
    host.DoubleClick(host.TabCentre(1));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(strip.GetItem(1)->m_text, std::string(30, 'z'));
    // Each Enter sends its own TabLabelEditEnd; the reply 1 refused the first.
    EXPECT_EQ(host.TakeSequence(),
              (Sequence{{NM_CLICK, 1}, {TabLabelEditEnd, 1}, {TabLabelEditEnd, 1}, {NM_DBLCLK, 1}}));

    // A press on another tab ends the editing, keeps the text and goes on
    // to select that tab.
    const POINT first = host.TabCentre(0);
    // The press is posted from within the editor's loop, so it arrives while the editing is still
    // going on.
    RunScript({[&] { Type(strip.EditorWindow(), "Clicked"); },
               [&] {
                   ::PostMessageA(strip.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
               }});
    const POINT second = host.TabCentre(1);
    host.DoubleClick(second);
    EXPECT_EQ(strip.GetItem(1)->m_text, "Clicked");
    EXPECT_EQ(strip.GetCurSel(), 0);
    // The shorter label moved the tabs: NM_DBLCLK names what is now there.
    EXPECT_EQ(host.TakeSequence(), (Sequence{{NM_CLICK, 1}, {TabLabelEditEnd, 1}, {NM_CLICK, 0},
                                             {TabSelChanged, 0}, {NM_DBLCLK, strip.HitTest(second)}}));

    // Only the selected tab can be edited, and tab 1 is no longer selected.
    EXPECT_EQ(strip.EditLabel(1), TabNotSelected);
    EXPECT_EQ(strip.EditLabel(5), TabBadIndex);
    TabHost plain(TopSide, 200);
    AddTabs(plain.Strip(), {"One"});
    plain.Strip().SetCurSel(0);
    // Without EditLabels the call is refused even for the selected tab.
    EXPECT_EQ(plain.Strip().EditLabel(0), TabNoEditLabels);
}

TEST(TabControl, ToolTipsFollowTheTabs) {
    TabHost host(AutoHideButtons | TopSide | ToolTips, 400);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"One", "Two", "Three"});
    ASSERT_TRUE(strip.CreateToolTips());
    HWND tips = strip.ToolTipWindow();
    EXPECT_EQ(::SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 3);
    auto toolText = [&](UINT_PTR id) {
        char text[80] = {};
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = strip.GetSafeHwnd();
        tool.uId = id;
        tool.lpszText = text;
        ::SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
        return std::string(text);
    };
    // Tool ids are the tab index plus one, so id 2 is tab 1.
    EXPECT_EQ(toolText(2), "Two");
    // After the move the order is Two, Three, One, and the tool texts follow the new positions.
    strip.MoveItem(0, 3);
    EXPECT_EQ(toolText(1), "Two");
    EXPECT_EQ(toolText(3), "One");
}

TEST(TabControl, RepaintsLeaveNoGdiObjectsBehind) {
    TabHost host(TopSide | FourButtons | CloseButton | MultiHighlight, 220);
    CCustomTabCtrl& strip = host.Strip();
    AddTabs(strip, {"Optimization", "Description", "Security", "More"});
    strip.SetCurSel(1);
    strip.SetItemHighlight(2, FALSE, TRUE);
    HWND window = strip.GetSafeHwnd();
    ::UpdateWindow(window);
    // Measured after the first paint, so objects the strip makes only once do not count as growth.
    const int before = GdiHandleCeiling();
    for (int i = 0; i < 600; ++i) {
        ::InvalidateRect(window, nullptr, FALSE);
        ::UpdateWindow(window);
        // A theme change every 100 repaints and a new selection every 50, cycling through the four
        // tabs, so those paths get painted as well.
        if (i % 100 == 0) ::SendMessageA(window, WM_THEMECHANGED, 0, 0);
        if (i % 50 == 0) strip.SetCurSel(i / 50 % 4);
    }
    // Under Wine GetGuiResources is not implemented; on Windows it counts.
    const DWORD objects = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    // Zero means the count is not available, and then only the ceiling check below applies.
    if (objects) {
        EXPECT_LT(objects, 200u);
    }
    // A ceiling that rises less than 60 over 600 repaints means far fewer than one object left
    // behind per paint.
    EXPECT_LT(GdiHandleCeiling() - before, 60);
}

}  // namespace
