#pragma once

#include <QByteArray>
#include <QString>

// Settings files are in the shops' ANSI code page (GBK). GB18030 is its
// Unicode-complete superset, so every GBK file reads the same and any text
// can be written.
namespace TextCodec {
QString fromLocal8(const QByteArray& bytes);
QByteArray toLocal8(const QString& text);
} // namespace TextCodec
