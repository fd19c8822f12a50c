/*
 * Loads a TrueType font from bytes, checks that its tables fit what stb_truetype will read, then
 * measures and draws glyphs with that library. The checker walks the table directory, then glyph
 * locations, outlines and character maps, later steps relying on numbers that earlier ones stored;
 * kerning pairs are read afterwards from the same tables. Once that has passed, the constructor
 * hands the bytes to stb_truetype, which keeps pointing into them. Loaded fonts are shared by
 * content through a list of weak pointers behind a mutex. Drawing maps a character to a glyph,
 * scales its outline and fills a coverage bitmap.
 */
#include "engine/assets/import/font_import.h"

#include "engine/assets/import/file_bytes.h"
#include "engine/core/errors.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace rl {
namespace {

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

std::string GlyphName(uint64_t glyph) {
    return "glyph " + std::to_string(glyph);
}

// Everything below mirrors what stb_truetype reads, so that nothing it reads later can lie
// outside the file or send it into an assertion, a loop or a recursion without end.
class FontChecker {
public:
    explicit FontChecker(std::span<const uint8_t> file)
        : _bytes(file) {}

    // The order matters: the glyph count sizes the metrics, location and outline checks, and the
    // outlines are found through the locations. The count returned is 1 to 65535, as the file
    // stores it in 16 bits.
    int Check() {
        ReadDirectory();
        const Table head = Require("head", 54);
        const unsigned unitsPerEm = _bytes.U16BE(head.offset + 18, "the units per em");
        if (unitsPerEm < 16 || unitsPerEm > 16384)
            throw ImportError("expected 16 to 16384 units per em, found " + std::to_string(unitsPerEm));
        const unsigned locFormat = _bytes.U16BE(head.offset + 50, "the glyph location format");
        if (locFormat > 1)
            throw ImportError("expected glyph location format 0 or 1, found " + std::to_string(locFormat));

        _glyphs = _bytes.U16BE(Require("maxp", 6).offset + 4, "the glyph count");
        if (_glyphs == 0) throw ImportError("expected at least one glyph, found none");

        const Table hhea = Require("hhea", 36);
        const int ascent = _bytes.I16BE(hhea.offset + 4, "the ascent");
        const int descent = _bytes.I16BE(hhea.offset + 6, "the descent");
        // stb_truetype divides the pixel height by this difference, so zero or less would give no
        // usable scale. An ascent of 1600 and a descent of -400 make 2000 units, and 20 pixels
        // then scale by 0.01.
        if (ascent - descent <= 0)
            throw ImportError("expected an ascent above the descent, found " + std::to_string(ascent) +
                              " and " + std::to_string(descent));
        const unsigned longMetrics = _bytes.U16BE(hhea.offset + 34, "the horizontal metrics count");
        // The upper limit also keeps the subtraction below from wrapping around.
        if (longMetrics == 0 || longMetrics > _glyphs)
            throw ImportError("expected 1 to " + std::to_string(_glyphs) + " horizontal metrics, found " +
                              std::to_string(longMetrics));
        // A long metric takes 4 bytes, an advance and a bearing; the remaining glyphs have a
        // 2-byte bearing each. 100 glyphs with 90 long metrics need 360 + 20 = 380 bytes.
        Require("hmtx", 4 * uint64_t(longMetrics) + 2 * uint64_t(_glyphs - longMetrics));

        CheckLocations(locFormat);
        CheckGlyphs();
        CheckCharacterMaps();
        return static_cast<int>(_glyphs);
    }

