#pragma once

#include "scan/ImageHeader.h"

#include <cstdint>

#include <optional>

class HeaderSource;

// The first image directory of a TIFF structure: a TIFF or BigTIFF file, or
// the EXIF block of a JPEG file. Only the tags that give size and resolution
// are read.
struct TiffDirectory {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Unusable when the tags are absent or state no absolute unit.
    Resolution resolution;
};

// Reads the TIFF structure that starts at `base`; offsets inside it count
// from there, and nothing at or past `end` belongs to it.
std::optional<TiffDirectory> readTiffDirectory(HeaderSource& source, std::int64_t base,
                                               std::int64_t end);

// Where the thumbnail of an EXIF block (the TIFF structure from `base` to
// `end`) lies: the JPEG that its second directory points at. Empty when the
// block has none or when the one it names does not lie wholly inside it.
std::optional<EmbeddedJpeg> readExifThumbnail(HeaderSource& source, std::int64_t base,
                                              std::int64_t end);
