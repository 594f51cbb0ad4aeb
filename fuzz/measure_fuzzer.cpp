// Feeds arbitrary bytes to the image header readers and to the lookup of a
// JPEG's EXIF thumbnail. The first byte picks the route a file name would
// pick (lowest bit) and the block size of the source (the others: 0 for the
// usual blocks, else 1 to 127 bytes, so that headers cross block
// boundaries); the rest is the file.
#include "scan/HeaderSource.h"
#include "scan/ImageHeader.h"
#include "scan/ImageMeasurement.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const MeasureRoute route = (data[0] & 1) ? MeasureRoute::Jpeg : MeasureRoute::General;
    const std::int64_t blockSize =
        (data[0] >> 1) ? std::int64_t(data[0] >> 1) : HeaderSource::kBlockSize;
    MemoryHeaderSource source(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1),
                              blockSize);
    // The general route is also taken as for a TGA-named file.
    for (const MeasureRoute taken :
         {route, route == MeasureRoute::General ? MeasureRoute::Targa : route}) {
        bool knownFormat = false;
        const ImageMeasurement m = measureHeader(source, taken, &knownFormat);
        // A measurement is always a finite, positive size.
        if (m.success && !(m.widthCm > 0 && m.heightCm > 0 && std::isfinite(m.widthCm) &&
                           std::isfinite(m.heightCm)))
            std::abort();
    }
    // An EXIF thumbnail found lies wholly inside the file.
    ImageHeader header;
    std::optional<EmbeddedJpeg> thumbnail;
    if (readJpegHeader(source, &header, &thumbnail) == HeaderStatus::Read && thumbnail &&
        (thumbnail->offset < 0 || thumbnail->length <= 0 ||
         thumbnail->offset + thumbnail->length > std::int64_t(size - 1)))
        std::abort();
    return 0;
}
