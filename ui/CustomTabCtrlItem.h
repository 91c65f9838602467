// CCustomTabCtrlItem: one tab of the strip, owned by the control.
#pragma once

#include "framework/GdiScope.h"
#include "ui/TabTypes.h"

#include <string>

class CCustomTabCtrlItem {
public:
    CCustomTabCtrlItem(std::string text, LPARAM data) : m_text(std::move(text)), m_data(data) {}

    CCustomTabCtrlItem(const CCustomTabCtrlItem&) = delete;
    CCustomTabCtrlItem& operator=(const CCustomTabCtrlItem&) = delete;

    TabShape Shape() const { return static_cast<TabShape>(m_shape); }

    std::string m_text;     // at most 29 characters when inserted, 30 when edited
    LPARAM m_data;          // the caller's value, returned in notifications
    RECT m_rect{};          // outline box, strip coordinates
    RECT m_textRect{};      // label box, strip coordinates
    fw::Region m_region;    // the tab's polygon, for filling and hit testing
    std::uint8_t m_shape = 0;
    int m_selected = 0;
    int m_highlighted = 0;
    int m_highlightChanged = 0;
};
