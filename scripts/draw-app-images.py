#!/usr/bin/env python3
"""Draws the journal program's small images as PNG files in app/resources/.

Each image is pixel art: rows of characters, one colour per character ('.'
is transparent). Run it after changing the art; the PNG files are what the
build compiles in.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "resources")

PALETTE = {
    "#": (0x20, 0x28, 0x30, 255),  # ink
    "b": (0x2D, 0x5B, 0xC0, 255),  # blue
    "l": (0xB8, 0xD0, 0xF0, 255),  # light blue
    "o": (0xE8, 0xF0, 0xFF, 255),  # glass
    "w": (0xFF, 0xFF, 0xFF, 255),  # white
    "r": (0xC8, 0x30, 0x30, 255),  # red
    "g": (0x30, 0x90, 0x40, 255),  # green
    "y": (0xF0, 0xC8, 0x40, 255),  # yellow
    "s": (0xD8, 0xDC, 0xE4, 255),  # pattern light
    "t": (0xEC, 0xEE, 0xF2, 255),  # pattern lighter
    "k": (0x00, 0x00, 0x00, 255),  # black
}


def write_png(name, rows):
    width = len(rows[0])
    assert all(len(r) == width for r in rows), name
    raw = b""
    for row in rows:
        raw += b"\x00" + b"".join(bytes(PALETTE.get(c, (0, 0, 0, 0))) for c in row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def side_by_side(*images):
    return ["".join(parts) for parts in zip(*images)]


MAGNIFIER = [
    "................",
    "....#####.......",
    "...#ooooo#......",
    "..#ooooooo#.....",
    "..#oowoooo#.....",
    "..#owooooo#.....",
    "..#ooooooo#.....",
    "..#ooooooo#.....",
    "...#ooooo#......",
    "....#####b......",
    ".........bb.....",
    "..........bb....",
    "...........bb...",
    "............bb..",
    ".............b..",
    "................"]
NEW_PAGE = [
    "................",
    "..#########.....",
    "..#wwwwwww##....",
    "..#wwwwwww#w#...",
    "..#wwwwwww####..",
    "..#wwwwwwwwww#..",
    "..#ww#####www#..",
    "..#wwwwwwwwww#..",
    "..#ww######ww#..",
    "..#wwwwwwwwww#..",
    "..#ww#####www#..",
    "..#wwwwwwwgww#..",
    "..#wwwwwwgggw#..",
    "..#wwwwwwwgww#..",
    "..############..",
    "................"]
PENCIL = [
    "................",
    "...........##...",
    "..........#rr#..",
    ".........#yrr#..",
    "........#yyy#...",
    ".......#yyy#....",
    "......#yyy#.....",
    ".....#yyy#......",
    "....#yyy#.......",
    "...#yyy#........",
    "..#wyy#.........",
    "..#ww#..........",
    "..###...........",
    "................",
    "................",
    "................"]
CROSS = [
    "................",
    "................",
    "..rr........rr..",
    "..rrr......rrr..",
    "...rrr....rrr...",
    "....rrr..rrr....",
    ".....rrrrrr.....",
    "......rrrr......",
    "......rrrr......",
    ".....rrrrrr.....",
    "....rrr..rrr....",
    "...rrr....rrr...",
    "..rrr......rrr..",
    "..rr........rr..",
    "................",
    "................"]
COPY = [
    "................",
    ".#######........",
    ".#wwwww#........",
    ".#w###w#........",
    ".#wwwww######...",
    ".#w###w#wwww#...",
    ".#wwwww#w##w#...",
    ".#w###w#wwww#...",
    ".#wwwww#w##w#...",
    ".#######wwww#...",
    ".....#w####w#...",
    ".....#wwwwww#...",
    ".....########...",
    "................",
    "................",
    "................"]
EXPORT = [
    "................",
    "..#######.......",
    "..#wwwww#.......",
    "..#w###w#.......",
    "..#wwwww#..b....",
    "..#w###w#..bb...",
    "..#wwwwbbbbbbb..",
    "..#w##wbbbbbbbb.",
    "..#wwwwbbbbbbb..",
    "..#w###w#..bb...",
    "..#wwwww#..b....",
    "..#######.......",
    "................",
    "................",
    "................",
    "................"]
STOPWATCH = [
    "......####......",
    ".......##.......",
    ".....######.....",
    "...##wwwwww##...",
    "..#wwwwwwwwww#..",
    "..#wwwwwrwwww#..",
    ".#wwwwwwrwwwww#.",
    ".#wwwwwwrwwwww#.",
    ".#wwwwwwrrrrww#.",
    ".#wwwwwwwwwwww#.",
    ".#wwwwwwwwwwww#.",
    "..#wwwwwwwwww#..",
    "..#wwwwwwwwww#..",
    "...##wwwwww##...",
    ".....######.....",
    "................"]
KEY = [
    "................",
    "................",
    "...####.........",
    "..#yyyy#........",
    ".#yy..yy#.......",
    ".#y....y#.......",
    ".#yy..yy########",
    "..#yyyyyyyyyyyy#",
    "...####.#y#.#y#.",
    "........#y#.#y#.",
    ".........#...#..",
    "................",
    "................",
    "................",
    "................",
    "................"]
FUNNEL = [
    "................",
    ".##############.",
    ".#llllllllllll#.",
    "..#llllllllll#..",
    "...#llllllll#...",
    "....#llllll#....",
    ".....#llll#.....",
    "......#ll#......",
    "......#ll#......",
    "......#ll#......",
    "......#ll#......",
    "......#ll#......",
    "......#ll##.....",
    "......####......",
    "................",
    "................"]

CHECK = [
    "............",
    "..........kk",
    ".........kkk",
    "........kkk.",
    ".......kkk..",
    "kk....kkk...",
    "kkk..kkk....",
    ".kkkkkk.....",
    "..kkkk......",
    "...kk.......",
    "............",
    "............"]
HEADER_CHECK = [r.replace("k", "b") for r in CHECK]
ARROW = [
    "............",
    "............",
    "............",
    "............",
    "..kkkkkkkk..",
    "...kkkkkk...",
    "....kkkk....",
    ".....kk.....",
    "............",
    "............",
    "............",
    "............"]
PATTERN = [
    "tstststs",
    "stststst",
    "tstststs",
    "stststst",
    "tstststs",
    "stststst",
    "tstststs",
    "stststst"]
ICON = [
    "................",
    "..###########...",
    ".#bbbbbbbbbbb#..",
    ".#b#wwwwwwwww#..",
    ".#b#w#####www#..",
    ".#b#wwwwwwwww#..",
    ".#b#w######ww#..",
    ".#b#wwwwwwwww#..",
    ".#b#w####wwww#..",
    ".#b#wwwwwwwww#..",
    ".#b#w######ww#..",
    ".#b#wwwwwwwww#..",
    ".#b#wwwwwwwww#..",
    ".#bb#########...",
    "..###...........",
    "................"]

# The detail view's priority and sensitivity icons, 12x12 each, in the
# order of their pick lists (the normal ones are empty).
BLANK_12 = ["............"] * 12
LOW = [
    "............",
    ".....bb.....",
    ".....bb.....",
    ".....bb.....",
    ".....bb.....",
    ".....bb.....",
    "..bbbbbbbb..",
    "...bbbbbb...",
    "....bbbb....",
    ".....bb.....",
    "............",
    "............"]
HIGH = [
    "............",
    ".....rr.....",
    "....rrrr....",
    "....rrrr....",
    "....rrrr....",
    ".....rr.....",
    ".....rr.....",
    "............",
    ".....rr.....",
    ".....rr.....",
    "............",
    "............"]
PERSONAL = [
    "............",
    "....####....",
    "...#llll#...",
    "...#llll#...",
    "...#llll#...",
    "....####....",
    "..########..",
    ".#bbbbbbbb#.",
    ".#bbbbbbbb#.",
    ".#bbbbbbbb#.",
    ".##########.",
    "............"]
PRIVATE = [
    "............",
    "....####....",
    "...#....#...",
    "...#....#...",
    "...#....#...",
    "..########..",
    "..#yyyyyy#..",
    "..#yy##yy#..",
    "..#yy##yy#..",
    "..#yyyyyy#..",
    "..########..",
    "............"]
CONFIDENTIAL = [r.replace("y", "r") for r in PRIVATE]

if __name__ == "__main__":
    write_png("toolbar.png", side_by_side(MAGNIFIER, NEW_PAGE, PENCIL, CROSS, COPY, EXPORT, STOPWATCH, KEY, FUNNEL))
    write_png("check.png", CHECK)
    write_png("header_check.png", HEADER_CHECK)
    write_png("arrow.png", ARROW)
    write_png("pattern.png", PATTERN)
    write_png("icon.png", ICON)
    write_png("priority.png", side_by_side(LOW, BLANK_12, HIGH))
    write_png("sensitivity.png", side_by_side(BLANK_12, PERSONAL, PRIVATE, CONFIDENTIAL))
