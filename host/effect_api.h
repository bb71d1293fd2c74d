// The host's effect API: the one header the plug-in, its test host and tools
// include for it. By default it is Brimvale's own layer in host/api/, which
// declares the host's records at their published layout (plugin/layout_check.cpp
// holds the figures). Configuring with -DBRIMVALE_HOST_SDK_DIR=<the SDK's
// header folder> defines BRIMVALE_HOST_SDK and builds against the vendor's
// headers instead; code outside host/api/ uses the API's names only.
#pragma once

#ifdef BRIMVALE_HOST_SDK
#include "AE_Effect.h"
#include "AE_EffectCB.h"
#include "AE_EffectCBSuites.h"
#include "AE_PluginData.h"
#include "SPBasic.h"
#else
#include "api/command_records.h"
#endif
