#!/usr/bin/env python3
"""Writes the imported-file fixtures of the engine tests and the seeds of the import fuzz target.

    python3 scripts/make-import-fixtures.py

Everything is made here from numbers, so every value a test checks can be read off this file:
a ramp mesh (glTF with a .bin buffer, and the same ramp as one .glb with its texture inside), a
4x3 texture whose every pixel differs, a 1 kHz tone (WAV, and an Ogg Vorbis copy encoded by
oggenc from vorbis-tools when it is installed) and a three-glyph TrueType font. Running it again
writes the same bytes.
"""

import base64
import json
import math
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(REPO, "tests", "engine", "assets", "fixtures", "imported")
SEEDS = os.path.join(REPO, "fuzz", "corpus", "import")

# The first byte of a fuzz input picks the importer (fuzz/import_fuzz.cpp).
SELECTOR = {"image": 0, "model": 1, "sound": 2, "music": 3, "font": 4}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


# [SECTION] Texture: pixel (x, y) = (80x, 120y, 255 - 60x, 255 or 128 on a checker)

TEXTURE_W, TEXTURE_H = 4, 3


def texture_pixel(x, y):
    return (80 * x, 120 * y, 255 - 60 * x, 255 if (x + y) % 2 == 0 else 128)


def png(width, height, pixel):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


# [SECTION] Ramp: a wedge 2 wide (x), 4 long (z), rising to 1 high at z = 4; flat faces

SLOPE_NORMAL = (0.0, 4 / math.sqrt(17), -1 / math.sqrt(17))
QUAD_UV = [(0, 0), (1, 0), (1, 1), (0, 1)]
TRIANGLE_UV = [(0, 0), (1, 0), (1, 1)]
RAMP_FACES = [  # (corners, normal)
    ([(-1, 0, 0), (-1, 0, 4), (1, 0, 4), (1, 0, 0)], (0, -1, 0)),  # bottom
    ([(-1, 0, 4), (-1, 1, 4), (1, 1, 4), (1, 0, 4)], (0, 0, 1)),   # back
    ([(-1, 0, 0), (1, 0, 0), (1, 1, 4), (-1, 1, 4)], SLOPE_NORMAL),  # slope
    ([(-1, 0, 0), (-1, 1, 4), (-1, 0, 4)], (-1, 0, 0)),            # left
    ([(1, 0, 0), (1, 0, 4), (1, 1, 4)], (1, 0, 0)),                # right
]


def ramp_vertices_and_indices():
    vertices, indices = [], []
    for corners, normal in RAMP_FACES:
        first = len(vertices)
        uvs = QUAD_UV if len(corners) == 4 else TRIANGLE_UV
        vertices += [(corner, normal, uv) for corner, uv in zip(corners, uvs)]
        indices += [first, first + 1, first + 2]
        if len(corners) == 4:
            indices += [first, first + 2, first + 3]
    return vertices, indices


def pad4(data, fill=b"\0"):
    return data + fill * (-len(data) % 4)