    // The pairs of the first horizontal format 0 subtable of the kern table, as stb_truetype would
    // take them; read here, bounded, rather than by stb_truetype, which trusts their count.
    std::vector<KerningPair> KerningPairs() const {
        // Needs Check() to have run, since that fills the tables and the glyph count used here. A
        // font without a kern table gives no pairs.
        std::vector<KerningPair> pairs;
        auto it = _tables.find("kern");
        if (it == _tables.end()) return pairs;
        // A named variable, because FileBytes keeps a view of the text and not a copy.
        const std::string what = "the kern table";
        const FileBytes kern(_bytes.Span(it->second.offset, it->second.length, what), what);
        const unsigned subtables = kern.U16BE(2, "the kern table's subtable count");
        uint64_t at = 4;
        for (unsigned s = 0; s < subtables; ++s) {
            const unsigned length = kern.U16BE(at + 2, "a kern subtable");
            const unsigned coverage = kern.U16BE(at + 4, "a kern subtable");
            // Format 0 (high byte), horizontal, neither minimum values nor cross-stream.
            if ((coverage & 0xFF07) != 1) {
                // The header read here is 6 bytes; a shorter length would step back into it, and a
                // zero would not advance at all.
                if (length < 6)
                    throw ImportError("expected kern subtables of at least 6 bytes, found " +
                                      std::to_string(length));
                at += length;
                continue;
            }
            const unsigned count = kern.U16BE(at + 6, "the kern pair count");
            const std::string pairsWhat = "the kern pairs";
            // The extent comes from the pair count, not from the subtable's length: 6 bytes a pair
            // after a 14-byte header. Taking the span first means a count larger than the file can
            // hold is refused before memory is reserved for it.
            const FileBytes data(kern.Span(at + 14, 6 * uint64_t(count), pairsWhat), pairsWhat);
            pairs.reserve(count);
            for (unsigned i = 0; i < count; ++i) {
                const KerningPair pair{data.U16BE(6 * uint64_t(i), pairsWhat),
                                       data.U16BE(6 * uint64_t(i) + 2, pairsWhat),
                                       data.I16BE(6 * uint64_t(i) + 4, pairsWhat)};
                // Pairs naming glyphs the font does not have are dropped, not refused.
                if (pair.left < _glyphs && pair.right < _glyphs) pairs.push_back(pair);
            }
            // Ordered by left glyph, then right: (3, 9) comes before (4, 1).
            std::sort(pairs.begin(), pairs.end(), [](const KerningPair& a, const KerningPair& b) {
                return std::pair(a.left, a.right) < std::pair(b.left, b.right);
            });
            return pairs;
        }
        return pairs;
    }

private:
    void ReadDirectory() {
        const uint32_t version = _bytes.U32BE(0, "the font signature");
        if (version == 0x4F54544F) // "OTTO"
            throw ImportError("expected TrueType outlines, found an OpenType font with CFF outlines");
        if (version == 0x74746366) // "ttcf"
            throw ImportError("expected one font, found a font collection");
        if (version != 0x00010000 && version != 0x74727565) // "true"
            throw ImportError("expected a TrueType font, found another signature");
        const unsigned count = _bytes.U16BE(4, "the table count");
        for (unsigned i = 0; i < count; ++i) {
            // 12 bytes of header, then 16 a record: tag, checksum, offset and length. Record 2
            // starts at byte 44.
            const uint64_t record = 12 + 16 * uint64_t(i);
            std::span<const uint8_t> tag = _bytes.Span(record, 4, "a table record");
            const Table table{_bytes.U32BE(record + 8, "a table offset"),
                              _bytes.U32BE(record + 12, "a table length")};
            const std::string name(tag.begin(), tag.end());
            // Tables that nothing here uses are held to the same bounds.
            if (!_bytes.Holds(table.offset, table.length))
                throw ImportError("expected the " + name + " table inside the file, found it at bytes " +
                                  std::to_string(table.offset) + " to " +
                                  std::to_string(table.offset + table.length) + " of " +
                                  std::to_string(_bytes.Size()));
            _tables.emplace(name, table); // the first of a name, as stb_truetype finds it
        }
    }

    // The minimum length is what lets callers read fixed positions in the table knowing that they
    // belong to it.
    Table Require(const std::string& tag, uint64_t minimumLength) {
        auto it = _tables.find(tag);
        if (it == _tables.end()) throw ImportError("expected a " + tag + " table, found none");
        if (it->second.length < minimumLength)
            throw ImportError("expected a " + tag + " table of at least " + std::to_string(minimumLength) +
                              " bytes, found " + std::to_string(it->second.length));
        return it->second;
    }

    // [SECTION] Glyph outlines

