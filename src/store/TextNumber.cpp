#include "store/TextNumber.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace TextNumber {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype skipBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

// Collects the longest prefix that scanf's "%lf" would take as a decimal
// number, as plain ASCII; empty when there is none.
std::string decimalPrefix(QStringView text) {
    qsizetype i = skipBlanks(text);
    std::string out;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        out += char(text[i++].unicode());
    bool anyDigit = false;
    while (i < text.size() && isDigit(text[i])) {
        out += char(text[i++].unicode());
        anyDigit = true;
    }
    if (i < text.size() && text[i] == u'.') {
        out += '.';
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            out += char(text[i++].unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return {};
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exp += char(text[j++].unicode());
        bool expDigit = false;
        while (j < text.size() && isDigit(text[j])) {
            exp += char(text[j++].unicode());
            expDigit = true;
        }
        if (expDigit)
            out += exp;
    }
    return out;
}

std::string printExact(double value, int decimals) {
    std::vector<char> buf(400 + decimals);
    int n = std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    if (n >= int(buf.size())) {
        buf.resize(n + 1);
        std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    }
    return std::string(buf.data());
}

// True when value * 10^digits is a whole number, i.e. the value has an exact
// decimal form with at most `digits` places.
bool exactWithin(double value, int digits) {
    int exponent = 0;
    double mantissa = std::frexp(std::fabs(value), &exponent);
    // value = m * 2^(exponent - 53) with m a 53-bit integer; drop its trailing zero bits.
    auto m = static_cast<unsigned long long>(std::ldexp(mantissa, 53));
    int e = exponent - 53;
    if (m == 0)
        return true;
    while ((m & 1ULL) == 0) {
        m >>= 1;
        ++e;
    }
    return e >= -digits;
}

// Adds one unit in the last place to a decimal string of the form [-]digits[.digits].
std::string bumpLastDigit(std::string s) {
    int i = int(s.size()) - 1;
    while (i >= 0) {
        char& c = s[i];
        if (c == '.') {
            --i;
            continue;
        }
        if (c == '-')
            break;
        if (c == '9') {
            c = '0';
            --i;
            continue;
        }
        ++c;
        return s;
    }
    s.insert(s.begin() + (i + 1), '1');
    return s;
}

} // namespace

double leadingDouble(QStringView text) {
    const std::string prefix = decimalPrefix(text);
    if (prefix.empty())
        return 0.0;
    const char* first = prefix.data();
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

bool hasLeadingNumber(QStringView text) { return !decimalPrefix(text).empty(); }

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
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + (text[i++].unicode() - u'0');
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
    if (!std::isfinite(value))
        return QString::fromLatin1(printExact(value, decimals));
    // glibc rounds exact ties to even; the shops' figures round them away
    // from zero. A tie is only possible when the value is exact within one
    // more decimal place and that place is a 5.
    if (exactWithin(value, decimals + 1)) {
        std::string longer = printExact(value, decimals + 1);
        if (!longer.empty() && longer.back() == '5') {
            longer.pop_back();
            if (decimals == 0)
                longer.pop_back(); // the point
            return QString::fromLatin1(bumpLastDigit(longer));
        }
    }
    return QString::fromLatin1(printExact(value, decimals));
}

} // namespace TextNumber
