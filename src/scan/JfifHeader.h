#pragma once

#include <cstdint>

class HeaderSource;

// What libjpeg reads from a JPEG header: the pixel size and the JFIF density.
struct JfifHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int densityUnit = 0;
    std::uint16_t xDensity = 0;
    std::uint16_t yDensity = 0;
};

// Reads the header of a JPEG image with libjpeg, pulling the bytes from the
// source as the library asks for them and stopping before any pixel data.
// False when the library rejects the data; the library never ends the process.
bool readJfifHeader(HeaderSource& source, JfifHeader* header);