    void CheckLocations(unsigned locFormat) {
        _glyf = Require("glyf", 0);
        const uint64_t entry = locFormat ? 4 : 2;
        // One more location than glyphs: a glyph takes the bytes from its own location to the
        // next, so the last one needs an end too.
        const Table loca = Require("loca", (uint64_t(_glyphs) + 1) * entry);
        _starts.resize(_glyphs + 1);
        for (uint32_t i = 0; i <= _glyphs; ++i) {
            const uint64_t at = loca.offset + i * entry;
            // The short format stores half the offset, so a stored 150 means byte 300.
            _starts[i] = locFormat ? _bytes.U32BE(at, "a glyph location")
                                   : 2 * uint64_t(_bytes.U16BE(at, "a glyph location"));
            if (i > 0 && _starts[i] < _starts[i - 1])
                throw ImportError("expected glyph locations in order, found " + GlyphName(i) + " before " +
                                  GlyphName(i - 1));
        }
        // With the locations in order, checking the last one bounds the rest.
        if (_starts[_glyphs] > _glyf.length)
            throw ImportError("expected the glyphs inside the glyf table of " + std::to_string(_glyf.length) +
                              " bytes, found them reaching byte " + std::to_string(_starts[_glyphs]));
    }

    void CheckGlyphs() {
        // -1 means not yet known; it stays for composites until CompositeDepth sums their parts.
        _points.assign(_glyphs, -1);
        _components.resize(_glyphs);
        for (uint32_t glyph = 0; glyph < _glyphs; ++glyph) {
            const uint64_t length = _starts[glyph + 1] - _starts[glyph];
            // No bytes means no outline, as for a space.
            if (length == 0) {
                _points[glyph] = 0;
                continue;
            }
            if (length < 10)
                throw ImportError("expected " + GlyphName(glyph) + " to have a header of 10 bytes, found " +
                                  std::to_string(length) + " bytes");
            const std::string name = GlyphName(glyph);
            const FileBytes data(_bytes.Span(_glyf.offset + _starts[glyph], length, name), name);
            const int contours = data.I16BE(0, "a contour count");
            if (contours > 0) _points[glyph] = SimpleGlyphPoints(data, contours, glyph);
            if (contours < 0) _components[glyph] = CompositeParts(data, glyph);
            if (contours == 0) _points[glyph] = 0;
        }
        // Runs after the loop above because a part may have a higher index than the glyph using
        // it. The shared depths let each glyph be worked out once.
        std::vector<int> depth(_glyphs, -1);
        for (uint32_t glyph = 0; glyph < _glyphs; ++glyph)
            CompositeDepth(glyph, depth, 1);
    }

    // The outline points of a simple glyph, plus two a contour as stb_truetype allows for.
    int SimpleGlyphPoints(FileBytes data, int contours, uint32_t glyph) {
        const std::string name = GlyphName(glyph);
        const std::string ends = "the contour ends of " + name;
        const std::string points = "the points of " + name;
        const uint64_t endsAt = 10;
        // The contour ends come first, 2 bytes each, then the instruction length. With 2 contours
        // it lies at byte 14.
        const uint64_t instructions = data.U16BE(endsAt + 2 * uint64_t(contours), ends);
        unsigned previousEnd = 0;
        for (int c = 0; c < contours; ++c) {
            const unsigned end = data.U16BE(endsAt + 2 * uint64_t(c), ends);
            if (c > 0 && end < previousEnd)
                throw ImportError("expected the contours of " + name + " to end in order, found " +
                                  std::to_string(end) + " after " + std::to_string(previousEnd));
            previousEnd = end;
        }
        // Each end is the index of a contour's last point, so the last end gives the count: ends
        // of 3 and 7 mean 8 points, returned as 8 + 2 * 2 = 12.
        const int count = static_cast<int>(previousEnd) + 1;
        uint64_t at = endsAt + 2 * uint64_t(contours) + 2 + instructions;
        std::vector<uint8_t> flags(static_cast<std::size_t>(count));
        for (int i = 0, repeat = 0; i < count; ++i) {
            if (repeat == 0) {
                flags[i] = data.U8(at++, points);
                // Bit 8 says that the next byte counts further points with the same flag: a count
                // of 3 makes 4 points. Copies past the last point are ignored.
                if (flags[i] & 8) repeat = data.U8(at++, points);
            } else {
                flags[i] = flags[i - 1];
                --repeat;
            }
        }
        // Adds up the coordinate bytes without reading them, x first and then y. For x, bit 2
        // means one byte; without it, bit 16 means unchanged and no bytes, otherwise two. Bits 4
        // and 32 do the same for y.
        for (uint8_t flag : flags)
            at += (flag & 2) ? 1 : (flag & 16) ? 0 : 2;
        for (uint8_t flag : flags)
            at += (flag & 4) ? 1 : (flag & 32) ? 0 : 2;
        if (at > data.Size())
            throw ImportError("expected " + points + " inside its " + std::to_string(data.Size()) +
                              " bytes, found them needing " + std::to_string(at));
        CheckContourStarts(data, flags, contours, name, ends);
        return count + 2 * contours;
    }

