/*
 * Sends each option page's WM_PAINT and control-colour messages to its page style.
 */
#include "pages/OptionPage.h"

bool COptionPage::OnStyleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_PAINT) {
        m_style.PaintPage(m_hWnd);
        result = 0;
        return true;
    }
    return m_style.OnCtlColor(message, wParam, result);
}
