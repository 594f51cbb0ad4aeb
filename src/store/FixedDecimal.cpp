#include "store/FixedDecimal.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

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

std::string fixedDecimal(double value, int decimals) {
    if (!std::isfinite(value))
        return printExact(value, decimals);
    // glibc rounds exact ties to even; the shops' figures round them away
    // from zero. A tie is only possible when the value is exact within one
    // more decimal place and that place is a 5.
    if (exactWithin(value, decimals + 1)) {
        std::string longer = printExact(value, decimals + 1);
        if (!longer.empty() && longer.back() == '5') {
            longer.pop_back();
            if (decimals == 0)
                longer.pop_back(); // the point
            return bumpLastDigit(longer);
        }
    }
    return printExact(value, decimals);
}
