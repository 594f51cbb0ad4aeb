#pragma once

#include <cstdint>
#include <string>

struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The pixel size of a file in a format our own header readers do not know,
// from Qt's image plugins; zero when no plugin can tell it without decoding.
// The path is in the system's 8-bit encoding.
//
// QImageReader lives in QtGui, which the lean pavotool must not load at
// start-up. So pavo_measure only declares this function and each program
// links one definition: ImageReaderSize.cpp (pavo_imagereader, which every
// user of pavo_core gets) calls QImageReader directly; the lean pavotool's
// definition loads it as a module the first time it is needed.
PixelSize imageReaderSize(const std::string& localPath);
