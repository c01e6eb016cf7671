/*
 * Rasterises tool artwork in software and writes it out as BMP or ICO files. Shapes are given as
 * signed distance functions, and Canvas::Fill turns the distance at each pixel centre into
 * antialiased coverage before blending a paint colour in. Pixels hold colour premultiplied by
 * alpha: the constructor, Blend and Draw all keep that form, and WriteIco divides it back out.
 * Text uses a small stroke font. Each character becomes line segments, and the text is filled as
 * the distance to the nearest segment minus half the stroke width.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

namespace art {

namespace {

// Used only to turn degrees into radians in AngleDirection and ArcDistance.
constexpr float kPi = 3.14159265358979f;

// Limits coverage and colour values to [0,1] before they are used as weights or bytes.
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A character that is not a hex digit counts as 0 instead of failing, so bad input still parses.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Little-endian, low byte first; only the low 16 bits of v are written.
void Put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// Little-endian, as both BMP and ICO headers require.
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xFF);
}

// Truncates any existing file. If the open or the write fails, the stream is left bad and the
// function returns false.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// The stroke font: each glyph is a set of polylines on a grid four units
// wide and six high (y grows downwards), separated by ';'.
const std::map<char, const char*>& Glyphs()
{
    // Built once, on the first call. The map holds only upper-case letters; GlyphSegments folds
    // lower case onto them.
    static const std::map<char, const char*> glyphs = {
        {'A', "0,6 0,2 2,0 4,2 4,6;0,4 4,4"},
        {'B', "0,3 0,0 3,0 4,1 4,2 3,3 0,3 0,6 3,6 4,5 4,4 3,3"},
        {'C', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
        {'D', "0,0 0,6 2,6 4,4 4,2 2,0 0,0"},
        {'E', "4,0 0,0 0,6 4,6;0,3 3,3"},
        {'F', "4,0 0,0 0,6;0,3 3,3"},
        {'G', "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3 2,3"},
        {'H', "0,0 0,6;4,0 4,6;0,3 4,3"},
        {'I', "1,0 3,0;2,0 2,6;1,6 3,6"},
        {'J', "4,0 4,5 3,6 1,6 0,5"},
        {'K', "0,0 0,6;4,0 0,4;1,3 4,6"},
        {'L', "0,0 0,6 4,6"},
        {'M', "0,6 0,0 2,3 4,0 4,6"},
        {'N', "0,6 0,0 4,6 4,0"},
        {'O', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
        {'P', "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},
        {'Q', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0;2,4 4,6"},
        {'R', "0,6 0,0 3,0 4,1 4,2 3,3 0,3;2,3 4,6"},
        {'S', "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
        {'T', "0,0 4,0;2,0 2,6"},
        {'U', "0,0 0,5 1,6 3,6 4,5 4,0"},
        {'V', "0,0 2,6 4,0"},
        {'W', "0,0 1,6 2,3 3,6 4,0"},
        {'X', "0,0 4,6;4,0 0,6"},
        {'Y', "0,0 2,3 4,0;2,3 2,6"},
        {'Z', "0,0 4,0 0,6 4,6"},
        {'0', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
        {'1', "1,1 2,0 2,6;1,6 3,6"},
        {'2', "0,1 1,0 3,0 4,1 4,2 0,6 4,6"},
        {'3', "0,1 1,0 3,0 4,1 4,2 3,3 1,3;3,3 4,4 4,5 3,6 1,6 0,5"},
        {'4', "3,6 3,0 0,4 4,4"},
        {'5', "4,0 0,0 0,3 3,3 4,4 4,5 3,6 1,6 0,5"},
        {'6', "3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
        {'7', "0,0 4,0 1,6"},
        {'8', "1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3 1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3"},
        {'9', "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 1,6"},
        {'-', "1,3 3,3"},
        {'+', "2,1 2,5;0,3 4,3"},
        {'.', "2,6 2,6"},
        {':', "2,2 2,2;2,5 2,5"},
        {'/', "4,0 0,6"},
        {'>', "1,1 3,3 1,5"},
        {'<', "3,1 1,3 3,5"},
        {'&', "4,6 1,2 1,1 2,0 3,1 3,2 0,4 0,5 1,6 2,6 4,4"},
        {'(', "3,0 2,1 2,5 3,6"},
        {')', "1,0 2,1 2,5 1,6"},
        {'\'', "2,0 2,1"},
        {' ', ""},
    };
    return glyphs;
}

// Endpoints are in canvas pixels. Equal endpoints mark a dot.
struct Segment {
    float ax, ay, bx, by;
};

// Maps grid points to pixels as originX + gx*unitX and top + gy*unitY. For example, 'T' at originX
// 10, top 0 and units of 2 gives (10,0)-(18,0) and then (14,0)-(14,12). Characters that are not in
// the table, and the space, give no segments.
std::vector<Segment> GlyphSegments(char c, float originX, float top, float unitX, float unitY)
{
    std::vector<Segment> segments;
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    auto found = Glyphs().find(c);
    if (found == Glyphs().end())
        return segments;
    const char* p = found->second;
    bool havePrevious = false;
    float px = 0, py = 0;
    while (*p) {
        if (*p == ';') {
            havePrevious = false;
            ++p;
            continue;
        }
        if (*p == ' ') {
            ++p;
            continue;
        }
        int gx = 0, gy = 0, used = 0;
        // A malformed point stops the glyph, but segments already produced are kept.
        if (std::sscanf(p, "%d,%d%n", &gx, &gy, &used) != 2)
            break;
        p += used;
        const float x = originX + gx * unitX;
        const float y = top + gy * unitY;
        // Consecutive points in a polyline are joined. A polyline with one point becomes a
        // zero-length segment, which SegmentDistance still draws as a round dot.
        if (havePrevious)
            segments.push_back({px, py, x, y});
        else if (*p == '\0' || *p == ';') // a lone point: a dot
            segments.push_back({x, y, x, y});
        px = x;
        py = y;
        havePrevious = true;
    }
    return segments;
}

} // namespace

// Clamps, then rounds to nearest, so 0.5 becomes 128 and out-of-range values saturate.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Reads six hex digits after an optional '#'. Anything beyond them is ignored, and shorter text
// yields a default Rgb. "#ff8000" gives r 1, g 128/255 and b 0.
Rgb Hex(const char* text)
{
    if (*text == '#')
        ++text;
    if (std::strlen(text) < 6)
        return {};
    auto channel = [&](int i) { return (HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1])) / 255.0f; };
    return {channel(0), channel(1), channel(2)};
}

// t is not clamped, so values outside [0,1] extrapolate past a or b.
Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Results are not clamped here; clamping happens only when bytes are written.
Rgb Scale(const Rgb& c, float f) { return {c.r * f, c.g * f, c.b * f}; }

// Starts every pixel premultiplied: fill (1,0,0) at alpha 0.5 is stored as (0.5,0,0,0.5).
Canvas::Canvas(int width, int height, const Rgb& fill, float alpha)
    : m_width(width), m_height(height),
      m_pixels(static_cast<size_t>(width) * height, Pixel{fill.r * alpha, fill.g * alpha, fill.b * alpha, alpha})
{
}

// Applies "over" with an opaque colour at the given coverage. Coverage 0.25 of white over opaque
// black gives rgb 0.25 and alpha 1. Writes off the canvas and coverage of zero or less are
// ignored.
void Canvas::Blend(int x, int y, const Rgb& color, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0)
        return;
    coverage = std::min(coverage, 1.0f);
    Pixel& p = At(x, y);
    const float keep = 1.0f - coverage;
    p.r = color.r * coverage + p.r * keep;
    p.g = color.g * coverage + p.g * keep;
    p.b = color.b * coverage + p.b * keep;
    p.a = coverage + p.a * keep;
}

// Visits the box widened by softness and clipped to the canvas, sampling distance at pixel
// centres. Coverage is 0.5 - d/softness: half on the edge, full at d <= -softness/2 and zero at d
// >= softness/2. Paint is called only where coverage is positive.
void Canvas::Fill(float x0, float y0, float x1, float y1, const Distance& distance, const Paint& paint,
                  float opacity, float softness)
{
    const int left = std::max(0, static_cast<int>(std::floor(x0 - softness)));
    const int top = std::max(0, static_cast<int>(std::floor(y0 - softness)));
    const int right = std::min(m_width, static_cast<int>(std::ceil(x1 + softness)));
    const int bottom = std::min(m_height, static_cast<int>(std::ceil(y1 + softness)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float cx = x + 0.5f, cy = y + 0.5f;
            const float d = distance(cx, cy);
            const float coverage = Clamp01(0.5f - d / softness);
            if (coverage > 0)
                Blend(x, y, paint(cx, cy), coverage * opacity);
        }
    }
}

// The lambda holds color by reference, which is fine because Fill runs to completion before
// returning.
void Canvas::Fill(float x0, float y0, float x1, float y1, const Distance& distance, const Rgb& color, float opacity,
                  float softness)
{
    Fill(x0, y0, x1, y1, distance, [&](float, float) { return color; }, opacity, softness);
}

// Composites a premultiplied source over this canvas at offset (x,y). Source pixels with alpha 1
// replace the destination, and parts falling outside are skipped.
void Canvas::Draw(const Canvas& source, int x, int y)
{
    for (int sy = 0; sy < source.Height(); ++sy) {
        for (int sx = 0; sx < source.Width(); ++sx) {
            const int dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= m_width || dy >= m_height)
                continue;
            const Pixel& s = source.At(sx, sy);
            Pixel& d = At(dx, dy);
            const float keep = 1.0f - s.a;
            d = {s.r + d.r * keep, s.g + d.g * keep, s.b + d.b * keep, s.a + d.a * keep};
        }
    }
}

// Starts fully transparent, so any region outside this canvas stays transparent and a crop can act
// as padding.
Canvas Canvas::Crop(int x, int y, int width, int height) const
{
    Canvas out(width, height, Rgb{}, 0.0f);
    for (int sy = 0; sy < height; ++sy)
        for (int sx = 0; sx < width; ++sx)
            if (x + sx >= 0 && y + sy >= 0 && x + sx < m_width && y + sy < m_height)
                out.At(sx, sy) = At(x + sx, y + sy);
    return out;
}

// Negative inside the circle, zero on its edge, positive outside.
float CircleDistance(float x, float y, float cx, float cy, float radius)
{
    return std::hypot(x - cx, y - cy) - radius;
}

// q is the offset from an inner box shrunk by radius. Outside, the distance is measured to that
// box. Inside, it is the nearest edge, max(qx,qy). For a 0..10 square with radius 2 at (5,5): qx =
// qy = -3, so the result is -3 - 2 = -5.
float RoundRectDistance(float x, float y, float left, float top, float right, float bottom, float radius)
{
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Projects the point onto the segment and clamps t so the nearest point stays between the
// endpoints. A zero-length segment gives the distance to that single point.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float length2 = vx * vx + vy * vy;
    float t = length2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / length2 : 0;
    t = Clamp01(t);
    return std::hypot(x - (ax + t * vx), y - (ay + t * vy));
}

// Angle 0 points down (+y), and 90 points left because y grows downwards, so angles increase
// clockwise on screen.
void AngleDirection(float degrees, float& dx, float& dy)
{
    const float a = degrees * kPi / 180.0f;
    dx = -std::sin(a);
    dy = std::cos(a);
}

// After the swap the arc always covers from the smaller angle to the larger one without wrapping
// past 360. Inside that range the result is the unsigned distance to the circle. Outside it, the
// result is the distance to the nearer endpoint, which gives round caps once a thickness is
// subtracted.
float ArcDistance(float x, float y, float cx, float cy, float radius, float from, float to)
{
    if (to < from)
        std::swap(from, to);
    // The point's angle in the knob's convention.
    float angle = std::atan2(-(x - cx), y - cy) * 180.0f / kPi;
    if (angle < 0)
        angle += 360.0f;
    if (angle >= from && angle <= to)
        return std::fabs(std::hypot(x - cx, y - cy) - radius);
    float dx, dy;
    AngleDirection(from, dx, dy);
    const float d0 = std::hypot(x - (cx + dx * radius), y - (cy + dy * radius));
    AngleDirection(to, dx, dy);
    const float d1 = std::hypot(x - (cx + dx * radius), y - (cy + dy * radius));
    return std::min(d0, d1);
}

// Each character, including spaces and unknown ones, advances (4*narrow + spacing) units, where a
// unit is capHeight/6; the last spacing is dropped. capHeight 12, narrow 1 and spacing 2 give a
// 12-pixel advance, so "AB" is 20 wide.
float TextWidth(const std::string& text, const TextStyle& style)
{
    if (text.empty())
        return 0;
    const float unit = style.capHeight / 6.0f;
    const float advance = (4.0f * style.narrow + style.spacing) * unit;
    return advance * static_cast<float>(text.size()) - style.spacing * unit;
}

// align 1 centres the text on x and 2 right-aligns it; any other value puts its left edge at x.
// Text that yields no segments, such as only spaces, draws nothing.
void DrawText(Canvas& canvas, const std::string& text, float x, float top, int align, const TextStyle& style,
              const Rgb& color, float opacity)
{
    const float unit = style.capHeight / 6.0f;
    const float unitX = unit * style.narrow;
    const float advance = (4.0f * style.narrow + style.spacing) * unit;
    const float width = TextWidth(text, style);
    float left = x;
    if (align == 1)
        left = x - width / 2;
    else if (align == 2)
        left = x - width;
    std::vector<Segment> segments;
    for (size_t i = 0; i < text.size(); ++i) {
        auto glyph = GlyphSegments(text[i], left + advance * static_cast<float>(i), top, unitX, unit);
        segments.insert(segments.end(), glyph.begin(), glyph.end());
    }
    if (segments.empty())
        return;
    const float half = style.stroke / 2;
    // One fill covers the text box padded by 2 pixels. Every pixel takes its minimum distance over
    // all segments, so overlapping strokes merge without double blending.
    canvas.Fill(left - 2, top - 2, left + width + 2, top + style.capHeight + 2,
                [&](float px, float py) {
                    float best = 1e9f;
                    for (const Segment& s : segments)
                        best = std::min(best, SegmentDistance(px, py, s.ax, s.ay, s.bx, s.by));
                    return best - half;
                },
                color, opacity);
}

// A deterministic hash of x, y and seed with 32-bit wraparound, so the same inputs always give the
// same grain. The low 16 bits map 0 to -1 and 65535 to 1.
float Grain(int x, int y, unsigned seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

// Writes 24-bit BGR rows from the bottom up, each padded to a multiple of four bytes; width 5
// gives 15 bytes padded to 16. Alpha is dropped and the premultiplied colour is written, which
// matches compositing over black.
bool WriteBmp(const std::string& path, const Canvas& canvas)
{
    const int w = canvas.Width(), h = canvas.Height();
    const int rowSize = (w * 3 + 3) & ~3;
    const uint32_t imageSize = static_cast<uint32_t>(rowSize) * h;
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    // A 14-byte file header followed by a 40-byte info header puts the pixels at offset 54. 2835
    // pixels per metre is about 72 DPI.
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + imageSize);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Pixel& p = canvas.At(x, y);
            out.push_back(ToByte(p.b));
            out.push_back(ToByte(p.g));
            out.push_back(ToByte(p.r));
        }
        for (int pad = w * 3; pad < rowSize; ++pad)
            out.push_back(0);
    }
    return WriteFile(path, out);
}

// Each image becomes an uncompressed 32-bit bitmap whose header height is doubled to cover the
// colour rows plus the AND mask that follows them.
bool WriteIco(const std::string& path, const std::vector<Canvas>& images)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const Canvas& image : images) {
        const int w = image.Width(), h = image.Height();
        std::vector<uint8_t> body;
        Put32(body, 40);
        Put32(body, static_cast<uint32_t>(w));
        Put32(body, static_cast<uint32_t>(h * 2));
        Put16(body, 1);
        Put16(body, 32);
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, 0);
        Put32(body, 0);
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                const Pixel& p = image.At(x, y);
                const float a = p.a;
                const float inv = a > 0 ? 1.0f / a : 0.0f; // icons store straight colour
                body.push_back(ToByte(p.b * inv));
                body.push_back(ToByte(p.g * inv));
                body.push_back(ToByte(p.r * inv));
                body.push_back(ToByte(a));
            }
        }
        // The AND mask: set where the image is fully transparent.
        const int maskRow = ((w + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            std::vector<uint8_t> row(static_cast<size_t>(maskRow), 0);
            for (int x = 0; x < w; ++x)
                if (image.At(x, y).a <= 0.0f)
                    row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            body.insert(body.end(), row.begin(), row.end());
        }
        bodies.push_back(std::move(body));
    }
    // The icon directory holds reserved 0, type 1 and the image count, followed by one 16-byte
    // entry per image. Data therefore starts at 6 + 16*n.
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // Sizes of 256 or more are stored as 0, which the ICO format reads as 256.
        out.push_back(static_cast<uint8_t>(images[i].Width() >= 256 ? 0 : images[i].Width()));
        out.push_back(static_cast<uint8_t>(images[i].Height() >= 256 ? 0 : images[i].Height()));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return WriteFile(path, out);
}

} // namespace art
