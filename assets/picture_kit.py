"""What the picture generators under assets/ share: the PNG writer, the
shapes most pictures start from (rounded boxes, discs), text drawn with the
installed CJK font, placeholder sounds, the pieces of a baseline JPEG file
and the note that points the bundled package server at a drawn package.

Plain Python (zlib only; text through pango-view). The generators import it
after putting this folder on their path:
    sys.path.insert(0, os.path.join(HERE, ".."))
    import picture_kit
"""
import math
import os
import struct
import subprocess
import tempfile
import zlib

# The CJK font every caption and bitmap font is drawn with.
FAMILY = "WenQuanYi Micro Hei"


# ---- files ----------------------------------------------------------------------

def write_file(path, data):
    """Writes bytes or UTF-8 text, making the folders on the way."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


# ---- PNG ------------------------------------------------------------------------

def png_rows_bytes(width, height, rows):
    """An 8-bit RGBA PNG of height rows, each width * 4 bytes."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pixel_rows(width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y counted from the top; channels are
    rounded and clamped to 0..255."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))
        rows.append(row)
    return rows


def png_bytes(width, height, pixel):
    return png_rows_bytes(width, height, pixel_rows(width, height, pixel))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y counted from the top."""
    write_file(path, png_bytes(width, height, pixel))


def write_png_rows(path, width, height, rows):
    """rows: height byte strings of width * 4 RGBA bytes."""
    write_file(path, png_rows_bytes(width, height, rows))


def read_png(path):
    """-> (width, height, rows of RGBA tuples) for 8-bit RGBA or RGB PNGs."""
    data = open(path, "rb").read()
    pos = 8
    idat = b""
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError("unsupported PNG %s" % path)
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        prev = line
    return width, height, rows


# ---- shapes ---------------------------------------------------------------------

def rounded_box(w, h, radius, fill, border, border_width):
    """A box with round corners: border colour within border_width of the
    edge, fill inside, clear outside."""
    def inside(x, y, inset):
        cx = min(max(x, radius), w - 1 - radius)
        cy = min(max(y, radius), h - 1 - radius)
        return math.hypot(x - cx, y - cy) <= radius - inset

    def pixel(x, y):
        if not inside(x, y, 0):
            return (0, 0, 0, 0)
        if not inside(x, y, border_width):
            return border
        return fill

    return pixel


def disc(size, colour, edge):
    """A round disc with a 2 pixel edge."""
    r = size / 2.0 - 0.5

    def pixel(x, y):
        d = math.hypot(x - size / 2.0 + 0.5, y - size / 2.0 + 0.5)
        if d > r:
            return (0, 0, 0, 0)
        if d > r - 2:
            return edge
        return colour

    return pixel


# ---- text -----------------------------------------------------------------------

def glyph(text, size, colour, width=None, align=None):
    """text (one or more lines) drawn by the CJK font at size pixels ->
    (width, height, rows of RGBA tuples), just as large as the text.
    width: wrap the lines at that many pixels; align: "left", "center" or
    "right" for the lines of a text of several."""
    options = []
    if width is not None:
        options += ["--dpi=72", "--width=%d" % width, "--wrap=char"]
    if align is not None:
        options.append("--align=" + align)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "g.png")
        subprocess.run(["pango-view", "-q", "--font=%s %dpx" % (FAMILY, size), "--margin=0",
                        "--background=transparent", "--foreground=#%02x%02x%02x" % colour,
                        "--hinting=full"] + options + ["--text=" + text, "-o", out], check=True)
        return read_png(out)


def captioned(base, w, h, text, size, colour=(255, 255, 255), centre=None):
    """base (a picture w x h) with text drawn over it, centred on the
    picture or on centre = (x, y)."""
    gw, gh, rows = glyph(text, size, colour)
    if centre is None:
        x0, y0 = (w - gw) // 2, (h - gh) // 2
    else:
        x0, y0 = centre[0] - gw // 2, centre[1] - gh // 2

    def pixel(x, y):
        c = base(x, y)
        gx, gy = x - x0, y - y0
        if 0 <= gx < gw and 0 <= gy < gh:
            g = rows[gy][gx]
            a = g[3] / 255.0
            return tuple(c[i] * (1 - a) + g[i] * a for i in range(3)) + (max(c[3], g[3]),)
        return c

    return pixel


def outlined(base, w, h, text, size, colour=(255, 255, 255), edge=(60, 30, 10), centre=None, thickness=2):
    """base with text drawn over it like captioned, inside an edge of colour
    edge thickness pixels wide, so that the words stay legible on any fill.
    The lines of a text of several are centred."""
    gw, gh, rows = glyph(text, size, colour, align="center" if "\n" in text else None)
    t = thickness
    if centre is None:
        x0, y0 = (w - gw) // 2, (h - gh) // 2
    else:
        x0, y0 = centre[0] - gw // 2, centre[1] - gh // 2
    # The edge's coverage: the glyph's coverage spread over a disc of radius t.
    spread = [[0] * (gw + 2 * t) for _ in range(gh + 2 * t)]
    offsets = [(dx, dy) for dy in range(-t, t + 1) for dx in range(-t, t + 1) if dx * dx + dy * dy <= t * t + 1]
    for gy in range(gh):
        for gx in range(gw):
            a = rows[gy][gx][3]
            if a:
                for dx, dy in offsets:
                    cell = spread[gy + t + dy]
                    if cell[gx + t + dx] < a:
                        cell[gx + t + dx] = a

    def pixel(x, y):
        c = base(x, y)
        ex, ey = x - x0 + t, y - y0 + t
        if 0 <= ex < gw + 2 * t and 0 <= ey < gh + 2 * t:
            e = spread[ey][ex] / 255.0
            if e:
                c = tuple(c[i] * (1 - e) + edge[i] * e for i in range(3)) + (max(c[3], spread[ey][ex]),)
            gx, gy = x - x0, y - y0
            if 0 <= gx < gw and 0 <= gy < gh:
                g = rows[gy][gx]
                a = g[3] / 255.0
                c = tuple(c[i] * (1 - a) + g[i] * a for i in range(3)) + (max(c[3], g[3]),)
        return c

    return pixel


# ---- sound ----------------------------------------------------------------------

def silent_mp3(frames=1):
    """Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes
    each): enough for a file that exists; the engine's audio only records
    what is played."""
    return (b"\xff\xfb\x90\x64" + bytes(413)) * frames


# ---- baseline JPEG pieces ---------------------------------------------------------

# The standard luminance DC table (sizes 0 to 11).
DC_LUMA_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_LUMA_VALUES = list(range(12))
JFIF_HEADER = b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"


def huffman_codes(bits, values):
    """A Huffman table given as counts per code length -> {value: (code, length)}."""
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    """The entropy-coded bytes of a scan: bits from the top, a 0 stuffed
    after every 0xFF, the last byte padded with ones."""

    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.write(1, 1)


def jpeg_segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


# ---- armature documents -----------------------------------------------------------

# The header every armature document starts with (engine/docs/ describes the
# format).
ARMATURE_FORMAT = "hall-armature"
ARMATURE_VERSION = 1
ARMATURE_FRAME_RATE = 60


def armature_document(armatures, frame_rate=ARMATURE_FRAME_RATE, atlases=None):
    """An armature document (a dict for json.dump) holding armatures, the
    list of armature records; atlases: the atlas files it names, if any."""
    doc = {"format": ARMATURE_FORMAT, "version": ARMATURE_VERSION, "frameRate": frame_rate}
    if atlases:
        doc["atlases"] = list(atlases)
    doc["armatures"] = armatures
    return doc


def armature_header_text(frame_rate=ARMATURE_FRAME_RATE):
    """The same header for a document written as text: the opening brace
    and the header members, each on its own line indented by two blanks,
    up to the next member."""
    return '{\n  "format": "%s",\n  "version": %d,\n  "frameRate": %d,\n' % (ARMATURE_FORMAT, ARMATURE_VERSION,
                                                                              frame_rate)


# ---- the bundled package server ---------------------------------------------------

def publish(served, source, version):
    """Points the bundled package server's sample package folder served at
    the drawn package folder source (its SOURCE file) and writes its
    VERSION; the server reads the files from the source folder itself."""
    os.makedirs(served, exist_ok=True)
    with open(os.path.join(served, "SOURCE"), "w") as f:
        f.write(os.path.relpath(source, served).replace(os.sep, "/") + "\n")
    with open(os.path.join(served, "VERSION"), "w") as f:
        f.write("%d\n" % version)
