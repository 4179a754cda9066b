#include "listdialog.h"

#include "dpi.h"
#include "layout.h"
#include "themeddialogs.h"
#include "twips.h"
#include "wintext.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

namespace kestrane::wineditor {

using namespace choiceids;

namespace {

// An empty dialog, made from this template rather than a resource: its
// controls are made, sized and placed in pixels when it starts, and its
// title set then.
struct alignas(DWORD) DialogTemplate {
    DLGTEMPLATE dialog;
    WORD menu;
    WORD windowClass;
    WORD title;
};
constexpr DialogTemplate kTemplate{
    {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, 0, 0}, 0, 0, 0};

// Sizes at 96 dots per inch, after the system's dialogs: the margins
// around the controls and the gaps between them, the buttons' smallest
// size and the room either side of their captions, and the room either
// side of a cell's or a header's text, which the list view and its header
// keep free.
constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonPadding = 10;
constexpr int kCellPadding = 6;
// The rows the list shows at once: as many as it has, within these, and
// fewer on a screen too low for them.
constexpr int kFewestRows = 3;
constexpr int kMostRows = 12;
// Pixels, wider and higher than any list the dialog shows.
constexpr int kRoomyList = 0x4000;

int width(const RECT &rect) { return static_cast<int>(rect.right - rect.left); }
int height(const RECT &rect) { return static_cast<int>(rect.bottom - rect.top); }

// What a text needs in the font selected into dc, as a static control with
// SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL draws it: each line whole, or
// (wrapAt > 0) broken into lines of that width.
struct Extent {
    int width;
    int height;
};

Extent textSize(HDC dc, const std::wstring &text, int wrapAt = 0)
{
    RECT rect{0, 0, wrapAt, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    if (wrapAt > 0)
        format |= DT_WORDBREAK | DT_EDITCONTROL;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    return {width(rect), height(rect)};
}

// A button's caption without its access key's "&", as the button shows it.
int captionWidth(HDC dc, const std::wstring &caption)
{
    RECT rect{};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &rect,
              DT_CALCRECT | DT_SINGLELINE);
    return width(rect);
}

int lineWidth(HDC dc, std::wstring_view text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

class ListDialog {
public:
    explicit ListDialog(const ui::ChoiceList &list) : m_list(list) {}

    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void onInit();
    void onNotify(const NMHDR &header);
    void onDpiChanged(int dpi, const RECT &suggested);

    // What the controls need, in pixels: the buttons, both as wide as the
    // wider caption needs; the list view's columns, header, a row and its
    // border (none without a list).
    struct Measures {
        int buttonWidth = 0;
        int buttonHeight = 0;
        int columnsWidth = 0;
        int headerHeight = 0;
        int rowHeight = 0;
        int edgeWidth = 0;
        int edgeHeight = 0;
    };
    // What the controls are given: the width they share, the heading's
    // height with the gap below it (none without a heading), the list's.
    struct Fitted {
        int contentWidth = 0;
        int headingHeight = 0;
        int listHeight = 0;
    };

    void createControls();
    void fillList();
    SIZE layOut();
    void useFont();
    Measures measure(HDC dc);
    void measureButtons(HDC dc, Measures &sizes) const;
    void measureList(HDC dc, Measures &sizes);
    int sizeColumns(HDC dc, int indent);
    Extent roomOnScreen() const;
    Fitted fit(HDC dc, const Measures &sizes) const;
    SIZE placeControls(const Measures &sizes, const Fitted &fitted) const;
    void place(int left, int top, SIZE client);
    void accept();
    int chosenRow() const;
    HWND control(int id) const { return GetDlgItem(m_dialog, id); }
    const std::string &cell(std::size_t row, std::size_t column) const;
    int px(int pixelsAt96) const { return MulDiv(pixelsAt96, m_dpi, kDefaultDpi); }

    const ui::ChoiceList &m_list;
    HWND m_dialog = nullptr;
    HWND m_listView = nullptr;  // none when the list has no rows
    int m_dpi = kDefaultDpi;
    Font m_font;
};

INT_PTR CALLBACK ListDialog::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto *self = reinterpret_cast<ListDialog *>(lParam);
        self->m_dialog = dialog;
        self->onInit();
        return FALSE;  // the focus is set
    }
    auto *self = reinterpret_cast<ListDialog *>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == cmdAccept) {
            self->accept();
            return TRUE;
        }
        if (LOWORD(wParam) == cmdCancel) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        self->onNotify(*reinterpret_cast<const NMHDR *>(lParam));
        return FALSE;
    case WM_DPICHANGED:
        self->onDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

void ListDialog::onInit()
{
    keepDialogLayout(m_dialog);
    m_dpi = windowDpi(m_dialog);
    SetWindowTextW(m_dialog, widen(m_list.title).c_str());
    createControls();
    const SIZE client = layOut();

    // Centred over the window it belongs to.
    RECT owner{};
    GetWindowRect(GetWindow(m_dialog, GW_OWNER), &owner);
    const RECT frame =
        windowRectForClient(client.cx, client.cy, GetWindowLongW(m_dialog, GWL_STYLE),
                            GetWindowLongW(m_dialog, GWL_EXSTYLE), false, m_dpi);
    place(owner.left + (width(owner) - width(frame)) / 2,
          owner.top + (height(owner) - height(frame)) / 2, client);

    if (m_listView) {
        const int row = static_cast<int>(std::min(m_list.initialRow, m_list.rows.size() - 1));
        LVITEMW state{};
        state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        state.state = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageW(m_listView, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&state));
        SendMessageW(m_listView, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        SetFocus(m_listView);
    } else {
        // Nothing to take: Enter closes, as Esc does.
        EnableWindow(control(cmdAccept), FALSE);
        SendMessageW(m_dialog, DM_SETDEFID, cmdCancel, 0);
        SetFocus(control(cmdCancel));
    }
}

// The controls in the order a screen reader and the Tab key go through
// them: the heading just before the list, which it names.
void ListDialog::createControls()
{
    const auto instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_dialog, GWLP_HINSTANCE));
    const auto make = [&](DWORD exStyle, const wchar_t *className, const std::wstring &text,
                          DWORD style, int id) {
        return CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                               0, 0, 0, m_dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                               nullptr);
    };
    constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
    make(0, L"STATIC", widenLines(m_list.heading), kLabel, lblHeading);
    if (m_list.rows.empty()) {
        make(0, L"STATIC", widenLines(m_list.emptyText), kLabel, lblEmpty);
    } else {
        m_listView = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS
                              | LVS_NOSORTHEADER,
                          lstChoices);
        fillList();
    }
    make(0, L"BUTTON", widen(m_list.acceptCaption), WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
         cmdAccept);
    make(0, L"BUTTON", widen(m_list.cancelCaption), WS_TABSTOP | BS_PUSHBUTTON, cmdCancel);
}

