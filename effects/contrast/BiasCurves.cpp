/*
 * Out-of-line float bias curves, the header's formulas, at global scope.
 */
#include "BiasCurves.h"

#include <math.h>

float biasKPG(float b, float t)
{
    return powf(t, logf(b) / logf(0.5f));
}

float biasFast(float b, float t)
{
    return t / ((1.0f / b - 2.0f) * (1.0f - t) + 1.0f);
}
