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

// The leading decimal number read straight into single precision (as "%f"
// reads it); no value when the text holds none.
std::optional<float> leadingFloat(QStringView text);

// The leading whole number of the text (optional blanks and sign, digits),
// 0 when there is none; clamped to the int range.
int leadingInt(QStringView text);

// The exact binary value rounded once to `decimals` places, an exact tie
// rounded away from zero: 0.125 -> "0.13", 2.675 (stored as 2.67499...) -> "2.67".
QString fixed(double value, int decimals); // fixedDecimal() (store/FixedDecimal.h)

// The largest figure the program takes for money, a quantity, a size or an
// area. Anything larger is a slip of the keyboard or of a file name, and near
// it sums of such figures no longer hold their cents.
inline constexpr double kLargestFigure = 1e9;
// Finite and within the largest figure either way.
bool isSaneFigure(double value);

// Whole cents of a figure: exact for texts of whole cents. A figure beyond
// the largest the program takes (another program's, or a damaged one)
// counts as that largest, and one that is no number as 0, so that no sum of
// millions of rows can run past what the cents hold.
qint64 cents(double value);

// What int(value) gives for the values an int holds, clamped to the int
// range beyond them; 0 for a value that is not finite.
int wholePart(double value);

// A typed amount of money as a movement stores it: the text as typed when
// it is whole cents, else its value rounded to the cent ("%.2lf"), so that a
// balance moves by exactly what the movement says.
QString wholeCents(const QString& typed);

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
