// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/InformationWindow.h"

#include <algorithm>
#include <iterator>

#include "session/WindowTexts.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

namespace {

// The Qt face's panel size; the list takes what the button leaves.
constexpr int kWidth = 460, kHeight = 420;
// Unscaled sizes: the constructor puts them in the control specs as they are, and WM_SIZE passes
// them through Scaled.
constexpr int kMargin = 8, kButtonWidth = 100, kButtonHeight = 28;

// Reads a cell back from the list view, which is the only place the texts are kept; ShownRows,
// Layout and CustomDraw all rely on it. The buffer includes the terminator, so a text longer than
// 511 characters comes back cut.
std::string ItemText(HWND list, int row, int column) {
    wchar_t buffer[512] = L"";
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return Utf8(buffer);
}

}  // namespace

InformationWindow::InformationWindow(HWND chart) {
    // The list view's window class must be registered before AddControls creates one, or that
    // control could not be made.
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    if (!Create(kAirportInformationTitle, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, kWidth, kHeight,
                nullptr, chart))
        return;
    AddControls({
        {kRows, WC_LISTVIEWW, "",
         LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_SINGLESEL | WS_TABSTOP | WS_BORDER,
         {kMargin, kMargin, kWidth - kMargin, kHeight - 2 * kMargin - kButtonHeight}},
        {kClose, WC_BUTTONW, kInformationCloseButton, BS_DEFPUSHBUTTON | WS_TABSTOP,
         {kWidth - kMargin - kButtonWidth, kHeight - kMargin - kButtonHeight, kWidth - kMargin, kHeight - kMargin}},
    });
    HWND list = Control(kRows);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_SUBITEM;
    for (int i = 0; i < 2; ++i) {
        column.iSubItem = i;
        // A starting width only; Layout sets both columns from the texts.
        column.cx = Scaled(150);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

InformationWindow::~InformationWindow() {
    // The window goes first, while this object's members are still alive for any message its end
    // sends, and before the font its rows are drawn with is deleted.
    Destroy();
    if (boldFont_) DeleteObject(boldFont_);
}

void InformationWindow::Show(const std::string& ident1252, const std::vector<InformationRow>& rows) {
    // Without a window, because Create failed or the user closed it, nothing is shown.
    if (!Handle()) return;
    SetWindowTextW(Handle(), (Wide1252(ident1252) + Wide(kInformationTitleJoin) + Wide(kAirportInformationTitle)).c_str());
    HWND list = Control(kRows);
    // Drawing stays off until the rows and column widths are settled, so the half-filled list is
    // not seen. InvalidateRect then repaints what was held back.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    bold_.clear();
    spans_.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Named strings, since the list reads the texts through pointers that must stay valid
        // until each SendMessageW returns.
        std::wstring label = Wide1252(rows[i].Label), value = Wide1252(rows[i].Value);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = label.data();
        const int at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        item.iItem = at;
        item.iSubItem = 1;
        item.pszText = value.data();
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
        // The name line and the headings stand out, as in the Qt panel.
        bold_.push_back(i == 0 || rows[i].Heading);
        // bold_ and spans_ get one entry per row, in the list's order. A heading is true in both;
        // a first row that is no heading is bold but keeps its two columns.
        spans_.push_back(rows[i].Heading);
    }
    Layout();
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

std::vector<std::pair<std::string, std::string>> InformationWindow::ShownRows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    HWND list = Control(kRows);
    const int count = list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) rows.emplace_back(ItemText(list, i, 0), ItemText(list, i, 1));
    return rows;
}

// A row outside spans_ gives false, so Layout and CustomDraw may ask about a row before its flags
// have been added.
bool InformationWindow::Spans(int row) const {
    return row >= 0 && static_cast<size_t>(row) < spans_.size() && spans_[static_cast<size_t>(row)];
}

bool InformationWindow::Bold(int row) const {
    return row >= 0 && static_cast<size_t>(row) < bold_.size() && bold_[static_cast<size_t>(row)];
}

void InformationWindow::ControlsPlaced() {
    HFONT made = BoldFont(2);
    // The old font is deleted only when a new one exists, so a failed creation keeps the one in
    // use. Layout follows because label widths depend on the font.
    if (made) {
        if (boldFont_) DeleteObject(boldFont_);
        boldFont_ = made;
    }
    Layout();
}

