// How a field's byte becomes the text in its box, and the text a byte again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrane::ui {

// Plain decimal digits: no sign, no padding, no leading zeros.
std::string byteToText(std::uint8_t value);

// A count or a length written as the boxes write their values (byteToText):
// a copy's number without the zeros its file name pads it with, a file's
// length in bytes.
std::string numberToText(std::uint64_t value);

// Reads the text as a number and rounds it to a byte.
//
// Reading: blanks are skipped wherever they stand; an optional sign,
// digits, an optional period with more digits and an optional exponent (E
// or D, with its own optional sign) follow; reading stops at the first
// character that cannot continue the number. Only the period is a decimal
// separator, whatever the locale. A text without digits at its start reads
// as 0, so "" is 0, "12abc" is 12 and "1 2" is 12.
//
// A blank is every character a box shows as a blank or as nothing: all that
// Unicode calls White_Space (spaces, tabs, line breaks, form feeds, the
// no-break, ideographic and other Unicode spaces), all that it calls
// Default_Ignorable_Code_Point (the zero-width ones, the soft hyphen, the
// direction marks, the invisible operators, the variation selectors, the
// tag characters, the Hangul fillers), and the braille blank U+2800, drawn
// as an empty cell. So "1", U+2062, "2" is the 12 it shows.
//
// Characters are read as what they show: a decimal digit of any script is
// that digit ("١٢" is 12, and so is "1٢"), a full-width form is its ASCII
// character (as an East Asian input method types "１２０", "＋5", "5．5",
// "＆ＨＦＦ" or "１ｅ２"), and the minus sign U+2212 is a minus. Other
// look-alikes, such as the dashes, end the number as any letter does.
//
// A text that starts with "&H" or "&O" (either case, no sign before it) is a
// whole number in hexadecimal or octal, up to the first character that is
// not a digit of that base: "&HFF" and "&O377" are 255, "&H" alone and "&"
// followed by any other letter are 0. The letter must come right after the
// "&", as the platform reads it there: "& HFF" is 0, "&H FF" is 255. As the
// platform's own reading does, a value of more than 8 bits is taken as a
// 16-, 32- or 64-bit integer with its top bit as the sign ("&HFFFF" is -1),
// so no such value is a byte.
//
// Rounding: to the nearest whole number, an exact half to the even
// neighbour (2.5 is 2, 3.5 is 4). The decision is made on the decimal digits
// themselves, so no text is ever misjudged through binary floating point.
//
// Returns the byte, or nothing when the rounded number lies outside 0..255.
std::optional<std::uint8_t> textToByte(std::string_view text);

}  // namespace kestrane::ui
