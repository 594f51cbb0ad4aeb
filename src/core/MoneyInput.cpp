/*
 * Filters a typed amount by removing one offending character per pass and scanning again until
 * none is left.
 */
#include "core/MoneyInput.h"

namespace MoneyInput {

QString clean(QString text, int decimals) {
    for (;;) {
        bool seenPoint = false;
        int whole = 0;
        int fraction = 0;
        qsizetype offending = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c >= u'0' && c <= u'9') {
                // The counters include the current digit: with two decimals, the 4 in 1.234 is the
                // third fraction digit and goes, leaving 1.23.
                const bool fits =
                    seenPoint ? (decimals < 0 || ++fraction <= decimals) : ++whole <= kWholeDigits;
                if (fits)
                    continue;
            } else if (c == u'.' && !seenPoint) {
                seenPoint = true;
                continue;
            }
            offending = i;
            break;
        }
        if (offending < 0)
            return text;
        text.remove(offending, 1);
    }
}

} // namespace MoneyInput
