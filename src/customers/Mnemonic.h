#pragma once

#include <QString>

// The quick-lookup code of a customer name: the pinyin initials of its
// first-level GB2312 characters, read from the name's GBK bytes.
QString MakeMnemonic(const QString& name);
