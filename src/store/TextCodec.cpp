/*
 * Converts between QString and GB18030 bytes, falling back to the system's local 8-bit encoding in
 * either direction when Qt offers no GB18030 converter.
 */
#include "store/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace TextCodec {

QString fromLocal8(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030");
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    return decoder.decode(bytes);
}

QByteArray toLocal8(const QString& text) {
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid())
        return text.toLocal8Bit();
    return encoder.encode(text);
}

} // namespace TextCodec
