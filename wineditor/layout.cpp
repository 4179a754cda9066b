#include "layout.h"

#include "dpi.h"
#include "translation.h"
#include "twips.h"
#include "wintext.h"

#include <cstdint>
#include <cwchar>
#include <limits>
#include <span>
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

// A face to draw the captions in, and the character set of the language's
// letters. The system chooses a font that has them when the face is
// missing; a face without a name leaves the choice to it.
struct Face {
    const wchar_t *name;
    BYTE charSet;
};

// Tahoma has the letters of every language of the editor but Chinese,
// Japanese and Korean. Windows draws those through the fonts it links to
// Tahoma; Wine links none, and shows boxes instead. Their captions are in
// the faces the system's own dialogs use in the language, newest first;
// where there is none of those, in the CJK fonts a Linux system under Wine
// has (they have the Latin letters and digits too, which the fallback
// Wine picks by character set may lack); else in the font the system has
// for the language's characters.
constexpr Face kTahoma[] = {{kFontFace, DEFAULT_CHARSET}};
constexpr Face kJapanese[] = {{L"Meiryo UI", SHIFTJIS_CHARSET},
                              {L"MS UI Gothic", SHIFTJIS_CHARSET},
                              {L"WenQuanYi Micro Hei", SHIFTJIS_CHARSET},
                              {L"Noto Sans CJK JP", SHIFTJIS_CHARSET},
                              {L"", SHIFTJIS_CHARSET}};
constexpr Face kKorean[] = {{L"Malgun Gothic", HANGUL_CHARSET},
                            {L"Gulim", HANGUL_CHARSET},
                            {L"WenQuanYi Micro Hei", HANGUL_CHARSET},
                            {L"Noto Sans CJK KR", HANGUL_CHARSET},
                            {L"", HANGUL_CHARSET}};
constexpr Face kSimplifiedChinese[] = {{L"Microsoft YaHei UI", GB2312_CHARSET},
                                       {L"Microsoft YaHei", GB2312_CHARSET},
                                       {L"SimSun", GB2312_CHARSET},
                                       {L"WenQuanYi Micro Hei", GB2312_CHARSET},
                                       {L"Noto Sans CJK SC", GB2312_CHARSET},
                                       {L"", GB2312_CHARSET}};

std::span<const Face> captionFaces(std::string_view language)
{
    if (language == "ja")
        return kJapanese;
    if (language == "ko")
        return kKorean;
    if (language == "zh_CN")
        return kSimplifiedChinese;
    return kTahoma;
}

