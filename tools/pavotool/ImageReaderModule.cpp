#include "scan/ImageReaderSize.h"

// The entry the lean pavotool resolves by name (LeanTool.cpp).
extern "C" Q_DECL_EXPORT void pavotoolImageReaderSize(const QString& path, QSize* size) {
    *size = imageReaderSize(path);
}
