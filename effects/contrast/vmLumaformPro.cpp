// vm-Lumaform: a re-contrast by Perlin's gain function in one of four colour
// models. The constants the shell names, versions, registers and sizes the
// effect by; the hooks live beside this file.
#include "ContrastParamIds.h"
#include "ContrastParams.h"

extern const char EFFECT_NAME[] = "vm-Lumaform";
extern const char EFFECT_MATCH_NAME[] = "VMRK LumaformPro";
extern const char EFFECT_CATEGORY[] = "vellmora";
extern const char EFFECT_DESCRIPTION[] = "A fast re-contrast using Perlin's gain function";
extern const A_long MAJOR_VERSION = 6;
extern const A_long MINOR_VERSION = 0;
extern const A_long NUM_PARAMS = kContrastParamCount;
extern const A_long PARAM_BLOCK_SIZE = sizeof(ContrastParams);
extern const bool EFFECT_HANDLES_UI_COMMANDS = true;

static_assert(kContrastParamCount == 18 && kContrastParamCount <= kMaxParams);
static_assert(PF_VERSION(6, 0, 0, PF_Stage_DEVELOP, 0) == 0x300000);
