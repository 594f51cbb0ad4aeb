#!/usr/bin/env python3
"""Builds the measurement benchmark corpus: many small images of every kind
the measurement reads (with and without resolution), and a few 6000x4000
images of realistic size. The pixel data comes from ImageMagick; the headers
are written here so that every hard case is exactly what it claims to be.

usage: make_corpus.py OUT_DIR [SMALL_COUNT] [BIG_COUNT]
Writes OUT_DIR/small and OUT_DIR/big; the same arguments give the same files.
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib


def magick(*args):
    subprocess.run(["convert", *args], check=True)


# --- JPEG -----------------------------------------------------------------

def segment(marker, body):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body


def jpeg_tail(data):
    """The segments of a JPEG from its tables on, without SOI and APPn/COM."""
    out, at = b"", 2
    while at < len(data):
        marker = data[at + 1]
        if marker == 0xDA:
            return out + data[at:]
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        if not (0xE0 <= marker <= 0xEF or marker == 0xFE):
            out += data[at:at + 2 + length]
        at += 2 + length
    raise ValueError("no scan")


def jfif(unit, x, y):
    return segment(0xE0, b"JFIF\0\x01\x02" + struct.pack(">BHHBB", unit, x, y, 0, 0))


def tiff_ifd(entries, base, extra_at, endian="<"):
    """One IFD; entries are (tag, type, count, value bytes). Values longer
    than four bytes go after the IFD at base offset extra_at."""
    count = len(entries)
    ifd = struct.pack(endian + "H", count)
    extra = b""
    data_at = extra_at + 2 + 12 * count + 4
    for tag, typ, n, value in sorted(entries):
        if len(value) <= 4:
            ifd += struct.pack(endian + "HHI", tag, typ, n) + value.ljust(4, b"\0")
        else:
            ifd += struct.pack(endian + "HHII", tag, typ, n, data_at + len(extra))
            extra += value
            if len(extra) % 2:
                extra += b"\0"
    return ifd, extra


def rational(num, den, endian="<"):
    return struct.pack(endian + "II", num, den)


def exif(resolution, unit, thumbnail, maker_note_bytes, rng):
    """An EXIF block as cameras write it: IFD0 with make, model and
    resolution, an EXIF IFD with a maker note, IFD1 with a thumbnail."""
    e = "<"
    make, model = b"Canon\0", b"Canon EOS 5D Mark IV\0"
    maker = rng.randbytes(maker_note_bytes)
    # Layout: header(8) IFD0 ... EXIF IFD ... IFD1 ... thumbnail
    ifd0_entries = [
        (0x010F, 2, len(make), make),
        (0x0110, 2, len(model), model),
        (0x011A, 5, 1, rational(resolution, 1)),
        (0x011B, 5, 1, rational(resolution, 1)),
        (0x0128, 3, 1, struct.pack(e + "H", unit)),
        (0x8769, 4, 1, b"\0\0\0\0"),  # patched below
    ]
    ifd0, extra0 = tiff_ifd(ifd0_entries, 0, 8)
    exif_at = 8 + len(ifd0) + 4 + len(extra0)
    exif_entries = [
        (0x829A, 5, 1, rational(1, 125)),
        (0x927C, 7, len(maker), maker),
        (0xA002, 4, 1, struct.pack(e + "I", 6000)),
        (0xA003, 4, 1, struct.pack(e + "I", 4000)),
    ]
    exif_ifd, extra1 = tiff_ifd(exif_entries, 0, exif_at)
    ifd1_at = exif_at + len(exif_ifd) + 4 + len(extra1)
    thumb_at = ifd1_at + 2 + 12 * 4 + 4 + 8
    ifd1_entries = [
        (0x0103, 3, 1, struct.pack(e + "H", 6)),
        (0x011A, 5, 1, rational(72, 1)),
        (0x0201, 4, 1, struct.pack(e + "I", thumb_at)),
        (0x0202, 4, 1, struct.pack(e + "I", len(thumbnail))),
    ]
    ifd1, extra2 = tiff_ifd(ifd1_entries, 0, ifd1_at)
    # Point IFD0 at the EXIF IFD and chain IFD0 -> IFD1.
    ifd0 = bytearray(ifd0)
    for i in range(len(ifd0_entries)):
        if struct.unpack(e + "H", ifd0[2 + 12 * i:4 + 12 * i])[0] == 0x8769:
            ifd0[2 + 12 * i + 8:2 + 12 * i + 12] = struct.pack(e + "I", exif_at)
    body = (b"II*\0" + struct.pack(e + "I", 8) + bytes(ifd0) + struct.pack(e + "I", ifd1_at) + extra0
            + exif_ifd + b"\0\0\0\0" + extra1 + ifd1 + b"\0\0\0\0" + extra2)
    body = body.ljust(thumb_at, b"\0") + thumbnail
    return segment(0xE1, b"Exif\0\0" + body)


def xmp(size):
    packet = (b'<?xpacket begin="\xef\xbb\xbf" id="W5M0MpCehiHzreSzNTczkc9d"?>'
              b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF/></x:xmpmeta>')
    packet += b" " * (size - len(packet) - 20) + b'<?xpacket end="w"?>'
    return segment(0xE1, b"http://ns.adobe.com/xap/1.0/\0" + packet)


def photoshop_resources(size, rng):
    body = b"Photoshop 3.0\0"
    while len(body) < size:
        block = rng.randbytes(min(30000, size - len(body)))
        body += b"8BIM" + struct.pack(">H", 0x0409) + b"\0\0" + struct.pack(">I", len(block)) + block
    return segment(0xED, body[:65533])


def icc(size, rng):
    profile = rng.randbytes(size)
    chunks = [profile[i:i + 65519] for i in range(0, len(profile), 65519)]
    return b"".join(segment(0xE2, b"ICC_PROFILE\0" + bytes([n + 1, len(chunks)]) + c)
                    for n, c in enumerate(chunks))


def comment(index):
    return segment(0xFE, b"corpus file %d" % index)


def jpeg_kinds(tail, thumb, rng):
    """Header variants: (name, extension, header bytes)."""
    return [
        ("jfif300", ".jpg", lambda i: jfif(1, 300, 300) + comment(i)),
        ("jfif72unit0", ".JPG", lambda i: jfif(0, 72, 72) + comment(i)),
        ("jfifcm", ".jpeg", lambda i: jfif(2, 118, 118) + comment(i)),
        ("camera", ".JPG", lambda i: exif(72, 2, thumb, 20000, rng) + comment(i)),
        ("jfif300exif72", ".Jpg", lambda i: jfif(1, 300, 300) + exif(72, 2, thumb, 8000, rng) + comment(i)),
        ("jfif1x1", ".jpg", lambda i: jfif(0, 1, 1) + comment(i)),
        ("photoshop", ".jpg", lambda i: jfif(1, 300, 300) + exif(300, 2, thumb, 0, rng) + xmp(30000)
         + photoshop_resources(40000, rng) + icc(140000, rng) + comment(i)),
    ]


# --- PNG ------------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_parts(data):
    at, parts = 8, []
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        parts.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return parts


def png_with(base, phys, text_bytes, index):
    parts = png_parts(base)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", parts[0][1])
    out += png_chunk(b"tEXt", b"Comment\0corpus file %d " % index + b"t" * text_bytes)
    if phys:
        out += png_chunk(b"pHYs", struct.pack(">IIB", phys, phys, 1))
    for kind, data in parts[1:]:
        if kind in (b"IDAT", b"IEND"):
            out += png_chunk(kind, data)
    return out


# --- TIFF, BMP, GIF ---------------------------------------------------------

def tiff_file(rgb, width, height, resolution, unit, big_endian):
    e = ">" if big_endian else "<"
    entries = [
        (256, 4, 1, struct.pack(e + "I", width)),
        (257, 4, 1, struct.pack(e + "I", height)),
        (258, 3, 3, struct.pack(e + "HHH", 8, 8, 8)),
        (259, 3, 1, struct.pack(e + "H", 1) + b"\0\0"),
        (262, 3, 1, struct.pack(e + "H", 2) + b"\0\0"),
        (273, 4, 1, b"\0\0\0\0"),
        (277, 3, 1, struct.pack(e + "H", 3) + b"\0\0"),
        (278, 4, 1, struct.pack(e + "I", height)),
        (279, 4, 1, struct.pack(e + "I", len(rgb))),
    ]
    if resolution:
        entries += [(282, 5, 1, rational(resolution, 1, e)), (283, 5, 1, rational(resolution, 1, e)),
                    (296, 3, 1, struct.pack(e + "H", unit) + b"\0\0")]
    ifd, extra = tiff_ifd(entries, 0, 8, e)
    strip_at = 8 + len(ifd) + 4 + len(extra)
    ifd = bytearray(ifd)
    for i, entry in enumerate(sorted(entries)):
        if entry[0] == 273:
            ifd[2 + 12 * i + 8:2 + 12 * i + 12] = struct.pack(e + "I", strip_at)
    head = (b"MM\0*" if big_endian else b"II*\0") + struct.pack(e + "I", 8)
    return head + bytes(ifd) + b"\0\0\0\0" + extra + rgb


def bmp_file(width, height, per_metre, rgb_rows):
    row = (width * 3 + 3) & ~3
    pixels = b"".join(r.ljust(row, b"\0") for r in rgb_rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), per_metre, per_metre, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54) + info + pixels


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def make_bases(tmp):
    files = {}
    for name, size, fmt in (("small", "240x160", "jpg"), ("thumb", "160x120", "jpg"),
                            ("small", "240x160", "png"), ("small", "240x160", "gif"),
                            ("small", "240x160", "rgb")):
        path = os.path.join(tmp, "%s.%s" % (name, fmt))
        magick("-size", size, "plasma:fractal", "-seed", "7", "-strip", "-quality", "88", path)
        with open(path, "rb") as f:
            files["%s.%s" % (name, fmt)] = f.read()
    return files


def make_small(out, count, bases, rng):
    os.makedirs(out, exist_ok=True)
    tail = jpeg_tail(bases["small.jpg"])
    kinds = [(n, ext, lambda i, h=h: b"\xff\xd8" + h(i) + tail)
             for n, ext, h in jpeg_kinds(tail, bases["thumb.jpg"], rng)]
    rgb = bases["small.rgb"]
    rows = [rgb[y * 240 * 3:(y + 1) * 240 * 3] for y in range(160)]
    kinds += [
        ("png-phys", ".png", lambda i: png_with(bases["small.png"], 11811, 0, i)),
        ("png-nophys", ".PNG", lambda i: png_with(bases["small.png"], 0, 0, i)),
        ("png-late-phys", ".png", lambda i: png_with(bases["small.png"], 11811, 150000, i)),
        ("tiff-inch", ".tif", lambda i: tiff_file(rgb, 240, 160, 300, 2, False)),
        ("tiff-cm", ".TIFF", lambda i: tiff_file(rgb, 240, 160, 118, 3, True)),
        ("tiff-none", ".tif", lambda i: tiff_file(rgb, 240, 160, 0, 0, False)),
        ("bmp-res", ".bmp", lambda i: bmp_file(240, 160, 11811, rows)),
        ("bmp-nores", ".BMP", lambda i: bmp_file(240, 160, 0, rows)),
        ("gif", ".gif", lambda i: bases["small.gif"]),
    ]
    # What else lies in a customer's folder: one file in a hundred is no image.
    others = [
        ("notes", ".txt", lambda i: ("订单 %d：六寸照片各两张，光面。\r\n" % i).encode("utf-8") * 20),
        ("desktop", ".ini", lambda i: b"[.ShellClassInfo]\r\nIconResource=C:\\x.ico,0\r\n"),
        ("proof", ".pdf", lambda i: b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n" + bytes(rng.randrange(256) for _ in range(2000))),
        ("order", ".docx", lambda i: b"PK\x03\x04\x14\x00\x06\x00" + bytes(rng.randrange(256) for _ in range(2000))),
        ("readme", "", lambda i: b"Scanned on the counter PC.\n" * 10),
    ]
    for i in range(count):
        if i % 100 == 99:
            name, ext, build = others[(i // 100) % len(others)]
        else:
            name, ext, build = kinds[i % len(kinds)]
        write(os.path.join(out, "%05d-%s%s" % (i, name, ext)), build(i))


def make_big(out, count, tmp, rng):
    os.makedirs(out, exist_ok=True)
    base = os.path.join(tmp, "big.png")
    magick("-size", "6000x4000", "xc:gray50", "-type", "TrueColor", "-depth", "8", "-seed", "11",
           "-attenuate", "0.3", "+noise", "Gaussian", base)
    big_jpg, big_tif = os.path.join(tmp, "big.jpg"), os.path.join(tmp, "big.tif")
    magick(base, "-quality", "95", "-strip", big_jpg)
    magick(base, "-density", "300", "-units", "PixelsPerInch", "-compress", "none", big_tif)
    with open(big_jpg, "rb") as f:
        tail = jpeg_tail(f.read())
    with open(big_tif, "rb") as f:
        tif = f.read()
    with open(base, "rb") as f:
        png = f.read()
    thumb = open(os.path.join(tmp, "thumb.jpg"), "rb").read()
    photoshop = jpeg_kinds(tail, thumb, rng)[-1][2]
    camera = jpeg_kinds(tail, thumb, rng)[3][2]
    for i in range(count):
        write(os.path.join(out, "%03d-photoshop.jpg" % i), b"\xff\xd8" + photoshop(i) + tail)
        write(os.path.join(out, "%03d-camera.JPG" % i), b"\xff\xd8" + camera(i) + tail)
        write(os.path.join(out, "%03d-print.tif" % i), tif)
        write(os.path.join(out, "%03d-late-phys.png" % i), png_with(png, 11811, 300000, i))


def main():
    out = sys.argv[1]
    small = int(sys.argv[2]) if len(sys.argv) > 2 else 5000
    big = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    rng = random.Random(20240611)
    with tempfile.TemporaryDirectory() as tmp:
        bases = make_bases(tmp)
        make_small(os.path.join(out, "small"), small, bases, rng)
        make_big(os.path.join(out, "big"), big, tmp, rng)


if __name__ == "__main__":
    main()
