/*
 * Grows one long rectangle into the bounding box of itself and another, where a rectangle with
 * zero or negative width or height counts as empty.
 */
#include "Smart_Utils.h"

void UnionLRect(const PF_LRect* src, PF_LRect* dst)
{
    if (IsEmptyRect(dst)) {
        *dst = *src;
    } else if (!IsEmptyRect(src)) {
        if (src->left < dst->left) dst->left = src->left;
        if (src->top < dst->top) dst->top = src->top;
        if (src->right > dst->right) dst->right = src->right;
        if (src->bottom > dst->bottom) dst->bottom = src->bottom;
    }
}
