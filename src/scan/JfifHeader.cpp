#include "scan/JfifHeader.h"

#include "scan/HeaderSource.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Everything the library touches lives in one plain struct, so that the jump
// back from an error skips no destructor.
struct Decoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errorManager;
    jmp_buf errorJump;
    jpeg_source_mgr sourceManager;
    HeaderSource* source;
    std::int64_t nextOffset;
};

const JOCTET kFakeEndOfImage[] = {0xFF, JPEG_EOI};

Decoder* decoderOf(j_common_ptr cinfo) {
    return reinterpret_cast<Decoder*>(reinterpret_cast<char*>(cinfo) - offsetof(Decoder, cinfo));
}

Decoder* decoderOf(j_decompress_ptr cinfo) {
    return decoderOf(reinterpret_cast<j_common_ptr>(cinfo));
}

[[noreturn]] void jumpBack(j_common_ptr cinfo) {
    std::longjmp(decoderOf(cinfo)->errorJump, 1);
}

// Warnings about damaged data are not the operator's business.
void stayQuiet(j_common_ptr) {}

void startSource(j_decompress_ptr) {}

boolean fillBuffer(j_decompress_ptr cinfo) {
    Decoder* d = decoderOf(cinfo);
    const std::string_view block = d->source->blockAt(d->nextOffset);
    if (block.empty()) {
        // The usual answer to a file that ends early: an end marker, after
        // which the library reports the missing image itself.
        d->sourceManager.next_input_byte = kFakeEndOfImage;
        d->sourceManager.bytes_in_buffer = sizeof kFakeEndOfImage;
        return TRUE;
    }
    d->sourceManager.next_input_byte = reinterpret_cast<const JOCTET*>(block.data());
    d->sourceManager.bytes_in_buffer = size_t(block.size());
    d->nextOffset += std::int64_t(block.size());
    return TRUE;
}

// Large blocks the library does not need (colour profiles, XMP, Photoshop
// resources) are stepped over without being read.
void skipInput(j_decompress_ptr cinfo, long count) {
    if (count <= 0)
        return;
    Decoder* d = decoderOf(cinfo);
    jpeg_source_mgr& src = d->sourceManager;
    if (size_t(count) <= src.bytes_in_buffer) {
        src.next_input_byte += count;
        src.bytes_in_buffer -= size_t(count);
        return;
    }
    d->nextOffset += std::int64_t(count) - std::int64_t(src.bytes_in_buffer);
    src.next_input_byte = nullptr;
    src.bytes_in_buffer = 0;
}

void termSource(j_decompress_ptr) {}

void installSource(Decoder* d) {
    d->sourceManager.init_source = startSource;
    d->sourceManager.fill_input_buffer = fillBuffer;
    d->sourceManager.skip_input_data = skipInput;
    d->sourceManager.resync_to_restart = jpeg_resync_to_restart;
    d->sourceManager.term_source = termSource;
    d->sourceManager.next_input_byte = nullptr;
    d->sourceManager.bytes_in_buffer = 0;
    d->cinfo.src = &d->sourceManager;
}

bool decode(Decoder* d, JfifHeader* header) {
    if (setjmp(d->errorJump)) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    installSource(d);
    jpeg_read_header(&d->cinfo, TRUE);
    header->width = d->cinfo.image_width;
    header->height = d->cinfo.image_height;
    header->densityUnit = d->cinfo.density_unit;
    header->xDensity = d->cinfo.X_density;
    header->yDensity = d->cinfo.Y_density;
    jpeg_destroy_decompress(&d->cinfo);
    return true;
}

} // namespace

bool readJfifHeader(HeaderSource& source, JfifHeader* header) {
    Decoder d{};
    d.cinfo.err = jpeg_std_error(&d.errorManager);
    d.errorManager.error_exit = jumpBack;
    d.errorManager.output_message = stayQuiet;
    d.source = &source;
    d.nextOffset = 0;
    return decode(&d, header);
}
