#pragma once

#include <string>
#include <string_view>

class HeaderSource;

// The printed size of an image file: its pixel size divided by its
// resolution. Width and height mean something only on success.
struct ImageMeasurement {
    bool success = false;
    double widthCm = 0;
    double heightCm = 0;
};

// Measures one image file from its header alone; pixel data is never read.
// Files that are skipped, unreadable, damaged or no image are not measured.
// The path is in the system's 8-bit encoding. Safe to call from any thread.
ImageMeasurement measureImageFileAt(const std::string& localPath);

// Which way a file is measured, decided from its name.
enum class MeasureRoute {
    Skip,    // thumbnail cache files (extension containing ".DB")
    Jpeg,    // JPEG-named files: the JFIF density first
    General, // everything else: the header's own size and resolution
    Targa,   // the general route for TGA-named files, whose header has no
             // signature to be known by: the name says how to read it
};
MeasureRoute measureRouteFor(std::string_view path);

// Whether one of Qt's image readers might take a file of this name that
// begins with `firstBytes`; false only when none can: a text file that is
// no XBM, XPM, SVG or PNM, an empty file, a PDF, a ZIP or an Office file
// under a name no image format uses. Such files never load the readers.
bool imageReaderMayRead(std::string_view path, std::string_view firstBytes);

// The measurement of the header bytes of `source`; false in `knownFormat`
// when the general route meets a format it does not read itself.
ImageMeasurement measureHeader(HeaderSource& source, MeasureRoute route, bool* knownFormat);