    // stb_truetype looks one point ahead of a contour that starts off the curve: that point must
    // exist. The walk is its own, skips included.
    void CheckContourStarts(FileBytes data, const std::vector<uint8_t>& flags, int contours,
                            const std::string& name, const std::string& ends) {
        const int count = static_cast<int>(flags.size());
        int nextStart = 0;
        int contour = 0;
        for (int i = 0; i < count; ++i) {
            if (i != nextStart) continue;
            if (!(flags[i] & 1)) {
                if (i + 1 >= count)
                    throw ImportError("expected a contour of " + name +
                                      " that starts off the curve to have "
                                      "another point, found its last point");
                // The second point, being on the curve, becomes the start and is stepped over, so
                // a contour of one point can lead the walk past the next start.
                if (flags[i + 1] & 1) ++i;
            }
            // Keeps the read below within the list of contour ends.
            if (contour >= contours) break;
            nextStart = 1 + data.U16BE(10 + 2 * uint64_t(contour), ends);
            ++contour;
        }
    }

    std::vector<uint32_t> CompositeParts(FileBytes data, uint32_t glyph) {
        const std::string name = GlyphName(glyph);
        const std::string what = "the parts of " + name;
        std::vector<uint32_t> parts;
        uint64_t at = 10;
        // Ends whatever the flags say: a part takes at least 6 bytes, and running past the glyph's
        // data throws.
        for (bool more = true; more;) {
            const unsigned flags = data.U16BE(at, what);
            const unsigned part = data.U16BE(at + 2, what);
            // stb_truetype reads a part's glyph as a signed number.
            const unsigned partsEnd = std::min<unsigned>(_glyphs, 32768);
            if (part >= partsEnd)
                throw ImportError("expected " + what + " to be glyphs 0 to " + std::to_string(partsEnd - 1) +
                                  ", found " + GlyphName(part));
            if (!(flags & 2))
                throw ImportError("expected " + what +
                                  " placed by offsets, found one placed by "
                                  "matching points, which is not supported");
            // Flags and glyph take 4 bytes, the offsets 4 or 2, then comes a scale of 2, 4 or 8
            // bytes if there is one. Word offsets with separate x and y scales make 4 + 4 + 4 =
            // 12.
            at += 4 + ((flags & 1) ? 4 : 2);
            at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (at > data.Size())
                throw ImportError("expected " + what + " inside its " + std::to_string(data.Size()) +
                                  " bytes, found them needing " + std::to_string(at));
            parts.push_back(part);
            // Bit 0x20 says that another part follows.
            more = flags & 0x20;
        }
        return parts;
    }

    static ImportError TooDeep(uint32_t glyph) {
        return ImportError("expected composite glyphs at most " + std::to_string(kMaxCompositeDepth) +
                           " deep, found " + GlyphName(glyph) + " deeper");
    }