HFONT makeFont(int emPixels, int weight, const Face &face = kTahoma[0])
{
    LOGFONTW font{};
    font.lfHeight = -emPixels;
    font.lfWeight = weight;
    font.lfCharSet = face.charSet;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    wcsncpy(font.lfFaceName, face.name, LF_FACESIZE - 1);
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

// A check box's box and the gap after it, before its caption.
int checkBoxIndicator(int dpi)
{
    return systemMetric(SM_CXMENUCHECK, dpi) + MulDiv(6, dpi, kDefaultDpi);
}

// A label's or the check box's caption in the language in use.
std::wstring captionText(const ui::ControlLayout &layout)
{
    return widen(ui::translate(layout.caption));
}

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
        if (layout.kind == ui::ControlKind::CheckBox)
            room -= checkBoxIndicator(dpi);
        const SIZE size = textExtent(dc, captionText(layout));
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
Font fittingFont(HWND window, int dpi, int weight, bool (*fits)(HDC, HFONT, int),
                 const Face &face = kTahoma[0])
{
    HDC dc = GetDC(window);
    const int smallest = MulDiv(kSmallestPoints, dpi, 72);
    for (int em = MulDiv(kLargestPoints, dpi, 72);; --em) {
        HFONT font = makeFont(em, weight, face);
        if (em <= smallest || !font || fits(dc, font, dpi)) {
            ReleaseDC(window, dc);
            return Font(font);
        }
        DeleteObject(font);
    }
}

// Whether every label and the check box show their caption's whole
// height in the given font, however wide it is.
bool captionHeightsFit(HDC dc, HFONT font, int dpi)
{
    const SelectedFont selected(dc, font);
    for (const ui::ControlLayout &layout : ui::kControls) {
        if (layout.kind != ui::ControlKind::TextBox
            && textExtent(dc, captionText(layout)).cy > toPixels(layout.rect, dpi).height)
            return false;
    }
    return true;
}

// The face the captions are drawn in, in the language in use: the first of
// its faces that the system has, as the system names it; else the one the
// system chose for the last.
struct ChosenFace {
    std::wstring name;
    BYTE charSet = DEFAULT_CHARSET;
};

ChosenFace captionFace(HWND window, std::span<const Face> faces, int dpi)
{
    ChosenFace chosen;
    HDC dc = GetDC(window);
    for (const Face &candidate : faces) {
        const Font font(makeFont(MulDiv(kLargestPoints, dpi, 72), FW_NORMAL, candidate));
        if (!font)
            continue;
        const SelectedFont selected(dc, font.get());
        wchar_t name[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, name);
        chosen = {name, candidate.charSet};
        if (_wcsicmp(name, candidate.name) == 0)
            break;
    }
    ReleaseDC(window, dc);
    return chosen;
}

// What each label's and the check box's caption needs in the font, in
// twips, with one pixel kept free (see captionsFit); the check box's with
// its box and the gap after it. Boxes need nothing.
std::array<int, ui::kControls.size()> captionWidths(HWND window, HFONT font, int dpi)
{
    std::array<int, ui::kControls.size()> widths{};
    HDC dc = GetDC(window);
    {
        const SelectedFont selected(dc, font);
        for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
            const ui::ControlLayout &layout = ui::kControls[i];
            if (layout.kind == ui::ControlKind::TextBox)
                continue;
            int pixels = textExtent(dc, captionText(layout)).cx + MulDiv(1, dpi, kDefaultDpi);
            if (layout.kind == ui::ControlKind::CheckBox)
                pixels += checkBoxIndicator(dpi);
            widths[i] = pixelsToTwips(pixels, dpi);
        }
    }
    ReleaseDC(window, dc);
    return widths;
}

}  // namespace

Placement layOut(HWND window, const ControlWindows &controls, int dpi)
{
    Placement placed;
    placed.fonts.value = fittingFont(window, dpi, FW_BOLD, valuesFit);
    if (ui::languageInUse().empty()) {
        // English: today's layout, in the largest font that fits it.
        placed.fonts.caption = fittingFont(window, dpi, FW_NORMAL, captionsFit);
        placed.layout = ui::fittedLayout({});
    } else {
        // Another language: the largest font whose letters are not cut at
        // the top or bottom, however long the captions; the layout grows
        // to them.
        const ChosenFace chosen = captionFace(window, captionFaces(ui::languageInUse()), dpi);
        const Face face{chosen.name.c_str(), chosen.charSet};
        placed.fonts.caption = fittingFont(window, dpi, FW_NORMAL, captionHeightsFit, face);
        placed.layout =
            ui::fittedLayout(captionWidths(window, placed.fonts.caption.get(), dpi));
    }

    const int margin = boxMargin(dpi);
    for (std::size_t i = 0; i < ui::kControls.size(); ++i) {
        const ui::ControlLayout &layout = ui::kControls[i];
        const PixelRect rect = toPixels(placed.layout.rects[i], dpi);
        SetWindowPos(controls[i], nullptr, rect.left, rect.top, rect.width, rect.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const bool box = layout.kind == ui::ControlKind::TextBox;
        SendMessageW(controls[i], WM_SETFONT,
                     reinterpret_cast<WPARAM>(box ? placed.fonts.value.get()
                                                  : placed.fonts.caption.get()),
                     TRUE);
        if (box)  // setting the font resets them
            SendMessageW(controls[i], EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELPARAM(margin, margin));
    }
    return placed;
}

Font dialogFont(HWND window, int dpi)
{
    const ChosenFace chosen = captionFace(window, captionFaces(ui::languageInUse()), dpi);
    return Font(makeFont(MulDiv(kLargestPoints, dpi, 72), FW_NORMAL,
                         {chosen.name.c_str(), chosen.charSet}));
}

void fitWindowToClient(HWND window, const ui::WindowLayout &layout, int dpi, int left, int top)
{
    const int width = twipsToPixels(layout.clientWidth, dpi);
    const int height = twipsToPixels(layout.clientHeight, dpi);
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
