#include "scan/ImageReaderSize.h"

#include <QtGlobal>

// The entry the lean pavotool resolves by name (LeanTool.cpp).
extern "C" Q_DECL_EXPORT void pavotoolImageReaderSize(const char* localPath, std::int64_t* width,
                                                      std::int64_t* height) {
    const PixelSize size = imageReaderSize(localPath);
    *width = size.width;
    *height = size.height;
}
