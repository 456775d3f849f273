/*
 * Keeps the exact colours of each XF record in a vector indexed by XF number, where an entry with
 * no slot set counts as absent, and derives tinted RGB colours. Find, Set and Inherit share that
 * vector: Set grows it only for a nonempty set, Find treats out-of-range and empty entries alike
 * as missing, and Inherit combines the two. TintedColor converts to HSL, moves the lightness
 * toward black or white and converts back.
 */
#include "styles/XFExactColors.h"

#include <algorithm>
#include <cmath>

const TXFExactColors* TXFExactColorTable::Find(int index) const
{
    if (index < 0 || size_t(index) >= FColors.size() || FColors[size_t(index)].Empty()) return nullptr;
    return &FColors[size_t(index)];
}

void TXFExactColorTable::Set(int index, const TXFExactColors& colors)
{
    if (index < 0) return;
    if (size_t(index) >= FColors.size()) {
        // An empty set past the end would only pad the vector with entries that Find already
        // reports as missing.
        if (colors.Empty()) return;
        FColors.resize(size_t(index) + 1);
    }
    FColors[size_t(index)] = colors;
}

void TXFExactColorTable::Inherit(int from, int to)
{
    const TXFExactColors* colors = Find(from);
    // The copy is made before Set runs, because Set may resize the vector and leave `colors`
    // pointing into freed storage.
    if (colors && from != to && !Find(to)) Set(to, TXFExactColors(*colors));
}

namespace {

struct THsl {
    double H = 0, S = 0, L = 0; // each 0..1
};

THsl ToHsl(TColor c)
{
    const double r = RedOf(c) / 255.0, g = GreenOf(c) / 255.0, b = BlueOf(c) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    THsl hsl;
    hsl.L = (hi + lo) / 2;
    const double delta = hi - lo;
    if (delta == 0) return hsl;
    hsl.S = hsl.L <= 0.5 ? delta / (hi + lo) : delta / (2 - hi - lo);
    // The hue is counted in sixths; the added 6 keeps a red-led hue nonnegative: r=1, g=0, b=0.5
    // gives -0.5+6=5.5, then 5.5/6≈0.917.
    if (hi == r) hsl.H = (g - b) / delta + (g < b ? 6 : 0);
    else if (hi == g) hsl.H = (b - r) / delta + 2;
    else hsl.H = (r - g) / delta + 4;
    hsl.H /= 6;
    return hsl;
}

double HueChannel(double p, double q, double t)
{
    // The callers pass H±1/3, so t is first wrapped back into 0..1.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

uint8_t ToByte(double v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

TColor FromHsl(const THsl& hsl)
{
    if (hsl.S == 0) return RGBColor(ToByte(hsl.L), ToByte(hsl.L), ToByte(hsl.L));
    const double q = hsl.L < 0.5 ? hsl.L * (1 + hsl.S) : hsl.L + hsl.S - hsl.L * hsl.S;
    const double p = 2 * hsl.L - q;
    return RGBColor(ToByte(HueChannel(p, q, hsl.H + 1.0 / 3)), ToByte(HueChannel(p, q, hsl.H)),
                    ToByte(HueChannel(p, q, hsl.H - 1.0 / 3)));
}

} // namespace

TColor TintedColor(TColor color, double tint)
{
    // A NaN tint fails both comparisons and also returns the colour unchanged.
    if (tint == 0 || !(tint >= -1 && tint <= 1)) return color;
    THsl hsl = ToHsl(color);
    // With L=0.5, tint 0.5 gives 0.25+0.5=0.75 and tint -0.5 gives 0.25.
    hsl.L = tint < 0 ? hsl.L * (1 + tint) : hsl.L * (1 - tint) + tint;
    return FromHsl(hsl);
}
