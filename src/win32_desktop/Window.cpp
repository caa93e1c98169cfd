// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/Window.h"

#include <commctrl.h>

#include <string_view>

#include "session/MenuCaptions.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

namespace {

// Ties a system window to a Window object. Create makes the window, and Procedure stores the
// object's pointer in it at the first message, then sends later messages to the virtual OnMessage;
// OfRoot goes the other way, from a handle to the object. Controls are kept as specs in 96-dpi
// units, so a change of density only needs a new font and PlaceControls again. WM_NCDESTROY breaks
// the tie, and the object may outlive its window.
constexpr const wchar_t* kWindowClass = L"QuillmereWindow";

// The window being made: its first messages arrive before CreateWindowExW returns.
thread_local Window* tCreating = nullptr;

void RegisterWindowClass(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.style = CS_DBLCLKS;
    cls.lpfnWndProc = procedure;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A class brush may be given as a system colour's number plus one.
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.hIcon = ProgramIcon(32);
    cls.hIconSm = ProgramIcon(16);
    cls.lpszClassName = kWindowClass;
    // A failed registration leaves the flag false, so the next Create tries again.
    registered = RegisterClassExW(&cls) != 0;
}

using DpiForWindow = UINT(WINAPI*)(HWND);

}  // namespace

HICON ProgramIcon(int size) {
    // Resource 1 is the program's icon (quillmere.rc).
    return static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// Tries the window's own density, then the screen's, then 96. A null window skips the first step
// and gives the system's density.
UINT DpiOf(HWND window) {
    // GetDpiForWindow is Windows 10's (1607): looked up, not linked.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiForWindow && window) {
        const UINT dpi = dpiForWindow(window);
        if (dpi != 0) return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void AddMenu(HMENU bar, const std::string& caption, int itemId, const std::string& itemCaption) {
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(itemId), Wide(WithAccessKey(itemCaption)).c_str());
    // With MF_POPUP the popup's handle takes the place of the item's id; the bar then owns the
    // popup and destroys it with itself.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), Wide(WithAccessKey(caption)).c_str());
}

namespace {

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& r = info.rcWork;
        // ScreenRect takes a place and a size, not two corners: a work area from (1920, 0) to
        // (3840, 1040) is stored as 1920, 0, 1920, 1040.
        reinterpret_cast<std::vector<ScreenRect>*>(list)->push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    // TRUE goes on to the next monitor, also after one whose details could not be read.
    return TRUE;
}

}  // namespace

std::vector<ScreenRect> ScreenWorkAreas() {
    std::vector<ScreenRect> screens;
    // The callback runs before this call returns, so passing the local list's address is sound.
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&screens));
    return screens;
}

// The derived part is already gone here, so messages sent by this Destroy reach Window::OnMessage,
// not an override. A class whose override must see them calls Destroy in its own destructor, as
// SplashWindow does.
Window::~Window() {
    Destroy();
    if (font_) DeleteObject(font_);
}

bool Window::Create(const std::string& caption, DWORD style, DWORD exStyle, int clientWidth96, int clientHeight96,
                    HMENU menu, HWND owner) {
    RegisterWindowClass(&Window::Procedure);
    dpi_ = DpiOf(nullptr);
    RECT outer{0, 0, Scaled(clientWidth96), Scaled(clientHeight96)};
    // Adds the borders, the caption and the menu bar, since the size asked for is that of the
    // client area.
    AdjustWindowRectEx(&outer, style, menu != nullptr, exStyle);
    tCreating = this;
    HWND made = CreateWindowExW(exStyle, kWindowClass, Wide(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                outer.right - outer.left, outer.bottom - outer.top, owner, menu,
                                GetModuleHandleW(nullptr), nullptr);
    tCreating = nullptr;
    if (!made) {
        // A window destroys its menu with itself; with no window made, the menu has to be
        // destroyed here.
        if (menu) DestroyMenu(menu);
        return false;
    }
    // Procedure has set hwnd_ by now. The window may have come up on a screen of another density
    // than the system's, so this is read again before the font is made.
    dpi_ = DpiOf(hwnd_);
    MakeFont();
    return true;
}

void Window::MakeFont() {
    // The user's dialog font (the message font) at this window's density.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT made = nullptr;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTW font = metrics.lfMessageFont;
        const UINT systemDpi = DpiOf(nullptr);
        // The metrics are for the system's density: a height of -12 at 96 becomes -18 for a window
        // at 144.
        if (systemDpi != dpi_) font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(systemDpi));
        made = CreateFontIndirectW(&font);
    }
    // The controls refer to the old font until PlaceControls sends them the new one, so that call
    // has to follow. If no font could be made, font_ is null and PlaceControls uses the stock
    // font.
    if (font_) DeleteObject(font_);
    font_ = made;
}