def ramp_gltf(texture_uri=None, embedded_texture=None):
    """The glTF JSON and its buffer. Separate attribute views for the .gltf, one interleaved view
    (stride 32) and the texture inside the buffer for the .glb, so both layouts are read."""
    vertices, indices = ramp_vertices_and_indices()
    index_bytes = pad4(struct.pack("<%dH" % len(indices), *indices))
    positions = [v[0] for v in vertices]
    views, accessors = [{"buffer": 0, "byteOffset": 0, "byteLength": 2 * len(indices), "target": 34963}], [
        {"bufferView": 0, "componentType": 5123, "count": len(indices), "type": "SCALAR"}]
    bounds = {"min": [min(p[i] for p in positions) for i in range(3)],
              "max": [max(p[i] for p in positions) for i in range(3)]}
    if embedded_texture is None:
        parts = [struct.pack("<3f", *v[0]) for v in vertices], [struct.pack("<3f", *v[1]) for v in vertices], \
            [struct.pack("<2f", *v[2]) for v in vertices]
        data = index_bytes
        for part, kind in zip(parts, ["VEC3", "VEC3", "VEC2"]):
            views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(b"".join(part)),
                          "target": 34962})
            accessors.append({"bufferView": len(views) - 1, "componentType": 5126, "count": len(vertices),
                              "type": kind})
            data += b"".join(part)
    else:
        interleaved = b"".join(struct.pack("<3f3f2f", *v[0], *v[1], *v[2]) for v in vertices)
        views.append({"buffer": 0, "byteOffset": len(index_bytes), "byteLength": len(interleaved),
                      "byteStride": 32, "target": 34962})
        for offset, kind in [(0, "VEC3"), (12, "VEC3"), (24, "VEC2")]:
            accessors.append({"bufferView": 1, "byteOffset": offset, "componentType": 5126,
                              "count": len(vertices), "type": kind})
        data = index_bytes + interleaved
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(embedded_texture)})
        data = pad4(data + embedded_texture)
    accessors[1].update(bounds)
    image = {"uri": texture_uri} if embedded_texture is None else {"bufferView": 2, "mimeType": "image/png"}
    document = {
        "asset": {"version": "2.0", "generator": "ridgeline scripts/make-import-fixtures.py"},
        "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "name": "Ramp"}],
        "meshes": [{"name": "Ramp", "primitives": [
            {"attributes": {"POSITION": 1, "NORMAL": 2, "TEXCOORD_0": 3}, "indices": 0, "material": 0}]}],
        "materials": [{"name": "RampPaint", "pbrMetallicRoughness": {
            "baseColorFactor": [0.9, 0.5, 0.1, 1.0], "metallicFactor": 0.0, "roughnessFactor": 0.75,
            "baseColorTexture": {"index": 0}}}],
        "textures": [{"source": 0}], "images": [image],
        "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(data)}],
    }
    return document, data


def glb(document, data):
    text = pad4(json.dumps(document, separators=(",", ":")).encode(), b" ")
    chunks = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(data), b"BIN\0") + data
    return struct.pack("<4sII", b"glTF", 2, 12 + len(chunks)) + chunks


# [SECTION] Tone: 1 kHz at 8 kHz, so one period is 8 samples: 0, 11314, 16000, 11314, 0, ...

TONE_RATE, TONE_FRAMES, TONE_PEAK = 8000, 2000, 16000


def wav(rate, channels, frames):
    samples = b"".join(struct.pack("<%dh" % channels, *frame) for frame in frames)
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * 2, channels * 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(peak, count):
    return [round(peak * math.sin(2 * math.pi * i / 8)) for i in range(count)]