const std::string &ListDialog::cell(std::size_t row, std::size_t column) const
{
    static const std::string none;
    const std::vector<std::string> &cells = m_list.rows[row].cells;
    return column < cells.size() ? cells[column] : none;
}

// The columns, numbers right-aligned but in the first, which a list view
// keeps on the left; then the rows.
void ListDialog::fillList()
{
    constexpr DWORD kExtended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER;
    SendMessageW(m_listView, LVM_SETEXTENDEDLISTVIEWSTYLE, kExtended, kExtended);
    for (std::size_t c = 0; c < m_list.columns.size(); ++c) {
        std::wstring text = widen(m_list.columns[c]);
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_TEXT;
        const bool numeric = c > 0 && c < m_list.numeric.size() && m_list.numeric[c];
        column.fmt = numeric ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.pszText = text.data();
        SendMessageW(m_listView, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    for (std::size_t r = 0; r < m_list.rows.size(); ++r) {
        for (std::size_t c = 0; c < std::max<std::size_t>(m_list.columns.size(), 1); ++c) {
            std::wstring text = widen(cell(r, c));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(r);
            item.iSubItem = static_cast<int>(c);
            item.pszText = text.data();
            SendMessageW(m_listView, c == 0 ? LVM_INSERTITEMW : LVM_SETITEMTEXTW, r,
                         reinterpret_cast<LPARAM>(&item));
        }
    }
}

// Sets the font for the resolution, sizes the columns to their texts and
// places the controls: what they need is measured, fitted to the screen,
// and placed. Returns the client area's size.
SIZE ListDialog::layOut()
{
    useFont();
    HDC dc = GetDC(m_dialog);
    const HGDIOBJ oldFont = SelectObject(dc, m_font.get());
    const Measures sizes = measure(dc);
    const Fitted fitted = fit(dc, sizes);
    SelectObject(dc, oldFont);
    ReleaseDC(m_dialog, dc);
    return placeControls(sizes, fitted);
}

// The dialog's font at its resolution, for every control.
void ListDialog::useFont()
{
    Font font = dialogFont(m_dialog, m_dpi);
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    m_font = std::move(font);  // the one used before goes, now that no control has it
}

// What the controls need in the font selected into dc; the list view's
// columns are sized on the way.
ListDialog::Measures ListDialog::measure(HDC dc)
{
    Measures sizes;
    measureButtons(dc, sizes);
    if (m_listView)
        measureList(dc, sizes);
    return sizes;
}

// The buttons, both as wide as the wider caption needs.
void ListDialog::measureButtons(HDC dc, Measures &sizes) const
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    sizes.buttonWidth = std::max(
        px(kButtonWidth),
        std::max(captionWidth(dc, widen(m_list.acceptCaption)),
                 captionWidth(dc, widen(m_list.cancelCaption)))
            + 2 * px(kButtonPadding));
    sizes.buttonHeight =
        std::max(px(kButtonHeight), static_cast<int>(metrics.tmHeight) + px(kButtonPadding));
}

// The list view's border, a row's height, its columns and its header.
// Measured in a list view too large to need a scroll bar, which would keep
// its scroll bars when sized to fit from too small a size, one taking the
// room the other needs. Its border is what is left.
void ListDialog::measureList(HDC dc, Measures &sizes)
{
    SetWindowPos(m_listView, nullptr, 0, 0, kRoomyList, kRoomyList,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOREDRAW);
    RECT window{};
    GetWindowRect(m_listView, &window);
    RECT inside{};
    GetClientRect(m_listView, &inside);
    sizes.edgeWidth = width(window) - inside.right;
    sizes.edgeHeight = height(window) - inside.bottom;
    // The first column's text starts a little in from its edge.
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageW(m_listView, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    RECT label{};
    label.left = LVIR_LABEL;
    SendMessageW(m_listView, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&label));
    const int indent = std::max(0, static_cast<int>(label.left - row.left));
    sizes.rowHeight = std::max(height(row), 1);
    sizes.columnsWidth = sizeColumns(dc, indent);

    RECT bounds{0, 0, 0x7FFF, 0x7FFF};
    WINDOWPOS header{};
    HDLAYOUT headerLayout{&bounds, &header};
    SendMessageW(reinterpret_cast<HWND>(SendMessageW(m_listView, LVM_GETHEADER, 0, 0)),
                 HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&headerLayout));
    sizes.headerHeight = header.cy;
}

