#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Money, quantities, sizes and areas live as text in cells, labels and
// columns. These helpers read "the leading number" of such a text and write
// numbers back the way the program shows them.
namespace TextNumber {

// The leading decimal number of the text, 0 when there is none: optional
// blanks and sign, digits with an optional point and fraction, an optional
// exponent. Hexadecimal, "inf" and "nan" are not numbers here.
double leadingDouble(QStringView text);
// The same read from UTF-8 bytes.
double leadingDouble(QByteArrayView utf8);

// True when the text starts with a decimal number in the sense above.
bool hasLeadingNumber(QStringView text);

// The leading decimal number read straight into single precision (as "%f"
// reads it); no value when the text holds none.
std::optional<float> leadingFloat(QStringView text);

// The leading whole number of the text (optional blanks and sign, digits),
// 0 when there is none; clamped to the int range.
int leadingInt(QStringView text);

// The exact binary value rounded once to `decimals` places, an exact tie
// rounded away from zero: 0.125 -> "0.13", 2.675 (stored as 2.67499...) -> "2.67".
QString fixed(double value, int decimals); // fixedDecimal() (store/FixedDecimal.h)

inline QString money(double value) {
    return fixed(value, 2);
} // "%.2lf"
inline QString area(double value) {
    return fixed(value, 4);
} // "%.4lf"
inline QString whole(int value) {
    return QString::number(value);
} // "%d"

} // namespace TextNumber