    // Depth first through the parts, `level` deep already: 1 for a simple glyph. Also sums the
    // points of composites. The limit is checked on the way down, so a long chain of parts cannot
    // exhaust this walk's stack either.
    int CompositeDepth(uint32_t glyph, std::vector<int>& depth, int level) {
        // Finished depths start at 1. -1 is a glyph not visited yet and -2 one on the path being
        // walked, so meeting -2 again means a cycle.
        if (depth[glyph] >= 0) return depth[glyph];
        if (depth[glyph] == -2)
            throw ImportError("expected composite glyphs without cycles, found " + GlyphName(glyph) +
                              " among its own parts");
        if (_components[glyph].empty()) return depth[glyph] = 1;
        // A composite at this level would have its parts one level past the limit.
        if (level >= kMaxCompositeDepth) throw TooDeep(glyph);
        depth[glyph] = -2;
        int deepest = 0;
        // Summed in 64 bits so that the limit is tested on the full sum, before the narrowing to
        // int.
        int64_t points = 0;
        for (uint32_t part : _components[glyph]) {
            deepest = std::max(deepest, CompositeDepth(part, depth, level + 1));
            // Must follow the call above, which replaces a composite part's -1 with its sum.
            points += _points[part];
        }
        // Needed beside the check on the way down: a part finished earlier returns its stored
        // depth without being walked, so the total is known only here. A simple glyph counts 1, a
        // composite of it 2, a composite of that 3.
        if (deepest + 1 > kMaxCompositeDepth) throw TooDeep(glyph);
        if (points > kMaxGlyphPoints)
            throw ImportError("expected glyphs of at most " + std::to_string(kMaxGlyphPoints) +
                              " points, found " + GlyphName(glyph) + " with " + std::to_string(points));
        _points[glyph] = static_cast<int>(points);
        return depth[glyph] = deepest + 1;
    }

    // [SECTION] Character maps

    // stb_truetype keeps the last Unicode map it finds, so every one is checked.
    void CheckCharacterMaps() {
        const Table cmap = Require("cmap", 4);
        const unsigned count = _bytes.U16BE(cmap.offset + 2, "the character map count");
        bool found = false;
        for (unsigned i = 0; i < count; ++i) {
            const uint64_t record = cmap.offset + 4 + 8 * uint64_t(i);
            const unsigned platform = _bytes.U16BE(record, "a character map record");
            const unsigned encoding = _bytes.U16BE(record + 2, "a character map record");
            // Platform 0 is Unicode; platform 3 is Windows, where encodings 1 and 10 are the
            // Unicode maps. Other maps are passed over because stb_truetype does not pick them.
            const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!unicode) continue;
            // The stored offset counts from the start of the cmap table, not of the file.
            CheckCharacterMap(cmap.offset + _bytes.U32BE(record + 4, "a character map offset"));
            found = true;
        }
        if (!found) throw ImportError("expected a Unicode character map, found none");
    }

    void CheckCharacterMap(uint64_t at) {
        const unsigned format = _bytes.U16BE(at, "a character map");
        const std::string what = "the character map of format " + std::to_string(format);
        switch (format) {
        case 0:
            // The stated length includes the 6-byte header, so a smaller one is raised to 6.
            _bytes.Span(at, std::max<uint64_t>(6, _bytes.U16BE(at + 2, what.c_str())), what);
            return;
        case 6:
            _bytes.Span(at + 10, 2 * uint64_t(_bytes.U16BE(at + 8, what.c_str())), what);
            return;
        case 4:
            return CheckSegmentMap(at);
        case 12:
        case 13:
            // Groups of 12 bytes follow a 16-byte header. The count has 32 bits, so the product is
            // made in 64.
            _bytes.Span(at + 16, 12 * uint64_t(_bytes.U32BE(at + 12, what.c_str())), what);
            return;
        default:
            throw ImportError("expected a character map of format 0, 4, 6, 12 or 13, found format " +
                              std::to_string(format));
        }
    }

