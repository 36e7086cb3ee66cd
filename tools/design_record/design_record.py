#!/usr/bin/python3
"""Packs and unpacks design files (".kv_opamp") from the published byte layout
alone, as a reader or writer of the format that shares no code with the
program would.

  design_record.py pack OUT [Field=value ...]   write a 2016-byte record
  design_record.py unpack IN                    print Field=value lines

Text fields are UTF-16LE with a terminating zero unit; arrays are written as
comma-separated values; doubles are printed with repr (exact round trip).
"""
import struct
import sys

RECORD_SIZE = 2016

# name, offset, kind, count. kind: text (UTF-16 units), i (int32), d (double),
# B (byte), raw (bytes, printed in hex).
LAYOUT = [
    ("Title", 0, "text", 64),
    ("Reserved1", 128, "i", 1),
    ("Reserved2", 132, "i", 1),
    ("VersionMajor", 136, "i", 1),
    ("VersionMinor", 140, "i", 1),
    ("StructSize", 144, "i", 1),
    ("ResponseType", 148, "i", 1),
    ("CircuitType", 152, "i", 1),
    ("NumPoles", 156, "i", 1),
    ("NumSections", 160, "i", 1),
    ("SelectedSection", 164, "i", 1),
    ("F0", 168, "d", 1),
    ("BandWidth", 176, "d", 1),
    ("Ripple", 184, "d", 1),
    ("Gamma", 192, "d", 1),
    ("SectionGain", 200, "d", 1),
    ("OpAmpGBW", 208, "d", 1),
    ("OpAmpRo", 216, "d", 1),
    ("C1Value", 224, "d", 20),
    ("C2Value", 384, "d", 20),
    ("PartsModeName", 544, "text", 64),
    ("RTolName", 672, "text", 64),
    ("CTolName", 800, "text", 64),
    ("IdealOpAmp", 928, "B", 1),
    ("Unused929", 929, "raw", 7),
    ("Reserved3", 936, "raw", 48),
    ("Reserved4", 984, "raw", 4),
    ("ReservedText1", 988, "text", 256),
    ("ReservedText2", 1500, "text", 256),
    ("Unused2012", 2012, "raw", 4),
]

DEFAULTS = {
    "Title": "Corvella Veltrane",
    "VersionMajor": "2",
    "VersionMinor": "2",
    "StructSize": "2016",
    "ResponseType": "0",
    "CircuitType": "0",
    "NumPoles": "3",
    "NumSections": "2",
    "F0": "5000.0",
    "BandWidth": "2000.0",
    "Ripple": "0.2",
    "SectionGain": "1.0",
    "OpAmpGBW": "1000000.0",
    "OpAmpRo": "50.0",
    "C1Value": ",".join(["1e-10"] * 20),
    "C2Value": ",".join(["1e-09"] * 20),
    "PartsModeName": "ExactButton",
    "RTolName": "OnePercentResistorButton",
    "CTolName": "TwentyPercentCapacitorButton",
    "IdealOpAmp": "1",
}


def field_size(kind, count):
    return {"text": 2, "i": 4, "d": 8, "B": 1, "raw": 1}[kind] * count


def check_layout():
    end = 0
    for name, offset, kind, count in LAYOUT:
        assert offset == end, name
        end = offset + field_size(kind, count)
    assert end == RECORD_SIZE


def pack(values):
    buf = bytearray(RECORD_SIZE)
    for name, offset, kind, count in LAYOUT:
        if name not in values:
            continue
        text = values[name]
        if kind == "text":
            units = text.encode("utf-16-le")
            if len(units) > 2 * (count - 1):
                raise SystemExit(f"{name}: text too long")
            buf[offset:offset + len(units)] = units
        elif kind == "raw":
            data = bytes.fromhex(text)
            buf[offset:offset + len(data)] = data
        else:
            items = text.split(",")
            if len(items) != count:
                raise SystemExit(f"{name}: {count} values expected")
            fmt = "<" + {"i": "i", "d": "d", "B": "B"}[kind] * count
            conv = float if kind == "d" else int
            struct.pack_into(fmt, buf, offset, *[conv(v) for v in items])
    return bytes(buf)


def unpack(data):
    lines = []
    for name, offset, kind, count in LAYOUT:
        if kind == "text":
            raw = data[offset:offset + 2 * count]
            units = [raw[i:i + 2] for i in range(0, len(raw), 2)]
            if b"\x00\x00" in units:
                units = units[:units.index(b"\x00\x00")]
            lines.append(f"{name}={b''.join(units).decode('utf-16-le')}")
        elif kind == "raw":
            lines.append(f"{name}={data[offset:offset + count].hex()}")
        else:
            fmt = "<" + {"i": "i", "d": "d", "B": "B"}[kind] * count
            items = struct.unpack_from(fmt, data, offset)
            lines.append(f"{name}=" + ",".join(repr(v) for v in items))
    return lines


def main(argv):
    check_layout()
    if len(argv) >= 2 and argv[0] == "pack":
        values = dict(DEFAULTS)
        for arg in argv[2:]:
            name, _, value = arg.partition("=")
            if name not in {f[0] for f in LAYOUT}:
                raise SystemExit(f"unknown field {name}")
            values[name] = value
        with open(argv[1], "wb") as f:
            f.write(pack(values))
        return 0
    if len(argv) == 2 and argv[0] == "unpack":
        with open(argv[1], "rb") as f:
            data = f.read()
        if len(data) != RECORD_SIZE:
            raise SystemExit(f"{len(data)} bytes, {RECORD_SIZE} expected")
        sys.stdout.write("\n".join(unpack(data)) + "\n")
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
