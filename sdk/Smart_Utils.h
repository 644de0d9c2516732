// Rectangle helpers of the smart-render protocol.
#pragma once

#include "AE_Effect.h"

// Makes *dst the bounding box of *src and *dst. An empty *dst becomes a copy of
// *src; an empty *src leaves a non-empty *dst unchanged.
void UnionLRect(const PF_LRect* src, PF_LRect* dst);

inline bool IsEmptyRect(const PF_LRect* r)
{
    return r->left >= r->right || r->top >= r->bottom;
}