    // Format 4: segments of characters found by a binary search whose steps the file states; they
    // must be the standard ones, or the search walks off the table.
    void CheckSegmentMap(uint64_t at) {
        const char* what = "the character map of format 4";
        const unsigned doubled = _bytes.U16BE(at + 6, what);
        if (doubled == 0 || doubled % 2)
            throw ImportError("expected an even, non-zero segment count times two, found " +
                              std::to_string(doubled));
        const uint64_t segments = doubled / 2;
        // A 14-byte header, 2 bytes of padding and four arrays of 2 bytes a segment; passing this
        // bounds the array reads below.
        _bytes.Span(at, 16 + 8 * segments, what);
        // The search range is the largest power of two that fits in the doubled count. 39 segments
        // give 78, so a range of 64, a selector of 5 and a shift of 14.
        unsigned searchRange = 2;
        unsigned entrySelector = 0;
        while (searchRange * 2 <= doubled) {
            searchRange *= 2;
            ++entrySelector;
        }
        if (_bytes.U16BE(at + 8, what) != searchRange || _bytes.U16BE(at + 10, what) != entrySelector ||
            _bytes.U16BE(at + 12, what) != doubled - searchRange)
            throw ImportError("expected the search steps of a format 4 character map to follow from its " +
                              std::to_string(segments) + " segments, found others");
        const uint64_t ends = at + 14;
        // The padding lies between the ends and the starts; the deltas lie between the starts and
        // the range offsets.
        const uint64_t starts = ends + doubled + 2;
        const uint64_t rangeOffsets = starts + 2 * uint64_t(doubled);
        unsigned previous = 0;
        for (uint64_t s = 0; s < segments; ++s) {
            const unsigned end = _bytes.U16BE(ends + 2 * s, what);
            const unsigned start = _bytes.U16BE(starts + 2 * s, what);
            if ((s > 0 && end <= previous) || start > end)
                throw ImportError(
                    "expected the segments of a format 4 character map in order, found segment " +
                    std::to_string(s) + " out of order");
            previous = end;
            const uint64_t slot = rangeOffsets + 2 * s;
            // A range offset counts from its own slot, and zero means the glyph comes from the
            // delta, with nothing further to read. A segment of characters 65 to 90 needs 26 * 2 =
            // 52 bytes there.
            if (const unsigned offset = _bytes.U16BE(slot, what))
                _bytes.Span(slot + offset, 2 * uint64_t(end - start + 1), what);
        }
        // The search wants the first segment that ends at or after the character; this last one
        // ensures that any 16-bit character has one.
        if (previous != 0xFFFF)
            throw ImportError("expected a format 4 character map to end with character 0xFFFF, found " +
                              std::to_string(previous));
    }

    // A view of the file, whose bytes must outlive the checker.
    const FileBytes _bytes;
    std::map<std::string, Table> _tables;
    Table _glyf;
    uint32_t _glyphs = 0;
    std::vector<uint64_t> _starts;
    std::vector<int> _points;
    // The parts of each glyph; an empty list is how CompositeDepth tells a glyph that is not
    // composite.
    std::vector<std::vector<uint32_t>> _components;
};

std::string CodepointName(char32_t codepoint) {
    char text[16];
    // At least four hex digits: 'A' gives U+0041. The buffer also holds the eight digits of the
    // largest 32-bit value.
    std::snprintf(text, sizeof text, "U+%04X", unsigned(codepoint));
    return text;
}

} // namespace

FontData::FontData(std::vector<uint8_t> file)
    : _file(std::move(file))
    , _info(std::make_unique<stbtt_fontinfo>()) {
    if (_file.size() > kMaxFontBytes)
        throw ImportError("expected a font file of at most " + std::to_string(kMaxFontBytes) +
                          " bytes, found " + std::to_string(_file.size()));
    // Looks at the member, not at the parameter, which has been moved from.
    FontChecker checker(_file);
    _glyphCount = checker.Check();
    _kerning = checker.KerningPairs();
    // stb_truetype keeps this pointer, so the bytes must stay in place for as long as the font is
    // used. The font starts at offset 0, collections having been refused.
    if (!stbtt_InitFont(_info.get(), _file.data(), 0)) throw ImportError("unreadable TrueType font");
}

// Defined where stbtt_fontinfo is a complete type, as deleting it needs.
FontData::~FontData() = default;

std::shared_ptr<const FontData> SharedFontData(std::vector<uint8_t> file) {
    static std::mutex mutex;
    // Weak, so that the list does not keep a font alive.
    static std::vector<std::weak_ptr<const FontData>> alive;
    {
        const std::lock_guard lock(mutex);
        std::erase_if(alive, [](const auto& font) { return font.expired(); });
        // Fonts match by content, byte for byte. lock() can still give null here, when the last
        // owner lets go after the clean-up above.
        for (const auto& weak : alive)
            if (std::shared_ptr<const FontData> font = weak.lock();
                font && std::ranges::equal(font->File(), file))
                return font;
    }
    // Checked outside the lock: a font made twice at once is only work done twice.
    auto font = std::make_shared<const FontData>(std::move(file));
    const std::lock_guard lock(mutex);
    // Not reached if the constructor throws, so a refused file leaves no entry. If two threads add
    // the same font, later calls find the first one still alive.
    alive.push_back(font);
    return font;
}

