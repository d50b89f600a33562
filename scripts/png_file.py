"""PNG encoding for the content generators in this folder (standard library only).

Each generator imports it as `import png_file`; the bytes depend only on the pixels, so a
generator's --check can compare them with the committed files.
"""

import struct
import zlib


def encode(width, height, rows, channels):
    """rows: height byte strings of width * channels bytes, top row first; channels 3 (RGB) or
    4 (RGBA), 8 bits each."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    colour_type = {3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def rgba(width, height, pixel):
    """A PNG whose pixel(x, y) gives (r, g, b, a) in 0..255, y from the top."""
    return encode(width, height,
                  [b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)], 4)