// The columns: as wide as the list view sizes them to their cells, and
// never narrower than their widest text, header or cell, and the room
// either side of it (and the first column's indent). Their sum.
int ListDialog::sizeColumns(HDC dc, int indent)
{
    int columnsWidth = 0;
    for (std::size_t c = 0; c < m_list.columns.size(); ++c) {
        SendMessageW(m_listView, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        int widest = lineWidth(dc, widen(m_list.columns[c]));
        for (std::size_t r = 0; r < m_list.rows.size(); ++r)
            widest = std::max(widest, lineWidth(dc, widen(cell(r, c))));
        const int columnWidth =
            std::max(static_cast<int>(SendMessageW(m_listView, LVM_GETCOLUMNWIDTH, c, 0)),
                     widest + 2 * px(kCellPadding) + (c == 0 ? indent : 0));
        SendMessageW(m_listView, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(columnWidth, 0));
        columnsWidth += columnWidth;
    }
    return columnsWidth;
}

// The room for the controls on the screen: the work area less the dialog's
// frame and margins.
Extent ListDialog::roomOnScreen() const
{
    const RECT area = workArea(m_dialog);
    const RECT frame = windowRectForClient(0, 0, GetWindowLongW(m_dialog, GWL_STYLE),
                                           GetWindowLongW(m_dialog, GWL_EXSTYLE), false, m_dpi);
    const int margin = px(kMargin);
    return {width(area) - width(frame) - 2 * margin, height(area) - height(frame) - 2 * margin};
}

// As many rows as fit, within the bounds: the list and the heading at the
// widths the rows shown need, then fewer rows while the dialog is higher
// than the screen. Texts measured in the font selected into dc.
ListDialog::Fitted ListDialog::fit(HDC dc, const Measures &sizes) const
{
    const Extent room = roomOnScreen();
    const int gap = px(kGap);
    const std::wstring heading = widenLines(m_list.heading);
    const std::wstring empty = widenLines(m_list.emptyText);
    const int rows = static_cast<int>(m_list.rows.size());
    const int buttonsWidth = 2 * sizes.buttonWidth + gap;

    int shown = std::clamp(rows, kFewestRows, kMostRows);
    Fitted fitted;
    for (;;) {
        const int scrollBar = rows > shown ? systemMetric(SM_CXVSCROLL, m_dpi) : 0;
        const int listWidth = m_listView ? sizes.columnsWidth + sizes.edgeWidth + scrollBar
                                         : textSize(dc, empty).width;
        const int natural = std::max({listWidth, textSize(dc, heading).width, buttonsWidth});
        fitted.contentWidth = std::max(std::min(natural, room.width), buttonsWidth);
        fitted.headingHeight =
            heading.empty() ? 0 : textSize(dc, heading, fitted.contentWidth).height + gap;
        if (m_listView) {
            // Sideways, the list scrolls when the screen is too narrow.
            const int sideways =
                listWidth > fitted.contentWidth ? systemMetric(SM_CYHSCROLL, m_dpi) : 0;
            fitted.listHeight = sizes.headerHeight + shown * sizes.rowHeight + sizes.edgeHeight
                + sideways;
        } else {
            fitted.listHeight = textSize(dc, empty, fitted.contentWidth).height;
        }
        const int excess =
            fitted.headingHeight + fitted.listHeight + gap + sizes.buttonHeight - room.height;
        if (!m_listView || excess <= 0 || shown == 1)
            return fitted;
        shown = std::max(1, shown - (excess + sizes.rowHeight - 1) / sizes.rowHeight);
    }
}

// The controls at their places: the heading, the list (or the text said
// instead) below it, the buttons under its right edge. Returns the client
// area's size.
SIZE ListDialog::placeControls(const Measures &sizes, const Fitted &fitted) const
{
    const int margin = px(kMargin);
    const int gap = px(kGap);
    const auto put = [](HWND window, int left, int top, int w, int h) {
        SetWindowPos(window, nullptr, left, top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    put(control(lblHeading), margin, margin, fitted.contentWidth,
        fitted.headingHeight > 0 ? fitted.headingHeight - gap : 0);
    const int listTop = margin + fitted.headingHeight;
    put(m_listView ? m_listView : control(lblEmpty), margin, listTop, fitted.contentWidth,
        fitted.listHeight);
    const int buttonTop = listTop + fitted.listHeight + gap;
    const int right = margin + fitted.contentWidth;
    const int buttonWidth = sizes.buttonWidth;
    put(control(cmdCancel), right - buttonWidth, buttonTop, buttonWidth, sizes.buttonHeight);
    put(control(cmdAccept), right - 2 * buttonWidth - gap, buttonTop, buttonWidth,
        sizes.buttonHeight);
    return {fitted.contentWidth + 2 * margin, buttonTop + sizes.buttonHeight + margin};
}

// Sizes the dialog to its client area and puts it at left, top, inside the
// work area.
void ListDialog::place(int left, int top, SIZE client)
{
    const auto style = static_cast<DWORD>(GetWindowLongW(m_dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(m_dialog, GWL_EXSTYLE));
    const RECT frame = windowRectForClient(client.cx, client.cy, style, exStyle, false, m_dpi);
    int outerWidth = width(frame);
    int outerHeight = height(frame);
    SetWindowPos(m_dialog, nullptr, 0, 0, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // Frames the sums miss: measure and correct.
    RECT inside{};
    GetClientRect(m_dialog, &inside);
    outerWidth += client.cx - inside.right;
    outerHeight += client.cy - inside.bottom;
    const RECT area = workArea(m_dialog);
    left = std::max(static_cast<int>(area.left),
                    std::min(left, static_cast<int>(area.right) - outerWidth));
    top = std::max(static_cast<int>(area.top),
                   std::min(top, static_cast<int>(area.bottom) - outerHeight));
    SetWindowPos(m_dialog, nullptr, left, top, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Moved to a monitor of another resolution: the font made anew for it, the
// columns and controls sized to it, at the place Windows suggests.
void ListDialog::onDpiChanged(int dpi, const RECT &suggested)
{
    m_dpi = dpi;
    place(suggested.left, suggested.top, layOut());
    if (const int row = chosenRow(); row >= 0)
        SendMessageW(m_listView, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    // The controls took their new fonts and sizes without drawing.
    RedrawWindow(m_dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ListDialog::onNotify(const NMHDR &header)
{
    if (header.idFrom != static_cast<UINT_PTR>(lstChoices))
        return;
    switch (header.code) {
    case NM_DBLCLK:
        // The row clicked; none beside the rows.
        if (const int row = reinterpret_cast<const NMITEMACTIVATE &>(header).iItem; row >= 0)
            EndDialog(m_dialog, row + 1);
        break;
    case LVN_ITEMCHANGED:
        // A click beside the rows leaves none chosen: nothing to take.
        EnableWindow(control(cmdAccept), chosenRow() >= 0);
        break;
    default:
        break;
    }
}

int ListDialog::chosenRow() const
{
    if (!m_listView)
        return -1;
    return static_cast<int>(
        SendMessageW(m_listView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The dialog's result is the row's index plus one; 0 is Cancel.
void ListDialog::accept()
{
    if (const int row = chosenRow(); row >= 0)
        EndDialog(m_dialog, row + 1);
}

}  // namespace

std::optional<std::size_t> showChoiceList(HWND owner, const ui::ChoiceList &list)
{
    // The list view and the buttons in the theme's look, as the message
    // boxes are; the common controls are loaded, version 6, on the first
    // call into them, here.
    const ThemedDialogs themed;
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    ListDialog dialog(list);
    const INT_PTR chosen = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &kTemplate.dialog,
                                                   owner, ListDialog::procedure,
                                                   reinterpret_cast<LPARAM>(&dialog));
    if (chosen <= 0 || static_cast<std::size_t>(chosen) > list.rows.size())
        return std::nullopt;
    return static_cast<std::size_t>(chosen - 1);
}

}  // namespace kestrane::wineditor
