#pragma once

#include <cstdint>

#include <optional>

class HeaderSource;

// A resolution as the file states it: dots per inch, per centimetre or per
// metre, so that sizes are computed in the file's own unit.
struct Resolution {
    double x = 0;
    double y = 0;
    double centimetresPerUnit = 0;

    static Resolution perInch(double x, double y) { return {x, y, 2.54}; }
    static Resolution perCentimetre(double x, double y) { return {x, y, 1.0}; }
    static Resolution perMetre(double x, double y) { return {x, y, 100.0}; }
    // What the platform loader reports for an image that states none.
    static Resolution screenDefault() { return perInch(96, 96); }

    bool isUsable() const;
};

// Pixel size and resolution of an image, read from its header alone.
struct ImageHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Resolution resolution = Resolution::screenDefault();

    double widthCm() const;
    double heightCm() const;
};

// A JPEG held inside another file, counted in bytes from the file's start.
struct EmbeddedJpeg {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

enum class HeaderStatus {
    Read,          // a known format whose header gave its size
    Damaged,       // a known format whose header is cut short or broken
    UnknownFormat, // none of the formats read here
};

// Recognises BMP, PNG, GIF, TIFF (BigTIFF too) and JPEG by their first bytes and reads the
// header of the one found.
HeaderStatus readImageHeader(HeaderSource& source, ImageHeader* header);

// Reads the header of a JPEG file as readImageHeader() does, and also where
// the thumbnail of its EXIF block lies; `exifThumbnail` stays empty when the
// file has none or its EXIF block is damaged. A file that does not start
// like a JPEG is an unknown format.
HeaderStatus readJpegHeader(HeaderSource& source, ImageHeader* header,
                            std::optional<EmbeddedJpeg>* exifThumbnail);

// Reads the header of a TGA file, which states no resolution. TGA headers
// carry no signature, so a caller asks for one only when the file's name
// says TGA; bytes that cannot be a TGA header are an unknown format.
HeaderStatus readTgaHeader(HeaderSource& source, ImageHeader* header);

// The JFIF density rule of JPEG files: both densities above 1; unit 0 (no
// unit) and 1 read as dots per inch, any other unit as dots per centimetre.
// An unusable density gives an unusable resolution.
Resolution jfifResolution(int unit, std::uint16_t xDensity, std::uint16_t yDensity);