void InformationWindow::Layout() {
    // The labels' column as wide as its longest label (in bold, with
    // room; the headings span both columns), the values' the rest of the list.
    HWND list = Control(kRows);
    if (!list) return;
    // The column is never narrower than this. Where Scaled changes nothing, a longest label of 120
    // pixels gives 136, while one of 40 gives 56 and the column stays at 60.
    int labels = Scaled(60);
    HDC dc = GetDC(list);
    HGDIOBJ font = SelectObject(dc, boldFont_ ? static_cast<HGDIOBJ>(boldFont_) : GetStockObject(DEFAULT_GUI_FONT));
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (Spans(i)) continue;
        const std::wstring text = Wide(ItemText(list, i, 0));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        labels = std::max(labels, static_cast<int>(extent.cx) + Scaled(16));
    }
    // The device context gets its own font back before release, because a font must not be deleted
    // while still selected into one.
    SelectObject(dc, font);
    ReleaseDC(list, dc);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, labels);
    RECT inside{};
    GetClientRect(list, &inside);
    // The lower limit keeps the values' column from vanishing in a narrow window; the list then
    // scrolls sideways.
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, std::max<LONG>(inside.right - labels, Scaled(60)));
}

LRESULT InformationWindow::CustomDraw(NMLVCUSTOMDRAW& draw) {
    // The list view sends the per-row stage only if this first stage asks for it; without this
    // answer no row would turn bold.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || !Bold(row)) return CDRF_DODEFAULT;
    if (static_cast<size_t>(row) < spans_.size() && spans_[static_cast<size_t>(row)]) {
        // A heading runs across both columns, as one line of the panel.
        HWND list = Control(kRows);
        RECT whole{};
        // LVM_GETITEMRECT reads from left which rectangle is wanted, then overwrites the
        // structure. LVIR_BOUNDS asks for the whole row, all columns included.
        whole.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&whole));
        FillRect(draw.nmcd.hdc, &whole, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ font = SelectObject(draw.nmcd.hdc, boldFont_ ? static_cast<HGDIOBJ>(boldFont_) : GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(draw.nmcd.hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(draw.nmcd.hdc, TRANSPARENT);
        whole.left += Scaled(6);
        const std::wstring text = Wide(ItemText(list, row, 0));
        DrawTextW(draw.nmcd.hdc, text.c_str(), static_cast<int>(text.size()), &whole,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(draw.nmcd.hdc, font);
        // The list then draws nothing of its own for this row, so a heading looks the same whether
        // selected or not.
        return CDRF_SKIPDEFAULT;
    }
    if (!boldFont_) return CDRF_DODEFAULT;
    SelectObject(draw.nmcd.hdc, boldFont_);
    // Tells the list that the font in the device context has changed, so it draws the row's two
    // cells with it.
    return CDRF_NEWFONT;
}

LRESULT InformationWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: {
            // The list fills the window above the button, which keeps to the bottom right.
            const int width = LOWORD(lParam), height = HIWORD(lParam);
            // The height gives up three margins: above the list, between list and button, and
            // below the button. Unscaled at 460 by 420, the list is 420 - 24 - 28 = 368 high and
            // ends at 376, and the button starts at 384. The lower limit of 1 keeps sizes positive
            // when the window is tiny, and the handles are tested since WM_SIZE can come before
            // the controls exist.
            const int margin = Scaled(kMargin), buttonWidth = Scaled(kButtonWidth), buttonHeight = Scaled(kButtonHeight);
            if (HWND list = Control(kRows))
                MoveWindow(list, margin, margin, std::max(width - 2 * margin, 1),
                           std::max(height - 3 * margin - buttonHeight, 1), TRUE);
            if (HWND close = Control(kClose))
                MoveWindow(close, width - margin - buttonWidth, height - margin - buttonHeight, buttonWidth,
                           buttonHeight, TRUE);
            Layout();
            return 0;
        }
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Every notification begins with an NMHDR, so its sender and code are checked before
            // the cast to the larger structure. The value CustomDraw returns is the answer the
            // list acts on.
            if (header->idFrom == kRows && header->code == NM_CUSTOMDRAW)
                return CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            break;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == kClose && HIWORD(wParam) == BN_CLICKED) Destroy();
            return 0;
        case WM_CLOSE:
            Destroy();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