def ogg_tone():
    """Stereo: the tone on the left, a quarter of it upside down on the right. None without oggenc."""
    if not shutil.which("oggenc"):
        return None
    left = tone(TONE_PEAK, TONE_FRAMES)
    with tempfile.TemporaryDirectory() as folder:
        source, encoded = os.path.join(folder, "tone.wav"), os.path.join(folder, "tone.ogg")
        write(source, wav(TONE_RATE, 2, [(v, -v // 4) for v in left]))
        subprocess.run(["oggenc", "--quiet", "--serial", "1", "-q", "4", "-o", encoded, source], check=True)
        with open(encoded, "rb") as made:
            return made.read()


# [SECTION] Font: .notdef (empty), "A" (a triangle), "B" ("A" moved 100 units right)

def font():
    glyph_a = struct.pack(">hhhhh", 1, 0, 0, 600, 700) + struct.pack(">HH", 2, 0) + bytes([1, 1, 1]) + \
        struct.pack(">3h", 0, 300, 300) + struct.pack(">3h", 0, 700, -700)
    glyph_b = struct.pack(">hhhhh", -1, 100, 0, 700, 700) + struct.pack(">HHhh", 0x0003, 1, 100, 0)
    glyphs = [b"", pad4(glyph_a, b"\0")[:30], glyph_b]  # short loca: even lengths
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf) // 2)
        glyf += g
    loca.append(len(glyf) // 2)
    head = struct.pack(">IIIIHH", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, 1000) + b"\0" * 16 + \
        struct.pack(">hhhhHHhhh", 0, 0, 700, 700, 0, 8, 2, 0, 0)
    hhea = struct.pack(">Ihhh", 0x00010000, 800, -200, 0) + struct.pack(">Hhhhhhh", 700, 0, 0, 700, 1, 0, 0) + \
        b"\0" * 8 + struct.pack(">hH", 0, 3)
    maxp = struct.pack(">IH", 0x00010000, 3) + b"\0" * 26
    hmtx = struct.pack(">HhHhHh", 500, 0, 600, 0, 700, 100)
    # cmap format 4: "A".."B" -> glyphs 1..2, then the closing 0xFFFF segment
    segments = [(0x41, 0x42, 1 - 0x41), (0xFFFF, 0xFFFF, 1)]
    seg_x2 = 2 * len(segments)
    subtable_body = struct.pack(">HHHH", seg_x2, 4, 1, 0) + \
        struct.pack(">%dH" % len(segments), *[s[1] for s in segments]) + b"\0\0" + \
        struct.pack(">%dH" % len(segments), *[s[0] for s in segments]) + \
        struct.pack(">%dh" % len(segments), *[s[2] for s in segments]) + b"\0\0" * len(segments)
    subtable = struct.pack(">HHH", 4, 6 + len(subtable_body), 0) + subtable_body
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + subtable
    tables = sorted({b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx,
                     b"loca": struct.pack(">%dH" % len(loca), *loca), b"maxp": maxp}.items())

    def checksum(data):
        data = pad4(data)
        return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF

    count = len(tables)
    directory = struct.pack(">IHHHH", 0x00010000, count, 64, 2, count * 16 - 64)
    offset, body = 12 + 16 * count, b""
    for tag, data in tables:
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += pad4(data)
    return directory + body


def main():
    texture = png(TEXTURE_W, TEXTURE_H, texture_pixel)
    document, data = ramp_gltf(texture_uri="../textures/checker.png")
    document["buffers"][0]["uri"] = "ramp.bin"
    ramp_text = (json.dumps(document, indent=1) + "\n").encode()
    ramp_binary = glb(*ramp_gltf(embedded_texture=texture))
    left = tone(TONE_PEAK, TONE_FRAMES)
    tone_wav = wav(TONE_RATE, 1, [(v,) for v in left])
    tone_ogg = ogg_tone()
    tiny_font = font()

    write(os.path.join(FIXTURES, "textures", "checker.png"), texture)
    write(os.path.join(FIXTURES, "models", "ramp.gltf"), ramp_text)
    write(os.path.join(FIXTURES, "models", "ramp.bin"), data)
    write(os.path.join(FIXTURES, "models", "ramp.glb"), ramp_binary)
    write(os.path.join(FIXTURES, "sounds", "tone.wav"), tone_wav)
    write(os.path.join(FIXTURES, "fonts", "tiny.ttf"), tiny_font)

    # The .gltf seed has its buffer inside, as the fuzz target reads no other file.
    embedded, embedded_data = ramp_gltf(texture_uri="data:image/png;base64," + base64.b64encode(texture).decode())
    embedded["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64.b64encode(embedded_data).decode()
    seeds = {"checker.png": ("image", texture), "ramp.gltf": ("model", json.dumps(embedded).encode()),
             "ramp.glb": ("model", ramp_binary), "tone.wav": ("sound", tone_wav),
             "tone_music.wav": ("music", tone_wav), "tiny.ttf": ("font", tiny_font)}
    if tone_ogg:
        write(os.path.join(FIXTURES, "sounds", "tone.ogg"), tone_ogg)
        seeds["tone.ogg"] = ("sound", tone_ogg)
        seeds["tone_music.ogg"] = ("music", tone_ogg)
    for name, (kind, payload) in seeds.items():
        write(os.path.join(SEEDS, name), bytes([SELECTOR[kind]]) + payload)


if __name__ == "__main__":
    main()
