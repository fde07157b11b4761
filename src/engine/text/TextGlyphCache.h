#pragma once
// The glyph cache moved to render/: each render context owns one.
#include "engine/render/TextGlyphCache.h"
