#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The APP1 segment that cameras write right after the start of a JPEG: an
// EXIF block whose first directory describes the photo and whose second
// points at a small JPEG of it, the embedded thumbnail.
struct ExifThumbnailBlock {
    QByteArray thumbnail; // the embedded JPEG
    bool bigEndian = false;
    // The fields as written, to make damaged blocks; unset, each holds the
    // true value.
    std::optional<quint32> offset;          // JPEGInterchangeFormat
    std::optional<quint32> length;          // JPEGInterchangeFormatLength
    std::optional<quint32> secondDirectory; // the first directory's link
};

// `jpeg` with `block` inserted right after its start marker. The thumbnail
// must leave the segment under 64 KB.
QByteArray withExifThumbnail(const QByteArray& jpeg, const ExifThumbnailBlock& block);

// Where the thumbnail of a block built as above lies in the file made with
// it: its offset from the start of the file.
qsizetype exifThumbnailOffset();
