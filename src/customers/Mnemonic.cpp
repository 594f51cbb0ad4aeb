#include "customers/Mnemonic.h"

#include "store/TextCodec.h"

namespace {

struct Range {
    int last;
    char letter;
};

// Zone-position numbers of the first-level characters, which are ordered by
// pinyin: each range ends where the next initial begins.
constexpr Range kRanges[] = {
    {1636, 'a'}, {1832, 'b'}, {2077, 'c'}, {2273, 'd'}, {2301, 'e'}, {2432, 'f'},
    {2593, 'g'}, {2786, 'h'}, {3105, 'j'}, {3211, 'k'}, {3471, 'l'}, {3634, 'm'},
    {3721, 'n'}, {3729, 'o'}, {3857, 'p'}, {4026, 'q'}, {4085, 'r'}, {4389, 's'},
    {4557, 't'}, {4683, 'w'}, {4924, 'x'}, {5248, 'y'}, {5589, 'z'},
};

char letterOf(int n) {
    if (n < 1601)
        return 0;
    for (const Range& r : kRanges) {
        if (n <= r.last)
            return r.letter;
    }
    return 0;
}

} // namespace

QString MakeMnemonic(const QString& name) {
    const QByteArray bytes = TextCodec::toLocal8(name);
    QString result;
    char current = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (first < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 < bytes.size()) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            if (first >= 0xA1 && second >= 0xA1) {
                if (const char letter = letterOf((first - 0xA0) * 100 + (second - 0xA0)))
                    current = letter;
                if (current)
                    result += QLatin1Char(current);
                i += 2;
                continue;
            }
        }
        ++i;
    }
    return result;
}