int FontData::GlyphIndex(char32_t codepoint) const {
    // Glyph 0 is the font's shape for missing characters, so it answers for whatever cannot be
    // mapped. The limit also keeps the cast below within int.
    if (codepoint > 0x10FFFF) return 0;
    const int glyph = stbtt_FindGlyphIndex(_info.get(), static_cast<int>(codepoint));
    // A map may name glyphs the font does not have.
    return glyph > 0 && glyph < _glyphCount ? glyph : 0;
}

float FontData::Scale(int pixelHeight) const {
    // Metrics and Rasterise call this first, so both refuse a bad height before they ask the font
    // for anything.
    if (pixelHeight < 1 || pixelHeight > kMaxGlyphPixelHeight)
        throw ArgumentOutOfRangeError("pixelHeight", "expected a pixel height from 1 to " +
                                                         std::to_string(kMaxGlyphPixelHeight) + ", found " +
                                                         std::to_string(pixelHeight));
    return stbtt_ScaleForPixelHeight(_info.get(), float(pixelHeight));
}

FontMetrics FontData::Metrics(int pixelHeight) const {
    const float scale = Scale(pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(_info.get(), &ascent, &descent, &lineGap);
    // Font y points up, so a descent below the baseline stays negative: at a scale of 0.01, 1600
    // and -400 become 16 and -4.
    return {float(ascent) * scale, float(descent) * scale, float(lineGap) * scale};
}

GlyphBitmap FontData::Rasterise(char32_t codepoint, int pixelHeight) const {
    const float scale = Scale(pixelHeight);
    const int glyph = GlyphIndex(codepoint);
    GlyphBitmap bitmap;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(_info.get(), glyph, &advance, &bearing);
    // Set before the early returns, so a glyph without an outline still has its advance.
    bitmap.advance = float(advance) * scale;

    stbtt_vertex* vertices = nullptr;
    const int count = stbtt_GetGlyphShape(_info.get(), glyph, &vertices);
    auto free = [this](stbtt_vertex* shape) { stbtt_FreeShape(_info.get(), shape); };
    // Frees the outline on each way out, the throw included.
    const std::unique_ptr<stbtt_vertex, decltype(free)> shape(vertices, free);
    if (count <= 0) return bitmap;
    // The box of the points themselves: the one in the glyph's header is the file's word only.
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    for (int i = 0; i < count; ++i) {
        // Control points count as well: a curve stays within the hull of its end and control
        // points, so the box holds it.
        for (float x : {float(vertices[i].x), float(vertices[i].cx)}) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
        for (float y : {float(vertices[i].y), float(vertices[i].cy)}) {
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // Edges are rounded outwards to whole pixels, and y is negated because bitmap rows run
    // downwards. At a scale of 0.01, x from 50 to 1030 and y from -210 to 1490 give left 0, top
    // -15, width 11 and height 18.
    const int left = static_cast<int>(std::floor(minX * scale));
    const int top = static_cast<int>(std::floor(-maxY * scale));
    const int width = static_cast<int>(std::ceil(maxX * scale)) - left;
    const int height = static_cast<int>(std::ceil(-minY * scale)) - top;
    // Tested before the coverage is allocated, so an oversized glyph costs no memory.
    if (width > kMaxGlyphSide || height > kMaxGlyphSide)
        throw ImportError("expected glyphs of at most " + std::to_string(kMaxGlyphSide) +
                          " pixels a side, found " + CodepointName(codepoint) + " at " +
                          std::to_string(pixelHeight) + " px " + std::to_string(width) + "x" +
                          std::to_string(height));
    if (width <= 0 || height <= 0) return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.left = left;
    bitmap.top = top;
    bitmap.coverage.assign(std::size_t(width) * std::size_t(height), 0);
    // The third value is the stride: rows are packed, one byte a pixel.
    stbtt__bitmap target{width, height, width, bitmap.coverage.data()};
    // Left and top shift the shape so that its box starts at pixel 0, 0, and the 1 flips y to
    // match the rows. 0.35 is how far, in pixels, a flattened curve may stray from the true one.
    stbtt_Rasterize(&target, 0.35f, vertices, count, scale, scale, 0.0f, 0.0f, left, top, 1, nullptr);
    return bitmap;
}

} // namespace rl