void Window::AddControls(const std::vector<ControlSpec>& controls) {
    for (const ControlSpec& spec : controls) {
        // Made with no size, as PlaceControls sets place and size. For a child window the menu
        // argument carries the control's id, and the order of creation is the order Tab follows.
        CreateWindowExW(spec.ExStyle, spec.Class, Wide(spec.Text).c_str(), spec.Style | WS_CHILD | WS_VISIBLE, 0, 0,
                        0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.Id)),
                        GetModuleHandleW(nullptr), nullptr);
        controls_.push_back(spec);
    }
    PlaceControls();
}

void Window::PlaceControls() {
    HGDIOBJ font = font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT);
    for (const ControlSpec& spec : controls_) {
        HWND control = Control(spec.Id);
        if (!control) continue;
        const RECT& r = spec.Place;
        // A drop-down's height is that of its open list.
        MoveWindow(control, Scaled(r.left), Scaled(r.top), Scaled(r.right - r.left), Scaled(r.bottom - r.top), FALSE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // After the fonts are set, so an override can give a control a font of its own.
    ControlsPlaced();
    // The moves above do not repaint; this one call covers them all.
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

// The size is counted in halves of the dialog font: from a height of -12, 3 gives -18 and 4 gives
// -24. Null when there is no dialog font; otherwise the caller owns the font and deletes it.
HFONT Window::BoldFont(int halves) const {
    LOGFONTW font{};
    if (!font_ || !GetObjectW(font_, sizeof font, &font)) return nullptr;
    font.lfHeight = font.lfHeight * halves / 2;
    font.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&font);
}

std::string Window::Text() const {
    if (!hwnd_) return {};
    // One more than the length, for the closing null; the resize then cuts the text to what was
    // really copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

std::string Window::ControlText(int id) const {
    HWND control = Control(id);
    if (!control) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void Window::SetControlText(int id, const std::string& utf8) {
    if (HWND control = Control(id)) SetWindowTextW(control, Wide(utf8).c_str());
}

void Window::Destroy() {
    if (!hwnd_) return;
    HWND gone = hwnd_;
    // The window's last messages are handled inside this call, with hwnd_ still valid until
    // WM_NCDESTROY.
    DestroyWindow(gone);  // WM_NCDESTROY clears hwnd_
    hwnd_ = nullptr;
}

Window* Window::OfRoot(HWND handle) {
    HWND root = handle ? GetAncestor(handle, GA_ROOT) : nullptr;
    wchar_t name[32] = L"";
    // The class is checked before the user data is read: in another class's window, such as a
    // message box, that value is not a Window pointer.
    if (!root || !GetClassNameW(root, name, 32) || std::wstring_view(name) != kWindowClass) return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

void Window::PlaceTopmostTopLeft() {
    if (hwnd_) SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DPICHANGED) {
        // The new screen's density: the font and the controls again, the
        // window at the place the system suggests.
        dpi_ = HIWORD(wParam);
        MakeFont();
        PlaceControls();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // IsDialogMessageW asks this to learn which button Enter presses; a window whose DefaultButton
    // is 0 leaves the answer to the default handling.
    if (message == DM_GETDEFID && DefaultButton() != 0) return MAKELRESULT(DefaultButton(), DC_HASDEFID);
    return Default(message, wParam, lParam);
}

LRESULT CALLBACK Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // True only for a window's first message, inside CreateWindowExW. Setting hwnd_ here lets
    // OnMessage use it before Create has its result.
    if (!window && tCreating) {
        window = tCreating;
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window gets: after it the handle is dead, so both directions of the tie
    // are cleared. It does not reach OnMessage, and the object is not deleted here.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // IsDialogMessageW turns Esc into this command. Sending WM_CLOSE makes Esc follow the same
    // close rule as the caption's close button.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED &&
        window->ClosesOnEscape()) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return window->OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
