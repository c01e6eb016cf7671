#include "shell/ListColumnWidths.h"

#include "appkit/Controls.h"
#include "appkit/WinApp.h"

#include "core/TevHelpers.h"

#include <commctrl.h>

#include <vector>

namespace {

// The width at which the header shows a column's heading whole: the text in
// the list's font, which the list gives its header, and the header's margin
// (the one it keeps around its bitmaps, and its text as well) on either
// side. Wine's list view autosizes a column whose heading is wider than its
// items a pixel narrower than that, and the header then cuts the heading to
// "...".
int HeadingWidth(HWND list, int column)
{
    char text[256] = {};
    LVCOLUMNA item{};
    item.mask = LVCF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    const HWND header = ListView_GetHeader(list);
    if (header == nullptr || !ListView_GetColumn(list, column, &item)) {
        return 0;
    }
    return ListView_GetStringWidth(list, text) + 2 * Header_GetBitmapMargin(header);
}

} // namespace

CListColumnWidths::CListColumnWidths(CListCtrl& list, const std::string& section, const std::string& key)
    : m_list(list), m_section(section), m_key(key)
{
}

void CListColumnWidths::Save()
{
    CWinApp* app = GetApp();
    if (app == nullptr) {
        return;
    }
    const int count = m_list.GetColumnCount();
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += ",";
        }
        text += std::to_string(m_list.GetColumnWidth(i));
    }
    app->WriteProfileString(m_section, m_key, text);
}

void CListColumnWidths::Load()
{
    CWinApp* app = GetApp();
    std::vector<int32_t> widths;
    if (app != nullptr) {
        // A list that stops at an unreadable item keeps the widths before it.
        ParseLongList(app->GetProfileString(m_section, m_key, ""), widths);
    }
    const int count = m_list.GetColumnCount();
    for (int i = 0; i < count; ++i) {
        const size_t index = static_cast<size_t>(i);
        if (index < widths.size()) {
            m_list.SetColumnWidth(i, widths[index]);
            continue;
        }
        m_list.SetColumnWidth(i, LVSCW_AUTOSIZE_USEHEADER);
        const int heading = HeadingWidth(m_list.GetSafeHwnd(), i);
        if (m_list.GetColumnWidth(i) < heading) {
            m_list.SetColumnWidth(i, heading);
        }
    }
}
