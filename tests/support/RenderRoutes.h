// Every way the host renders a frame: each depth in After Effects by both
// render commands, and Premiere Pro's 8-bit and float blue-green-red-alpha
// formats, with what the shell tells the effect about the frame.
#pragma once

#include "Host.h"

#include <stdexcept>

namespace vmtest {

struct RenderRoute {
    const char* name;
    vmhost::App app;
    A_u_long format;
    vmhost::RenderPath path;
    PF_PixelFormat rendered_as; // RenderData.pixelFormat the effect is handed
    A_long bit_depth;           // RenderData.bitDepth
};

inline constexpr RenderRoute kRenderRoutes[] = {
    {"AE 8 smart", vmhost::App::AfterEffects, PF_PixelFormat_ARGB32, vmhost::RenderPath::Smart,
     PF_PixelFormat_ARGB32, 8},
    {"AE 8 plain", vmhost::App::AfterEffects, PF_PixelFormat_ARGB32, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB32, 8},
    {"AE 16 smart", vmhost::App::AfterEffects, PF_PixelFormat_ARGB64, vmhost::RenderPath::Smart,
     PF_PixelFormat_ARGB64, 16},
    {"AE 16 plain", vmhost::App::AfterEffects, PF_PixelFormat_ARGB64, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB64, 16},
    {"AE float smart", vmhost::App::AfterEffects, PF_PixelFormat_ARGB128, vmhost::RenderPath::Smart,
     PF_PixelFormat_ARGB128, 32},
    {"AE float plain", vmhost::App::AfterEffects, PF_PixelFormat_ARGB128, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB128, 32},
    {"Pr bgra", vmhost::App::Premiere, PrPixelFormat_BGRA_4444_8u, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB32, 8},
    {"Pr BGra", vmhost::App::Premiere, PrPixelFormat_BGRA_4444_32f, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB128, 32},
    {"Pr BGaL", vmhost::App::Premiere, PrPixelFormat_BGRA_4444_32f_Linear,
     vmhost::RenderPath::Plain, PF_PixelFormat_ARGB128, 32},
};

// The route of a format in an application by one render command.
constexpr const RenderRoute& FindRoute(vmhost::App app, A_u_long format, vmhost::RenderPath path)
{
    for (const RenderRoute& route : kRenderRoutes)
        if (route.app == app && route.format == format && route.path == path) return route;
    throw std::invalid_argument("no such render route");
}

} // namespace vmtest
