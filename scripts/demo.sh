#!/usr/bin/env bash
# The main job: builds the plug-ins and vmhost, then renders the built-in test
# chart through each plug-in into a folder (out/demo unless one is given), at
# the plug-in's defaults and with a few settings that show what it does.
# scripts/demo.sh docs/examples refreshes the README's pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/demo}"
scripts/build.sh
vmhost=build/default/vmhost
modules=build/default/modules
mkdir -p "$out"

built() { compgen -G "$modules/$1.*" >/dev/null; }

# render FILE MODULE [vmhost options...]
render() {
    local file=$1 module=$2
    shift 2
    "$vmhost" render "$module" -o "$out/$file" "$@"
    echo "$out/$file"
}

if built vmLumaformPro; then
    render lumaform-all-rgb.png vmLumaformPro --set "All RGB Gain=40"
    render lumaform-hsl.png vmLumaformPro --set "Color Mode=HSL" --set "Hue Shift=120" \
        --set "Saturation Gain=50"
    render lumaform-yiq-fast.png vmLumaformPro --set "Color Mode=YIQ" \
        --set "Luminance Gain=-60" --set "Curve Mode=Fast"
    render lumaform-red-channel-16.png vmLumaformPro --depth 16 --set "Input Channel=Red" \
        --set "Color Mode=RGBA" --set "Green Gain=70"
else
    echo "vmLumaformPro is not built yet: skipped" >&2
fi

if built vmTintara; then
    # The chart itself: the film process at mix 0 passes every pixel through unchanged.
    render chart.png vmTintara --set "Mix=0"
    render tintara-2-strip.png vmTintara
    render tintara-3-strip.png vmTintara --set "Tintara Mode=3-Strip"
    render tintara-3-strip-premiere-32.png vmTintara --host premiere --depth 32 \
        --set "Tintara Mode=3-Strip" --set "Low Green=0.4" --set "Mix=75"
else
    echo "vmTintara is not built yet: skipped" >&2
fi

if built vmGrayvane; then
    render grayvane-von-kries.png vmGrayvane --set "Select a gray color=#C89664"
    render grayvane-scale-rgb.png vmGrayvane --set "Method=Scale RGB" \
        --set "Select a gray color=#C89664"
    render grayvane-half-mix-plain.png vmGrayvane --plain --set "Select a gray color=#6478C8" \
        --set "Mix=50"
else
    echo "vmGrayvane is not built yet: skipped" >&2
fi
