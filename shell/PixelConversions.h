// The five host pixel layouts and the nine conversions between them and the
// working pixel. Into float: multiply by the single-precision 1/255 or 2^-15,
// never divide. Out of float: multiply by full scale and truncate toward zero;
// products outside the channel's range saturate and NaN stores 0.
#pragma once

#include "AE_Effect.h"
#include "EffectHelpers.h"

#include <cstdint>

// The fields are listed in memory order, blue first, as in the 8-bit BGRA frames used for Premiere
// Pro.
struct PF_PixelBGRA8 {
    A_u_char blue, green, red, alpha;
};
struct PF_PixelBGRAFloat {
    PF_FpShort blue, green, red, alpha;
};

// This is exactly 2^-15, so each 16-bit channel converts without rounding: 32768 gives 1.0 and
// 16384 gives 0.5.
constexpr float kInv32768 = 0x1p-15f;
constexpr float kFull8 = 255.0f;
// The 16-bit full scale is 32768, not 65535, which matches kInv32768 on the way in.
constexpr float kFull16 = 32768.0f;

template <class Channel, int FullScale> inline Channel StoreChannel(float value)
{
    float product = value * float(FullScale);
    product = product >= 0.0f ? product : 0.0f; // negative or NaN
    product = product < float(FullScale) ? product : float(FullScale);
    // After the two clamps, the product lies in 0..FullScale, so the int32_t conversion always
    // fits, and so does the narrowing to the channel type.
    return Channel(int32_t(product)); // truncates toward zero
}

inline void UnpackARGB8(const PF_Pixel* src, PF_PixelFloat* dst)
{
    // Example: an 8-bit 128 becomes about 0.50196.
    dst->alpha = float(src->alpha) * kInv255;
    dst->red = float(src->red) * kInv255;
    dst->green = float(src->green) * kInv255;
    dst->blue = float(src->blue) * kInv255;
}

inline void UnpackBGRA8(const PF_PixelBGRA8* src, PF_PixelFloat* dst)
{
    dst->alpha = float(src->alpha) * kInv255;
    dst->red = float(src->red) * kInv255;
    dst->green = float(src->green) * kInv255;
    dst->blue = float(src->blue) * kInv255;
}

inline void UnpackARGB16(const PF_Pixel16* src, PF_PixelFloat* dst)
{
    dst->alpha = float(src->alpha) * kInv32768;
    dst->red = float(src->red) * kInv32768;
    dst->green = float(src->green) * kInv32768;
    dst->blue = float(src->blue) * kInv32768;
}

inline void UnpackBGRAFloat(const PF_PixelBGRAFloat* src, PF_PixelFloat* dst)
{
    dst->alpha = src->alpha;
    dst->red = src->red;
    dst->green = src->green;
    dst->blue = src->blue;
}

// This is a plain struct copy, used by the float ARGB trait in both directions.
inline void CopyPixelFloat(const PF_PixelFloat* src, PF_PixelFloat* dst)
{
    *dst = *src;
}

inline void PackARGB8(const PF_PixelFloat* src, PF_Pixel* dst)
{
    dst->alpha = StoreChannel<A_u_char, 255>(src->alpha);
    dst->red = StoreChannel<A_u_char, 255>(src->red);
    dst->green = StoreChannel<A_u_char, 255>(src->green);
    dst->blue = StoreChannel<A_u_char, 255>(src->blue);
}

inline void PackBGRA8(const PF_PixelFloat* src, PF_PixelBGRA8* dst)
{
    // The channels are written in the destination's memory order.
    dst->blue = StoreChannel<A_u_char, 255>(src->blue);
    dst->green = StoreChannel<A_u_char, 255>(src->green);
    dst->red = StoreChannel<A_u_char, 255>(src->red);
    dst->alpha = StoreChannel<A_u_char, 255>(src->alpha);
}

inline void PackARGB16(const PF_PixelFloat* src, PF_Pixel16* dst)
{
    // A value of 1.0 stores 32768, and anything larger also saturates to 32768.
    dst->alpha = StoreChannel<A_u_short, 32768>(src->alpha);
    dst->red = StoreChannel<A_u_short, 32768>(src->red);
    dst->green = StoreChannel<A_u_short, 32768>(src->green);
    dst->blue = StoreChannel<A_u_short, 32768>(src->blue);
}

inline void PackBGRAFloat(const PF_PixelFloat* src, PF_PixelBGRAFloat* dst)
{
    dst->blue = src->blue;
    dst->green = src->green;
    dst->red = src->red;
    dst->alpha = src->alpha;
}

// Layout traits: one loop serves every layout.
struct LayoutARGB8 {
    using Pixel = PF_Pixel;
    // When this is false, ProcessPixels unpacks into a local working pixel, runs Process on it and
    // packs the result into the output.
    static constexpr bool kFloatInPlace = false;
    static void Unpack(const Pixel* s, PF_PixelFloat* d) { UnpackARGB8(s, d); }
    static void Pack(const PF_PixelFloat* s, Pixel* d) { PackARGB8(s, d); }
};
struct LayoutARGB16 {
    using Pixel = PF_Pixel16;
    static constexpr bool kFloatInPlace = false;
    static void Unpack(const Pixel* s, PF_PixelFloat* d) { UnpackARGB16(s, d); }
    static void Pack(const PF_PixelFloat* s, Pixel* d) { PackARGB16(s, d); }
};
// Float ARGB is the working pixel itself: the output pixel is processed in place.
struct LayoutARGBFloat {
    using Pixel = PF_PixelFloat;
    // ProcessPixels copies the input pixel into the output and runs Process directly on the output
    // pixel, so Unpack and Pack are used only by the single-pixel Read and Write.
    static constexpr bool kFloatInPlace = true;
    static void Unpack(const Pixel* s, PF_PixelFloat* d) { CopyPixelFloat(s, d); }
    static void Pack(const PF_PixelFloat* s, Pixel* d) { CopyPixelFloat(s, d); }
};
struct LayoutBGRA8 {
    using Pixel = PF_PixelBGRA8;
    static constexpr bool kFloatInPlace = false;
    static void Unpack(const Pixel* s, PF_PixelFloat* d) { UnpackBGRA8(s, d); }
    static void Pack(const PF_PixelFloat* s, Pixel* d) { PackBGRA8(s, d); }
};
struct LayoutBGRAFloat {
    using Pixel = PF_PixelBGRAFloat;
    // Although this layout is float, its channel order differs from the working pixel's, so it
    // cannot be processed in place.
    static constexpr bool kFloatInPlace = false;
    static void Unpack(const Pixel* s, PF_PixelFloat* d) { UnpackBGRAFloat(s, d); }
    static void Pack(const PF_PixelFloat* s, Pixel* d) { PackBGRAFloat(s, d); }
};
