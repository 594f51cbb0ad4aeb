#pragma once

#include <QtGlobal>

class HeaderSource;

// What libjpeg reads from a JPEG header: the pixel size and the JFIF density.
struct JfifHeader {
    quint32 width = 0;
    quint32 height = 0;
    int densityUnit = 0;
    quint16 xDensity = 0;
    quint16 yDensity = 0;
};

// Reads the header of a JPEG image with libjpeg, pulling the bytes from the
// source as the library asks for them and stopping before any pixel data.
// False when the library rejects the data; the library never ends the process.
bool readJfifHeader(HeaderSource& source, JfifHeader* header);
