#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The pictures of the thumbnail list and the large view.
namespace Thumbnail {

inline constexpr QSize kCell{100, 90};

// Where an image of `imageSize` sits in the cell: as large as fits with its
// aspect kept, centred across the free direction. Empty for an empty size.
QRect placement(const QSize& imageSize);

// The cell of a photo: white, the photo shrunk into its place and a grey
// frame around the whole cell. A file that cannot be read gives blankCell().
// The thumbnail that a camera embeds in a JPEG's EXIF block stands in for the
// photo when it is no smaller than the photo's place and of its shape; else
// the decoder shrinks while it loads, so a large JPEG is never decoded whole.
QImage render(const QString& path);
QImage blankCell();

// The canvas of the large view inside an area: full height and centred
// across when the image is relatively taller than the area, else full width
// and centred down. Empty without an image.
QRect previewFit(const QSize& imageSize, const QSize& area);

// The photo for the large view, shrunk on load so that it is no larger than
// `bound` (the screen) in either direction. Null when it cannot be read.
QImage loadPreview(const QString& path, const QSize& bound);

} // namespace Thumbnail
