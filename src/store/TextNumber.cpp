/*
 * Reads a number from the front of a text and rounds or clamps figures. The double and float
 * readers have decimalPrefix copy the accepted characters to plain ASCII, then let std::from_chars
 * convert them, so the system locale plays no part; leadingInt scans its digits itself. Whatever
 * follows the number is ignored.
 */
#include "store/TextNumber.h"

#include "store/FixedDecimal.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace TextNumber {
namespace {

// Code units: UTF-16 for QStringView, bytes for UTF-8. Everything a number
// is made of is ASCII, so both read the same way.
char16_t unitAt(QStringView text, qsizetype i) {
    return text[i].unicode();
}

// The cast keeps bytes from 0x80 up positive. None of them matches a digit, so a multi-byte
// character ends the number.
char16_t unitAt(QByteArrayView text, qsizetype i) {
    return char16_t(static_cast<unsigned char>(text[i]));
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

template <typename View> qsizetype skipBlanks(View text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(unitAt(text, i)))
        ++i;
    return i;
}

// Collects the longest prefix that scanf's "%lf" would take as a decimal
// number, as plain ASCII; empty when there is none.
template <typename View> std::string decimalPrefix(View text) {
    const auto at = [&text](qsizetype i) { return unitAt(text, i); };
    qsizetype i = skipBlanks(text);
    std::string out;
    if (i < text.size() && (at(i) == u'+' || at(i) == u'-'))
        out += char(at(i++));
    bool anyDigit = false;
    while (i < text.size() && isDigit(at(i))) {
        out += char(at(i++));
        anyDigit = true;
    }
    if (i < text.size() && at(i) == u'.') {
        out += '.';
        ++i;
        while (i < text.size() && isDigit(at(i))) {
            out += char(at(i++));
            anyDigit = true;
        }
    }
    // A lone sign or point is no number, while "5." and ".5" are.
    if (!anyDigit)
        return {};
    // The exponent is gathered apart and joined only once it has a digit: "3e+" gives "3", "5e2x"
    // gives "5e2".
    if (i < text.size() && (at(i) == u'e' || at(i) == u'E')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (at(j) == u'+' || at(j) == u'-'))
            exp += char(at(j++));
        bool expDigit = false;
        while (j < text.size() && isDigit(at(j))) {
            exp += char(at(j++));
            expDigit = true;
        }
        if (expDigit)
            out += exp;
    }
    return out;
}

double prefixValue(const std::string& prefix) {
    if (prefix.empty())
        return 0.0;
    const char* first = prefix.data();
    // std::from_chars takes a leading minus but rejects a plus.
    if (*first == '+')
        ++first;
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(first, prefix.data() + prefix.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Same as strtod: huge values become infinite, tiny ones zero.
        const bool negative = *first == '-';
        const bool tiny = prefix.find("e-") != std::string::npos;
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    (void)ptr;
    return value;
}

} // namespace

double leadingDouble(QStringView text) {
    return prefixValue(decimalPrefix(text));
}

double leadingDouble(QByteArrayView utf8) {
    return prefixValue(decimalPrefix(utf8));
}

std::optional<float> leadingFloat(QStringView text) {
    const std::string prefix = decimalPrefix(text);
    if (prefix.empty())
        return std::nullopt;
    const char* first = prefix.data();
    if (*first == '+')
        ++first;
    float value = 0.0f;
    auto [ptr, ec] = std::from_chars(first, prefix.data() + prefix.size(), value);
    (void)ptr;
    // A figure outside the float range, such as "1e50", gives no value either.
    if (ec == std::errc::result_out_of_range)
        return std::nullopt;
    return value;
}

int leadingInt(QStringView text) {
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    while (i < text.size() && isDigit(text[i].unicode())) {
        value = value * 10 + (text[i++].unicode() - u'0');
        // Held at one above INT_MAX, so a long run of digits cannot overflow and INT_MIN stays
        // reachable: "-2147483648" keeps its value, "2147483648" becomes 2147483647.
        if (value > 1LL + INT_MAX)
            value = 1LL + INT_MAX;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

QString fixed(double value, int decimals) {
    return QString::fromLatin1(fixedDecimal(value, decimals));
}

bool isSaneFigure(double value) {
    return std::isfinite(value) && std::fabs(value) <= kLargestFigure;
}

qint64 cents(double value) {
    // std::clamp would let NaN through, and llround has no defined result for it.
    if (std::isnan(value))
        return 0;
    // 0.29 * 100.0 falls just below 29, so the product is rounded, not cut.
    return std::llround(std::clamp(value, -kLargestFigure, kLargestFigure) * 100.0);
}

int wholePart(double value) {
    if (!std::isfinite(value))
        return 0;
    // Clamped before the cast, which is undefined for a double outside the int range: 3e9 gives
    // 2147483647, -2.7 gives -2.
    return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

QString wholeCents(const QString& typed) {
    const double value = leadingDouble(typed);
    const double cents = value * 100.0;
    // The tolerance absorbs binary error in the product. "12.5" makes 1250 and stays as typed;
    // "1.239" makes 123.9 and becomes "1.24". A text without a number reads as 0 and is also
    // returned unchanged.
    if (std::fabs(cents - std::nearbyint(cents)) < 1e-6)
        return typed;
    return money(value);
}

} // namespace TextNumber
