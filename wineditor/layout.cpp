#include "layout.h"

#include "dpi.h"
#include "twips.h"
#include "wintext.h"

#include <cstdint>
#include <cwchar>
#include <limits>
#include <string>
#include <string_view>

namespace kestrane::wineditor {

namespace {

// Stand-ins for the small dialog fonts the layout was drawn for. Tahoma is
// narrow, reads well when small, and is there on every Windows since XP
// and under Wine.
constexpr wchar_t kFontFace[] = L"Tahoma";
constexpr int kLargestPoints = 8;
constexpr int kSmallestPoints = 6;

HFONT makeFont(int emPixels, int weight)
{
    LOGFONTW font{};
    font.lfHeight = -emPixels;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcsncpy(font.lfFaceName, kFontFace, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

// Selects a font into a device context for as long as it lives.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(m_dc, m_old); }
    SelectedFont(const SelectedFont &) = delete;
    SelectedFont &operator=(const SelectedFont &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

SIZE textExtent(HDC dc, std::wstring_view text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

// The width a box gives its text: its own less the small margins set on it.
int boxMargin(int dpi) { return MulDiv(2, dpi, kDefaultDpi); }

// Whether every label and the check box show their whole caption in the
// given font.
bool captionsFit(HDC dc, HFONT font, int dpi)
{
    const SelectedFont selected(dc, font);
    for (const ui::ControlLayout &layout : ui::kControls) {
        if (layout.kind == ui::ControlKind::TextBox)
            continue;
        const PixelRect rect = toPixels(layout.rect, dpi);
        // A caption that fills its width to the last pixel can lose its
        // last letter to the control's clipping: keep one pixel free.
        int room = rect.width - MulDiv(1, dpi, kDefaultDpi);
        if (layout.kind == ui::ControlKind::CheckBox)  // the box and the gap after it
            room -= systemMetric(SM_CXMENUCHECK, dpi) + MulDiv(6, dpi, kDefaultDpi);
        const SIZE size = textExtent(dc, widen(layout.caption));
        if (size.cx > room || size.cy > rect.height)
            return false;
    }
    return true;
}

// Whether the largest value shows whole in every box: all of its digits
// above the baseline inside the box's height, and its width inside the
// margins.
bool valuesFit(HDC dc, HFONT font, int dpi)
{
    const SelectedFont selected(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const SIZE size =
        textExtent(dc, std::to_wstring(std::numeric_limits<std::uint8_t>::max()));
    for (const ui::ControlLayout &layout : ui::kControls) {
        if (layout.kind != ui::ControlKind::TextBox)
            continue;
        const PixelRect rect = toPixels(layout.rect, dpi);
        if (metrics.tmAscent > rect.height || size.cx > rect.width - 2 * boxMargin(dpi))
            return false;
    }
    return true;
}

// The largest font, from 8 points down to 6, in which everything fits.
Font fittingFont(HWND window, int dpi, int weight, bool (*fits)(HDC, HFONT, int))
{
    HDC dc = GetDC(window);
    const int smallest = MulDiv(kSmallestPoints, dpi, 72);
    for (int em = MulDiv(kLargestPoints, dpi, 72);; --em) {
        HFONT font = makeFont(em, weight);
        if (em <= smallest || !font || fits(dc, font, dpi)) {
            ReleaseDC(window, dc);
            return Font(font);
        }
        DeleteObject(font);
    }
}

}  // namespace

ControlFonts layOut(HWND window, const ControlWindows &controls, int dpi)
{
    ControlFonts fonts{fittingFont(window, dpi, FW_NORMAL, captionsFit),
                       fittingFont(window, dpi, FW_BOLD, valuesFit)};
    const int margin = boxMargin(dpi);
    for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
        const ui::ControlLayout &layout = ui::kControls[i];
        const PixelRect rect = toPixels(layout.rect, dpi);
        SetWindowPos(controls[i], nullptr, rect.left, rect.top, rect.width, rect.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const bool box = layout.kind == ui::ControlKind::TextBox;
        SendMessageW(controls[i], WM_SETFONT,
                     reinterpret_cast<WPARAM>(box ? fonts.value.get() : fonts.caption.get()),
                     TRUE);
        if (box)  // setting the font resets them
            SendMessageW(controls[i], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELPARAM(margin, margin));
    }
    return fonts;
}

void fitWindowToClient(HWND window, int dpi, int left, int top)
{
    const int width = twipsToPixels(ui::kClientWidth, dpi);
    const int height = twipsToPixels(ui::kClientHeight, dpi);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const RECT frame =
        windowRectForClient(width, height, style, exStyle, GetMenu(window) != nullptr, dpi);
    int outerWidth = frame.right - frame.left;
    int outerHeight = frame.bottom - frame.top;
    SetWindowPos(window, nullptr, left, top, outerWidth, outerHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The frame's sums miss a menu bar that wraps onto a second line, and
    // systems that draw their frames differently: measure and correct.
    RECT client{};
    GetClientRect(window, &client);
    if (client.right != width || client.bottom != height) {
        outerWidth += width - client.right;
        outerHeight += height - client.bottom;
        SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

}  // namespace kestrane::wineditor
