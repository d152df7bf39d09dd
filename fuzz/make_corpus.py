#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz harnesses into fuzz/corpus/<harness>/.

Small valid inputs of each kind, so the fuzzers start from the shapes real files have. Files this
script does not name (crash reproducers kept by scripts/fuzz) are left alone.
"""

import ctypes
import datetime
import pathlib
import plistlib
import struct
import zlib

FUZZ = pathlib.Path(__file__).resolve().parent
CORPUS = FUZZ / "corpus"


def write(harness, name, data):
    folder = CORPUS / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data.encode() if isinstance(data, str) else data)


# Property lists: records as the library stores them, preferences, and two filter definitions.

def plists():
    item = {"ID": "Item 3", "Album": "Album 1", "Ignore Thumb File": True,
            "Presets": {"Curves": {"curves": "0:0,0.5:0.75,1:1"}, "Exposure": {"exposure": 0.25}},
            "Crop": "{{0.1, 0.2}, {0.5, 0.6}}"}
    album = {"ID": "Album 1", "Name": "Beach \u00e9t\u00e9", "Primary": True, "Main": False,
             "Items": ["Item 1", "Item 2", "Item 3"], "Icon": bytes(range(16))}
    prefs = {"Item ID": 42, "Negative": -7, "Large": 2**63 - 1, "Real": 3.5, "Flag": 1,
             "Saved": datetime.datetime(2009, 7, 1, 12, 30, 15),
             "Cookies": [{"Name": "session", "Value": "abc", "Domain": "127.0.0.1"}],
             "Nested": [[1, [2, [3, []]]], {}]}
    for name, value in (("item", item), ("album", album), ("prefs", prefs)):
        write("plist", name + ".bplist", plistlib.dumps(value, fmt=plistlib.FMT_BINARY))
        write("plist", name + ".xml", plistlib.dumps(value, fmt=plistlib.FMT_XML))
    write("plist", "string.bplist", plistlib.dumps("only a string", fmt=plistlib.FMT_BINARY))
    for name in ("contrast.plist", "curves.plist"):
        write("plist", "filter-" + name, (FUZZ.parent / "resources" / "filters" / name).read_bytes())


# PNG: written by hand, since every field is a few bytes; 8 x 8 in the common colour types.

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def png(width, height, depth, colour, pixel, extra=b"", interlaced=False):
    """pixel(x, y) answers the bytes of one pixel."""
    passes = ADAM7 if interlaced else ((0, 0, 1, 1),)
    raw = b""
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            row = b"".join(pixel(x, y) for x in range(x0, width, dx))
            if row:
                raw += b"\0" + row
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + extra +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def pngs():
    write("image", "rgb.png", png(8, 8, 8, 2, lambda x, y: bytes((x * 32, y * 32, 128))))
    write("image", "rgba.png", png(8, 8, 8, 6, lambda x, y: bytes((255, x * 32, 0, y * 32))))
    write("image", "gray16.png", png(8, 8, 16, 0, lambda x, y: struct.pack(">H", (x + y) * 4096)))
    palette = png_chunk(b"PLTE", bytes((255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255)))
    transparency = png_chunk(b"tRNS", bytes((255, 128, 0)))
    write("image", "palette.png", png(8, 8, 8, 3, lambda x, y: bytes(((x + y) % 4,)), palette + transparency))
    write("image", "interlaced.png", png(8, 8, 8, 2, lambda x, y: bytes((x * 32, 0, y * 32)), interlaced=True))
    write("image", "wide.png", png(16, 1, 8, 0, lambda x, y: bytes((x * 16,))))


# JPEG: encoded by libjpeg-turbo through its C interface, which the build installs anyway.

TJPF_RGB, TJPF_GRAY, TJPF_CMYK = 0, 6, 11
TJSAMP_444, TJSAMP_420, TJSAMP_GRAY = 0, 2, 3
TJFLAG_PROGRESSIVE = 16384


def jpeg(width, height, pixel_format, channels, subsampling, flags=0):
    turbo = ctypes.CDLL("libturbojpeg.so.0")
    turbo.tjInitCompress.restype = ctypes.c_void_p
    handle = ctypes.c_void_p(turbo.tjInitCompress())
    pixels = bytes((x * 29 + y * 31 + c * 64) % 256
                   for y in range(height) for x in range(width) for c in range(channels))
    output = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_ulong(0)
    if turbo.tjCompress2(handle, pixels, width, 0, height, pixel_format, ctypes.byref(output),
                         ctypes.byref(size), subsampling, 75, flags) != 0:
        raise RuntimeError("libjpeg-turbo could not encode the seed")
    data = ctypes.string_at(output, size.value)
    turbo.tjFree(output)
    turbo.tjDestroy(handle)
    return data


def with_orientation(data, orientation):
    """The JPEG with an EXIF segment holding only the orientation, right after its start marker."""
    tiff = b"MM\0*" + struct.pack(">I", 8) + struct.pack(">HHHIHHI", 1, 0x0112, 3, 1, orientation, 0, 0)
    segment = b"Exif\0\0" + tiff
    return data[:2] + b"\xff\xe1" + struct.pack(">H", len(segment) + 2) + segment + data[2:]


def jpegs():
    write("image", "rgb420.jpg", jpeg(8, 8, TJPF_RGB, 3, TJSAMP_420))
    write("image", "odd444.jpg", jpeg(5, 3, TJPF_RGB, 3, TJSAMP_444))
    write("image", "gray.jpg", jpeg(8, 8, TJPF_GRAY, 1, TJSAMP_GRAY))
    write("image", "progressive.jpg", jpeg(8, 8, TJPF_RGB, 3, TJSAMP_420, TJFLAG_PROGRESSIVE))
    write("image", "cmyk.jpg", jpeg(8, 8, TJPF_CMYK, 4, TJSAMP_444))
    write("image", "rotated6.jpg", with_orientation(jpeg(8, 4, TJPF_RGB, 3, TJSAMP_420), 6))
    write("image", "mirrored5.jpg", with_orientation(jpeg(4, 8, TJPF_RGB, 3, TJSAMP_420), 5))


# XML: web-service replies, good and bad.

def replies():
    write("xml", "ok.xml", '<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n<frob>934-746563215463214621</frob>\n</rsp>\n')
    write("xml", "fail.xml", '<rsp stat="fail">\n\t<err code="98" msg="Invalid auth token" />\n</rsp>')
    write("xml", "auth.xml", '<rsp stat="ok"><auth><token>45-76598454353455</token><perms>write</perms>'
          '<user nsid="12037949754@N01" username="Bees &amp; Honey" fullname="Cal H" /></auth>'
          '<user><username>bees</username></user></rsp>')
    write("xml", "upload.xml", '<rsp stat="ok"><photoid>1234</photoid><photos page="1" pages="2">'
          '<photo id="1" title="first"/><photo id="2" title="second &#233;t&#xE9;"/></photos></rsp>')
    write("xml", "text.xml", '<a x="1">one <![CDATA[<two>]]> &lt;three&gt;<a>4<a y="-12abc">+0009</a></a>'
          '<b:c xmlns:b="urn:b">yes</b:c></a>')
    write("xml", "truncated.xml", '<rsp stat="ok"><frob>cut off')
    write("xml", "nested.xml", "<a>" * 40 + "deep" + "</a>" * 40)


# Scripts: every command, with comments, blank lines and fractional points.

def scripts():
    write("script", "all.txt", "# every command\n\ntap 240 160\ndoubletap 10.5 20.25\nhold 100 100 0.2\n"
          "drag 400 160 80 160 0.33\ntype hello world\nkey return\nkey a\npick /tmp/photo one.jpg\n"
          "send loadBeachAlbum:\nwait 1.5\nshot out/screen.PNG\nquit\n")
    write("script", "short.txt", "  tap 1e2 2E-1\r\n\twait 0\nquit")
    write("script", "bad.txt", "tap 1 2\nwait -1\n")


if __name__ == "__main__":
    plists()
    pngs()
    jpegs()
    replies()
    scripts()
